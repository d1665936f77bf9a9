// What bench_gapless's programs share: the files, the private desktop and sound servers, the stand-in
// player driven by hand, and Tunaria's own path to it (the sequencer and the channel, without windows).
#pragma once

#include "platform/Win32.h"
#include "player/PlaybackSequencer.h"
#include "player/PlayerChannel.h"
#include "player/PlayerContract.h"

#include "tests/support/EncodedAudio.h"
#include "tests/support/PlaylistRows.h"
#include "tests/support/ScratchEnvironment.h"
#include "tests/support/SoundServer.h"

#include <benchmark/benchmark.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace gapless {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int ToneRate = 44100;
constexpr auto Bound = 15s;

// The longest silence between the first and the last sound, in milliseconds: 0 when no 10 ms window in
// between is silent. `heardMs` gets the time from the first sound to the last, which says that both
// tracks played.
inline double LongestGapMs(const std::vector<int16_t>& s, double& heardMs) {
    heardMs = 0;
    if (s.size() < Recording::Window)
        return -1;
    const size_t last = s.size() - Recording::Window;
    size_t first = 0, end = 0;
    while (first <= last && SilentAt(s, first))
        ++first;
    for (size_t i = last + 1; i-- > first;)
        if (!SilentAt(s, i)) {
            end = i;
            break;
        }
    heardMs = end > first ? double(end + Recording::Window - first) * 1000.0 / Recording::RecordRate : 0.0;
    size_t best = 0, run = 0;
    for (size_t i = first; i <= end; ++i) {
        run = SilentAt(s, i) ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best == 0 ? 0.0 : double(best - 1 + Recording::Window) * 1000.0 / Recording::RecordRate;
}

// The files, once: the two tones and the probe (silence, then a tone).
struct Files {
    Files() : dir("tunaria-bench-gapless") {
        const size_t second = ToneRate;
        toneA = EncodeMp3(WriteWav(dir.File("a.wav"), SineSamples(second, 440, ToneRate, 0.5), ToneRate),
                          dir.File("a.mp3"));
        toneB = EncodeMp3(WriteWav(dir.File("b.wav"), SineSamples(second, 880, ToneRate, 0.5), ToneRate),
                          dir.File("b.mp3"));
        std::vector<int16_t> probeSamples(4 * second, 0);
        const auto tone = SineSamples(6 * second, 660, ToneRate, 0.5);
        probeSamples.insert(probeSamples.end(), tone.begin(), tone.end());
        probe = EncodeMp3(WriteWav(dir.File("probe.wav"), probeSamples, ToneRate), dir.File("probe.mp3"));
    }
    ScratchFolder dir;
    std::string toneA, toneB, probe;
};

// The desktop, the sound server and the files, shared by every benchmark.
struct Stage {
    Stage() {
        environment.Set("QT_QPA_PLATFORM", "offscreen");
        environment.Set("TUNARIA_WINPLAY3_OUTPUT", "pulse");
        environment.Set("TUNARIA_WINPLAY3_SPEED", std::nullopt);
    }
    PrivateDesktop desktop{"tunaria-bench"};
    Environment environment;
    Files files;
    // The servers, each started when first used; Use points every program started later at it.
    SoundServer& Use(ServerKind kind) {
        auto& server = kind == ServerKind::PulseAudio ? pulse : pipewire;
        if (!server) {
            server = std::make_unique<SoundServer>(kind);
            if (server->Running())
                server->KeepSinkRunning();
        }
        if (server->Running())
            environment.Set("PULSE_SERVER", server->Address());
        return *server;
    }
    std::unique_ptr<SoundServer> pulse, pipewire;
};
inline Stage& TheStage() {
    static Stage stage;
    stage.Use(ServerKind::PulseAudio);
    return stage;
}

// The stand-in player as the program drives it.
class Player {
public:
    explicit Player(const std::string& file) {
        ShellExecuteA(nullptr, "open", WINPLAY3_PATH, file.c_str(), nullptr, SW_HIDE);
        const auto end = Clock::now() + Bound;
        while ((hwnd_ = Ready()) == nullptr && Clock::now() < end)
            std::this_thread::sleep_for(1ms);
        if (hwnd_ == nullptr)
            throw std::runtime_error("the player never became ready");
    }
    ~Player() {
        SendMessageA(hwnd_, WM_CLOSE, 0, 0);
        const auto end = Clock::now() + Bound;
        while (IsWindow(hwnd_) && Clock::now() < end)
            std::this_thread::sleep_for(1ms);
    }
    bool HandOver(uint32_t token, uint32_t after, const std::string& path) const {
        std::string bytes(WinPlayNextPathOffset, '\0');
        std::memcpy(bytes.data() + WinPlayNextTokenOffset, &token, sizeof token);
        std::memcpy(bytes.data() + WinPlayNextAfterOffset, &after, sizeof after);
        bytes += path;
        COPYDATASTRUCT data{WINPLAY_COPY_NEXT, DWORD(bytes.size()), bytes.data()};
        return SendMessageA(hwnd_, WM_COPYDATA, 0, LPARAM(&data)) == WinPlayNextTaken;
    }
    void Command(int id) const { SendMessageA(hwnd_, WM_COMMAND, WPARAM(id), LPARAM(GetDlgItem(hwnd_, id))); }
    bool Seek(int64_t ms) const { return SendMessageA(hwnd_, WINPLAY_MSG_SEEK, WPARAM(ms), 0) == 1; }
    // Waits until the playback has ended (the position reads -1).
    bool WaitEnd() const {
        const auto end = Clock::now() + Bound;
        while (SendMessageA(hwnd_, WINPLAY_MSG_POSITION, 0, 0) != -1)
            if (Clock::now() >= end)
                return false;
            else
                std::this_thread::sleep_for(5ms);
        return true;
    }

private:
    static HWND Ready() {
        const HWND w = FindWindowA(WinPlayClass, nullptr);
        if (w == nullptr)
            return nullptr;
        for (int id : WinPlayItemIds)
            if (GetDlgItem(w, id) == nullptr)
                return nullptr;
        return w;
    }
    HWND hwnd_ = nullptr;
};

inline void Report(benchmark::State& state, const char* name, double ms) {
    state.counters[name] = ms;
}

// ---- Tunaria's own path: the sequencer and the channel ----

// Handles what waits in this thread's queue for at most `ms`.
inline void Pump(int ms) {
    pollfd fd{platform::QueueFd(), POLLIN, 0};
    if (poll(&fd, 1, ms) > 0)
        platform::ProcessQueue();
}

inline void PumpFor(Clock::duration span) {
    for (const auto end = Clock::now() + span; Clock::now() < end;)
        Pump(5);
}

// The channel, with its hand-over shown to the sequencer or hidden (then a player runs per track).
class BenchPort : public PlayerChannel {
public:
    bool HandOvers = true;
    bool CanHandOver() const override { return HandOvers && PlayerChannel::CanHandOver(); }
};

// What the windows would show: only the now-playing text.
class NowPlayingWatch : public PlaybackWindow {
public:
    void Show(const PlaybackDisplay& d) override {
        if (d.NowPlaying)
            Text = *d.NowPlaying;
    }
    std::string Text;
};

// The program's side: a main window of class "TMainForm" that tunhook and the player report to, the
// channel, the sequencer and a playlist.
struct Program {
    explicit Program(const std::vector<std::string>& paths, bool handOvers) {
        window = platform::CreateLayerWindow(MainFormClass, "Tunaria", nullptr, 0, &Program::Proc, this);
        player.SetEvents(&reports);
        player.HandOvers = handOvers;
        player.ReportWindow = window;
        player.Connect(WINPLAY3_PATH);
        LoadPlaylistRows(playlist, paths);
    }
    ~Program() {
        player.Disconnect(true);
        DestroyWindow(window);
    }
    // The reports reach the channel before this window; it hands the current instance's on.
    static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM) { return 0; }
    struct Reports final : PlayerEvents {
        explicit Reports(PlaybackSequencer& sequencer) : sequencer_(sequencer) {}
        void PlayStarted() override { sequencer_.PlayStarted(); }
        void PlayFinished() override { sequencer_.PlayFinished(); }
        void PlayAdvanced(uint32_t token) override { sequencer_.PlayAdvanced(token); }
        void NextFailed(uint32_t token) override { sequencer_.NextFailed(token); }
        PlaybackSequencer& sequencer_;
    };
    bool WaitFor(const std::string& text) {
        for (const auto end = Clock::now() + Bound; watch.Text != text && Clock::now() < end;)
            Pump(5);
        return watch.Text == text;
    }

    HWND window = nullptr;
    BenchPort player;
    PlaylistModel playlist;
    SystemClock clock;
    NowPlayingWatch watch;
    PlaybackSequencer sequencer{player, playlist, clock, watch};
    Reports reports{sequencer};
};

} // namespace gapless
