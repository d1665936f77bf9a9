// Next Track with the real stand-in player and tunhook: from the command until the new player's first
// playing report reaches the main window, next to what the layer alone needs for the same steps (close
// the old player and see it go, launch the new one, wait until its window and five controls exist).
// Each repetition is one change; the medians of 20 are the figures to read.
#include "platform/Win32.h"
#include "player/PlaybackSequencer.h"
#include "player/PlayerChannel.h"
#include "player/PlayerContract.h"
#include "tests/support/Mp3Fixture.h"
#include "tests/support/PlaylistRows.h"
#include "tests/support/StandInPlayer.h"

#include <benchmark/benchmark.h>

#include <poll.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto Bound = std::chrono::seconds(15);
constexpr int Changes = 20;

// A desktop of the bench's own, and the track: long enough never to end during a change.
const std::string& Track() {
    static const PlayerDesktop desktop("tunaria-bench");
    static const std::string file = WriteSilentMp3(desktop.Folder().File("track.mp3"), FramesFor(120));
    return file;
}

// Closes every player on the bench's desktop, so one measurement never finds another's player.
void CloseAllPlayers() {
    for (HWND w; (w = FindWindowA(WinPlayClass, nullptr)) != nullptr;) {
        SendMessageA(w, WM_CLOSE, 0, 0);
        const auto start = Clock::now();
        while (IsWindow(w) && Clock::now() - start < Bound)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Handles what waits in this thread's queue for at most `ms`.
void Pump(int ms) {
    pollfd fd{platform::QueueFd(), POLLIN, 0};
    if (poll(&fd, 1, ms) > 0)
        platform::ProcessQueue();
}

// The windows as the bench sees them: only whether the clock was started.
class StartWatch : public PlaybackWindow {
public:
    void Show(const PlaybackDisplay& d) override {
        if (d.Ticking)
            Started = *d.Ticking;
    }
    bool Started = false;
};

// The program's side: a main window of class "TMainForm" that tunhook reports to, the channel, the
// sequencer and a playlist long enough for every change.
struct Program {
    Program() {
        Track();
        CloseAllPlayers();
        window = platform::CreateLayerWindow(MainFormClass, "Tunaria", nullptr, 0, &Program::Proc, this);
        player.SetEvents(&reports);
        player.Connect(WINPLAY3_PATH);
        std::vector<std::string> paths(Changes + 2, Track());
        LoadPlaylistRows(playlist, paths);
    }
    ~Program() { DestroyWindow(window); }
    // The reports reach the channel before this window; it hands the current instance's on.
    static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM) { return 0; }
    struct Reports final : PlayerEvents {
        explicit Reports(PlaybackSequencer& sequencer) : sequencer_(sequencer) {}
        void PlayStarted() override { sequencer_.PlayStarted(); }
        void PlayFinished() override { sequencer_.PlayFinished(); }
        void PlayAdvanced(uint32_t) override {}
        void NextFailed(uint32_t) override {}
        PlaybackSequencer& sequencer_;
    };
    bool WaitStarted() {
        const auto start = Clock::now();
        while (!watch.Started && Clock::now() - start < Bound)
            Pump(50);
        return watch.Started;
    }

    HWND window = nullptr;
    PlayerChannel player;
    PlaylistModel playlist;
    SystemClock clock;
    StartWatch watch;
    PlaybackSequencer sequencer{player, playlist, clock, watch};
    Reports reports{sequencer};
};

// Runs first: its last player is closed by the next measurement.
void BM_LayerCloseLaunchReady(benchmark::State& state) {
    const std::string& file = Track();
    static HWND player = nullptr;
    if (player == nullptr) {
        ShellExecuteA(nullptr, "open", WINPLAY3_PATH, file.c_str(), nullptr, SW_HIDE);
        const auto start = Clock::now();
        while ((player = ReadyPlayer(nullptr)) == nullptr && Clock::now() - start < Bound)
            std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    for (auto _ : state) {
        const auto start = Clock::now();
        const HWND old = player;
        SendMessageA(old, WM_CLOSE, 0, 0);
        while (IsWindow(old) && Clock::now() - start < Bound)
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        ShellExecuteA(nullptr, "open", WINPLAY3_PATH, file.c_str(), nullptr, SW_HIDE);
        while ((player = ReadyPlayer(old)) == nullptr && Clock::now() - start < Bound)
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        if (player == nullptr) {
            state.SkipWithError("the player never became ready");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}
BENCHMARK(BM_LayerCloseLaunchReady)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(Changes)
    ->ReportAggregatesOnly(true);

void BM_NextTrackToPlayingReport(benchmark::State& state) {
    static Program program;
    if (!program.sequencer.Play().Playing) {
        program.sequencer.PlayPlaylist();
        if (!program.WaitStarted()) {
            state.SkipWithError("the first track never reported playing");
            return;
        }
    }
    for (auto _ : state) {
        program.watch.Started = false;
        const auto start = Clock::now();
        program.sequencer.Next();
        if (!program.WaitStarted()) {
            state.SkipWithError("the new player never reported playing");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}
BENCHMARK(BM_NextTrackToPlayingReport)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(Changes)
    ->ReportAggregatesOnly(true);

// Keeps the medians so the ratio can be printed at the end.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                Medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> Medians;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ours = reporter.Medians["BM_NextTrackToPlayingReport"];
    const double layer = reporter.Medians["BM_LayerCloseLaunchReady"];
    if (ours > 0 && layer > 0)
        std::printf("Next Track to playing report: %.1f ms; the layer's close, launch and ready: %.1f ms; "
                    "%.2fx (goal at most 1.5x) %s\n",
                    ours, layer, ours / layer, ours / layer <= 1.5 ? "met" : "MISSED");
    benchmark::Shutdown();
    CloseAllPlayers(); // the players this bench started end with it
    return 0;
}
