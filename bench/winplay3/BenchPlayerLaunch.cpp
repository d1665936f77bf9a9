// Launch-to-ready time of the stand-in player: from ShellExecuteA until FindWindowA finds its window with all
// five controls, the moment the program's start of a track stops waiting. Each repetition is one launch; the
// median over the repetitions is the figure to read.
#include "platform/Win32.h"
#include "player/PlayerContract.h"

#include "tests/support/Mp3Fixture.h"
#include "tests/support/StandInPlayer.h"

#include <benchmark/benchmark.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto Bound = std::chrono::seconds(15);

void BM_PlayerLaunchToReady(benchmark::State& state) {
    static const PlayerDesktop desktop("tunaria-bench");
    static const std::string file = WriteSilentMp3(desktop.Folder().File("track.mp3"), FramesFor(60));
    for (auto _ : state) {
        const auto start = Clock::now();
        ShellExecuteA(nullptr, "open", WINPLAY3_PATH, file.c_str(), nullptr, SW_HIDE);
        HWND player = nullptr;
        while ((player = ReadyPlayer()) == nullptr && Clock::now() - start < Bound)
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
        while (IsWindow(player) && Clock::now() - closing < Bound)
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
