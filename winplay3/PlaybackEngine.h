// The stand-in player's playback: decoding, pacing and the play/stop/pause/end state machine. No Qt, no
// windows.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

// What the engine reports; the window turns them into the player's private messages 1025 and 1027.
enum class PlayerEvent {
    Playing, // playback runs: at its start, after a resume, and as a heartbeat while it goes on
    Ended,   // playback ended: end of the file, an undecodable file, or Stop
};

enum class EngineState { Stopped, Playing, Paused };

struct EngineSettings {
    // libout123 output module(s), e.g. "pulse" or "alsa,oss"; empty for libout123's default,
    // "none" for no output at all (silence at the playing pace).
    std::string Output;
    // Playing pace; 50 plays a 5-second file in 0.1 s. Any factor but 1 plays in silence, as a
    // sound device keeps its own pace.
    double Speed = 1.0;
    // How often a running playback repeats PlayerEvent::Playing (wall time), so that a watcher that
    // starts looking after the start still sees it begin. Often, because the program hooks each new
    // player just after it started: the sooner the next report, the sooner its clock runs and the
    // sooner a Stop's end report is seen.
    std::chrono::milliseconds Heartbeat{10};
    // For the window, not the engine: a WM_CLOSE during a running or paused playback ends it first (the
    // player reports the end as Stop does), for tests of players that report an end when closed.
    bool EndOnClose = false;

    // TUNARIA_WINPLAY3_OUTPUT, TUNARIA_WINPLAY3_SPEED and TUNARIA_WINPLAY3_END_ON_CLOSE ("1" turns it on);
    // unset or unusable values keep the defaults.
    static EngineSettings FromEnvironment();
    static double ParseSpeed(const char* text); // 1.0 unless a finite number > 0
};

// Wall time that `frames` sample frames take at `rate` Hz played `speed` times faster.
std::chrono::nanoseconds PlayDuration(uint64_t frames, long rate, double speed);

// Scales interleaved 16-bit samples by a wave-out volume (low word left, high word right, 0..0xFFFF).
void ApplyVolume(int16_t* samples, size_t count, int channels, uint32_t volume);

class PlaybackEngine {
public:
    // Called in order for every event, on the UI thread (from Play/Stop/TogglePause) or the decoding
    // thread, with the engine's lock held: it must be quick and must not call back into the engine.
    using Listener = std::function<void(PlayerEvent)>;

    PlaybackEngine(std::string path, EngineSettings settings, Listener listener);
    ~PlaybackEngine();
    PlaybackEngine(const PlaybackEngine&) = delete;
    PlaybackEngine& operator=(const PlaybackEngine&) = delete;

    void Play();        // (re)starts the file from the beginning; reports Playing
    void Stop();        // stops a running or paused playback; reports Ended
    void TogglePause(); // pauses a running playback (no event) or resumes a paused one (reports Playing)
    void SetVolume(uint32_t waveOutVolume);

    EngineState State() const;
    // Whether the last playback went to a sound output (false: silence); for tests and diagnostics.
    bool UsedOutput() const;

private:
    struct Decoder;
    void Run();
    void Emit(PlayerEvent e) { listener_(e); }

    const std::string path_;
    const EngineSettings settings_;
    const Listener listener_;

    mutable std::mutex mu_;
    std::condition_variable cv_;
    EngineState state_ = EngineState::Stopped;
    uint64_t generation_ = 0;                         // bumped by Play and Stop: the running session ends
    std::chrono::steady_clock::time_point clockBase_; // wall time at which the session's frame 0 was due
    std::chrono::steady_clock::time_point pausedAt_;
    uint32_t volume_ = 0xFFFFFFFF;
    bool usedOutput_ = false;
    bool quit_ = false;
    std::thread worker_;
};
