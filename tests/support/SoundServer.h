// A private sound server for the tests and benchmarks that listen to what is played: PulseAudio, or
// PipeWire with its PulseAudio service, started headless in a scratch folder of its own (its runtime
// folder and HOME) with a null sink "cap"; its monitor recorded by parec with each sample placed on
// the steady clock. PULSE_SERVER points every program started afterwards at it.
#pragma once

#include "tests/support/ScratchEnvironment.h"

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// A process started with the environment plus `extra` ("NAME=value"); ended (SIGTERM, then SIGKILL)
// and reaped when it goes. Its output goes to /dev/null unless piped.
class ChildProcess {
public:
    struct Options {
        std::vector<std::string> Extra; // "NAME=value" added to the environment
        bool StdinPipe = false;         // Say() writes to it
        bool StdoutPipe = false;        // Out() reads it
        std::string StdinFile;          // else its input, when not empty
        std::string LogFile;            // its error output, when not empty
    };
    explicit ChildProcess(const std::vector<std::string>& argv) : ChildProcess(argv, Options{}) {}
    ChildProcess(const std::vector<std::string>& argv, const Options& options);
    // A child with a command pipe gets its end of input and a second to quit; any other is ended at once.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    void End(int signal = 15);
    void Say(const std::string& line) const;
    bool Wait(std::chrono::steady_clock::duration bound); // whether it ended within `bound`
    int Out() const { return out_; }
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
};

// Runs a command to its end (bounded) and returns its output, nullopt when it failed.
std::optional<std::string> CommandOutput(const std::vector<std::string>& argv,
                                         const std::vector<std::string>& extra = {});

enum class ServerKind { PulseAudio, PipeWire };
const char* ServerName(ServerKind kind);

class SoundServer {
public:
    explicit SoundServer(ServerKind kind);
    ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    // Whether it runs with its sink; else why not (for a test to skip with).
    bool Running() const { return why_.empty(); }
    const std::string& WhyNot() const { return why_; }
    ServerKind Kind() const { return kind_; }
    std::string Address() const; // "unix:<socket>"

    // What the session manager said, for a test that failed to show.
    std::string Diagnostics() const;
    // Ends the server at once (SIGKILL), as a crash would; Start brings it back on the same socket.
    void Kill();
    bool Start();
    // A silent stream into the sink, as a desktop always has one: the sink keeps running between
    // streams, so the first sound of each is not held up by the sink waking.
    void KeepSinkRunning();

private:
    bool StartPulse();
    bool StartPipeWire();
    bool WaitSocket();
    std::vector<std::string> ServerEnvironment() const;

    ServerKind kind_;
    ScratchFolder dir_;
    std::vector<std::unique_ptr<ChildProcess>> processes_;
    std::unique_ptr<ChildProcess> keepAlive_;
    Environment environment_;
    std::string why_;
};

// The sink's monitor, recorded from construction on at RecordRate Hz mono; each read's arrival time
// is kept, so a sample can be placed on the steady clock.
class Recording {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int RecordRate = 8000;
    static constexpr size_t Window = RecordRate / 100;  // 10 ms
    static constexpr double SilentRms = 0.01 * 32767.0; // 1% of full scale

    Recording();
    ~Recording();
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    bool Running() const { return Size() >= Window; }
    void Stop();
    std::vector<int16_t> Samples() const;
    size_t Size() const;
    // The first sample recorded at `t` or later.
    size_t IndexAt(Clock::time_point t) const;
    // When sample `i` was recorded.
    Clock::time_point TimeOf(size_t i) const;

private:
    void Read(int fd);

    std::optional<ChildProcess> parec_;
    mutable std::mutex mu_;
    std::vector<int16_t> samples_;
    std::vector<std::pair<size_t, Clock::time_point>> arrivals_; // samples so far, when they arrived
    bool stopped_ = false;
    std::thread reader_;
};

// Whether the 10 ms window from sample `i` is silent.
bool SilentAt(const std::vector<int16_t>& s, size_t i);
// Milliseconds from `from` until the recording turns silent (for good: the next 100 ms too) or
// sounding; -1 when it never does.
double MsUntil(const Recording& rec, Recording::Clock::time_point from, bool silence);
// The starts of the sounds recorded from sample `from` on, each after at least `quietMs` of silence,
// as sample indices.
std::vector<size_t> SoundStarts(const std::vector<int16_t>& s, size_t from, double quietMs);
