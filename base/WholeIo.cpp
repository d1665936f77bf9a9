/*
 * One loop drives all three functions: each passes a lambda that attempts the bytes from `done`
 * on, and the loop decides whether to retry, fail or finish.
 */
#include "base/WholeIo.h"

#include <unistd.h>

#include <cerrno>

namespace {

// Repeats `step` (a read or write of what is left) until every byte moved; 0 or the errno.
template <typename Step> int Whole(size_t size, Step step) {
    // With size 0 the step is never called and the result is 0.
    for (size_t done = 0; done < size;) {
        const ssize_t n = step(done);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero must end the loop too, since `done` would never advance.
        if (n <= 0)
            return n < 0 ? errno : EIO;
        done += size_t(n);
    }
    return 0;
}

} // namespace

int ReadAllAt(int fd, void* data, size_t size, off_t at) {
    auto* bytes = static_cast<char*>(data);
    // pread leaves the descriptor's offset alone, so `at` must advance with `done`.
    return Whole(size, [&](size_t done) { return ::pread(fd, bytes + done, size - done, at + off_t(done)); });
}

int WriteAllAt(int fd, const void* data, size_t size, off_t at) {
    const auto* bytes = static_cast<const char*>(data);
    return Whole(size,
                 [&](size_t done) { return ::pwrite(fd, bytes + done, size - done, at + off_t(done)); });
}

int WriteAll(int fd, std::string_view bytes) {
    return Whole(bytes.size(),
                 [&](size_t done) { return ::write(fd, bytes.data() + done, bytes.size() - done); });
}
