/*
 * Synthesises a tone as 16-bit samples, assembles a WAV file around them in memory, and has the
 * lame program turn that file into an MP3 in a child process. The WAV file must be on disk before
 * the encoding starts, since lame gets only its path.
 */
#include "tests/support/EncodedAudio.h"

#include "tests/support/ScratchFolder.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

extern char** environ;

std::vector<int16_t> SineSamples(size_t count, double frequency, int rate, double amplitude, size_t first) {
    std::vector<int16_t> out(count);
    for (size_t i = 0; i < count; ++i) {
        // Time comes from the absolute index, so a call with `first` = 100 carries on the phase
        // where samples 0 to 99 stopped.
        const double t = static_cast<double>(first + i) / rate;
        out[i] = static_cast<int16_t>(
            std::lround(amplitude * 32767.0 * std::sin(2 * std::numbers::pi * frequency * t)));
    }
    return out;
}

namespace {

void Put(Bytes& b, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put(Bytes& b, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(tag[i]));
}

} // namespace

std::string WriteWav(const std::string& path, const std::vector<int16_t>& samples, int rate) {
    const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    Bytes b;
    Put(b, "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 44 header bytes less 8, plus the data. 100
    // samples give 200 data bytes and 236 here.
    Put(b, 36 + data, 4);
    Put(b, "WAVE");
    Put(b, "fmt ");
    Put(b, 16, 4);
    Put(b, 1, 2); // PCM
    Put(b, 1, 2); // mono
    Put(b, static_cast<uint32_t>(rate), 4);
    Put(b, static_cast<uint32_t>(rate) * 2, 4);
    Put(b, 2, 2);
    Put(b, 16, 2);
    Put(b, "data");
    Put(b, data, 4);
    for (int16_t s : samples)
        Put(b, static_cast<uint16_t>(s), 2);
    return WriteFile(path, b);
}

int RunProgram(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    // posix_spawnp finds the end of the list by this null. The other pointers borrow from `argv`,
    // which must hold at least the program's name.
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return 127;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return 99;
    // The exit code means something only after a normal exit, hence the check first.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

std::string EncodeMp3(const std::string& wav, const std::string& mp3, bool gapless) {
    std::vector<std::string> argv{"lame", "--quiet", "-b", "320"};
    if (!gapless)
        argv.push_back("-t"); // no Xing/Info frame: no delay and padding for the decoder to trim
    argv.push_back(wav);
    argv.push_back(mp3);
    if (RunProgram(argv) != 0)
        throw std::runtime_error("lame could not encode " + wav);
    return mp3;
}
