// Feeds arbitrary bytes to the track information cache's reader as the contents of its file: as they
// are, and (for inputs starting with an odd byte) as the entries behind a header that fits them, so
// the checksum does not stop the fuzzer at the door. Bytes it takes must come back as they were:
// written out and read in again, they give the same file.
#include "playlist/TrackInfoCache.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

void Put(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += char(uint8_t(value >> (8 * i)));
}

// The header the cache writes: magic, version 1, entry count, payload length, FNV-1a of the payload.
std::string WithHeader(std::string_view payload, uint32_t count) {
    uint64_t hash = 0xcbf29ce484222325u;
    for (const char c : payload) {
        hash ^= uint8_t(c);
        hash *= 0x100000001b3u;
    }
    std::string bytes = "TUNTRACK";
    Put(bytes, 1, 4);
    Put(bytes, count, 4);
    Put(bytes, payload.size(), 8);
    Put(bytes, hash, 8);
    return bytes.append(payload);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string bytes(input);
    if (size >= 2 && data[0] % 2 == 1)
        bytes = WithHeader(input.substr(2), data[1] % 8);
    TrackInfoCache cache("");
    if (!cache.LoadBytes(bytes))
        return 0;
    const std::string written = cache.Bytes();
    TrackInfoCache again("");
    if (!again.LoadBytes(written) || again.Bytes() != written || again.Size() != cache.Size())
        __builtin_trap();
    return 0;
}
