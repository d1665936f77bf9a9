// How fast a message posted from one process reaches another's window procedure, and what a send costs.
// The same program, started with --echo-peer, is the other process.
#include "platform/Desktop.h"
#include "platform/Messages.h"
#include "tests/support/ScratchEnvironment.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

// The parent process opens a window and spawns a second copy of itself, passing the window handle
// as hex text; the child posts its own handle back, and only then do the benchmarks run. A posted
// ping carries its send time, and the child answers with the difference from its own clock. A send
// is timed in the parent alone, as a full round trip. The benchmarks find both handles through one
// global pointer, set in main to an object that must outlive the runs.
extern char** environ;

namespace {

constexpr UINT Ping = WM_USER + 1; // lParam: when it was posted (monotonic ns)
constexpr UINT Pong = WM_USER + 2; // wParam: how long the ping took to arrive (ns)
constexpr UINT Ready = WM_USER + 3;
constexpr UINT Echo = WM_USER + 4;

// The monotonic clock has one origin for all processes on the machine, so the peer can subtract a
// time read in the parent.
int64_t nowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

HWND reportTo = nullptr;

LRESULT CALLBACK peerProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == Ping) {
        // The elapsed time is an argument of the post, so it is fixed before the reply starts and
        // leaves the way back out.
        PostMessageA(reportTo, Pong, static_cast<WPARAM>(nowNs() - lParam), 0);
    }
    return message == Echo ? static_cast<LRESULT>(wParam) + 1 : 0;
}

int runPeer(const char* report) {
    reportTo = reinterpret_cast<HWND>(static_cast<uintptr_t>(std::strtoull(report, nullptr, 16)));
    HWND window = platform::CreateLayerWindow("BenchPeer", "", nullptr, 0, &peerProc);
    if (window == nullptr) {
        return 1;
    }
    // Posted once the window exists, so the parent never pings a handle that is not there yet.
    PostMessageA(reportTo, Ready, reinterpret_cast<WPARAM>(window), 0);
    MSG msg;
    // GetMessageA gives 0 for WM_QUIT and -1 for an error; comparing with > 0 ends the loop on
    // both.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        DispatchMessageA(&msg);
    }
    return 0;
}

// This process's side: a window that collects what the peer sends back.
struct Side {
    std::vector<MSG> inbox;
    HWND window = nullptr;
    HWND peer = nullptr;
    pid_t pid = 0;

    static LRESULT CALLBACK proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = static_cast<Side*>(platform::WindowUserData(hwnd));
        self->inbox.push_back(MSG{hwnd, message, wParam, lParam, 0, {0, 0}});
        return 0;
    }

    // Waits for the next message of that number and takes it out of the inbox.
    bool take(UINT message, MSG& out) {
        // The inbox is searched before each wait, so a message that came earlier is returned at
        // once. Messages with other numbers stay for a later call. A silent peer costs at most 100
        // ms a round.
        for (int rounds = 0; rounds < 100000; ++rounds) {
            auto it =
                std::find_if(inbox.begin(), inbox.end(), [&](const MSG& m) { return m.message == message; });
            if (it != inbox.end()) {
                out = *it;
                inbox.erase(it);
                return true;
            }
            pollfd p{platform::QueueFd(), POLLIN, 0};
            poll(&p, 1, 100);
            platform::ProcessQueue();
        }
        return false;
    }

    bool start(const char* self) {
        window = platform::CreateLayerWindow("BenchSide", "", nullptr, 0, &Side::proc, this);
        char handle[32];
        // The peer parses this with base 16, so both sides must keep the same format. A 64-bit
        // handle needs at most 16 digits and the terminator.
        std::snprintf(handle, sizeof handle, "%llx",
                      static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(window)));
        char flag[] = "--echo-peer";
        char* argv[] = {const_cast<char*>(self), flag, handle, nullptr};
        // A null window stops the condition before the spawn, so no child starts without a window
        // to report to.
        if (window == nullptr || posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, environ) != 0) {
            return false;
        }
        MSG ready{};
        if (!take(Ready, ready)) {
            return false;
        }
        peer = reinterpret_cast<HWND>(ready.wParam);
        return true;
    }

    ~Side() {
        // The pid stays 0 until a spawn, and kill with 0 would signal this whole process group.
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

Side* side = nullptr;

double median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    // With an even count this is the upper middle value: index 2 of 4.
    return values[values.size() / 2];
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    // For 5000 values and p = 0.9 the index is 4500; the min keeps p = 1 on the last value, 4999.
    return values[std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())))];
}

// Time from PostMessageA in this process to the peer's window procedure (one way).
void BM_PostToAnotherProcess(benchmark::State& state) {
    std::vector<double> arrival;
    std::vector<double> postCall;
    for (auto _ : state) {
        int64_t before = nowNs();
        PostMessageA(side->peer, Ping, 0, static_cast<LPARAM>(before));
        int64_t returned = nowNs();
        MSG pong{};
        if (!side->take(Pong, pong)) {
            state.SkipWithError("no answer from the peer");
            return;
        }
        double seconds = static_cast<double>(pong.wParam) / 1e9;
        state.SetIterationTime(seconds);
        arrival.push_back(seconds * 1e6);
        postCall.push_back(static_cast<double>(returned - before) / 1e3);
    }
    state.counters["arrival_median_us"] = median(arrival);
    state.counters["arrival_p90_us"] = percentile(arrival, 0.9);
    state.counters["post_call_median_us"] = median(postCall);
}
// Manual time makes the reported figure the peer's one-way measurement, not the loop with its wait
// for the answer.
BENCHMARK(BM_PostToAnotherProcess)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5000);

// A whole SendMessageA to the peer: there, handled, and the answer back.
void BM_SendToAnotherProcess(benchmark::State& state) {
    std::vector<double> roundTrip;
    for (auto _ : state) {
        int64_t before = nowNs();
        LRESULT result = SendMessageA(side->peer, Echo, 41, 0);
        roundTrip.push_back(static_cast<double>(nowNs() - before) / 1e3);
        if (result != 42) {
            state.SkipWithError("wrong answer from the peer");
            return;
        }
    }
    state.counters["median_us"] = median(roundTrip);
}
BENCHMARK(BM_SendToAnotherProcess)->Unit(benchmark::kMicrosecond)->Iterations(2000);

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--echo-peer") == 0) {
        return runPeer(argv[2]);
    }
    // A private desktop, so nothing else on the machine takes part.
    const PrivateDesktop desktop("tunaria-bench");
    int status = 0;
    {
        // The inner block ends the peer before the desktop is destroyed.
        Side local;
        side = &local;
        if (!local.start(argv[0])) {
            std::fprintf(stderr, "bench_messages: the peer process did not come up\n");
            status = 1;
        } else {
            benchmark::Initialize(&argc, argv);
            benchmark::RunSpecifiedBenchmarks();
            benchmark::Shutdown();
        }
    }
    return status;
}
