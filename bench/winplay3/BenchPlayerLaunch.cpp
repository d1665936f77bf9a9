// Launch-to-ready time of the stand-in player: from ShellExecuteA until FindWindowA finds its window with all
// five controls, the moment the program's start of a track stops waiting. Each repetition is one launch; the
// median over the repetitions is the figure to read.
#include "platform/Win32.h"
#include "player/PlayerContract.h"

#include "bench/winplay3/ReadyPlayer.h"
#include "tests/winplay3/PlayerFixtures.h"

#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kBound = std::chrono::seconds(15);

struct Desktop {
    Desktop() {
        const std::string run = dir.File("run");
        const std::string config = dir.File("config");
        mkdir(run.c_str(), 0700);
        mkdir(config.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("TUNARIA_WINPLAY3_OUTPUT", "dummy", 1);
        file = dir.File("track.mp3");
        winplay3_test::WriteSilentMp3(file, 60);
    }
    winplay3_test::TempDir dir;
    std::string file;
};

void BM_PlayerLaunchToReady(benchmark::State& state) {
    static Desktop desktop;
    for (auto _ : state) {
        const auto start = Clock::now();
        ShellExecuteA(nullptr, "open", WINPLAY3_PATH, desktop.file.c_str(), nullptr, SW_HIDE);
        HWND player = nullptr;
        while ((player = ReadyPlayer()) == nullptr && Clock::now() - start < kBound)
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        const auto ready = Clock::now();
        if (player == nullptr) {
            state.SkipWithError("the player never became ready");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(ready - start).count());

        DWORD pid = 0;
        GetWindowThreadProcessId(player, &pid);
        SendMessageA(player, WM_CLOSE, 0, 0);
        const auto closing = Clock::now();
        while (IsWindow(player) && Clock::now() - closing < kBound)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (IsWindow(player) && pid != 0)
            kill(pid_t(pid), SIGKILL);
    }
}
BENCHMARK(BM_PlayerLaunchToReady)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
