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

// What the engine reports; the window turns the first two into the player's private messages 1025 and
// 1027, and the last two into its reports of a hand-over.
enum class PlayerEvent {
    Playing,    // playback runs: at its start, after a resume, and as a heartbeat while it goes on
    Ended,      // playback ended: end of the file, an undecodable file, or Stop
    Advanced,   // the next file took the current one's place without a gap; its first sound is heard now
    NextFailed, // the next file could not be opened; the playback ends with the current file as without one
};

enum class EngineState { Stopped, Playing, Paused };

// A gain in full: the volume as the desktop sets it. Gains run from 0 (silence) up to it, on the scale
// of each word of a wave-out volume.
constexpr uint32_t EngineFullGain = 0xFFFF;

struct EngineSettings {
    // libout123 output module(s), e.g. "pulse" or "alsa,oss"; empty for libout123's default,
    // "none" for no output at all (silence at the playing pace).
    // "pulse" goes to the sound server's own client library, as does an empty value where a server
    // answers (else libout123's default).
    std::string Output;
    // The output's device; for a file output (module "raw", "wav") the file written. Empty: its default.
    std::string Device;
    // The sound device's buffer, in seconds: small, so Stop, a seek, the gain and a track change are
    // heard at once; the server's stream is asked for this much, libout123 passes it on.
    double DeviceBuffer = 0.05;
    // Playing pace; 50 plays a 5-second file in 0.1 s. Any factor but 1 plays in silence, as a
    // sound device keeps its own pace.
    double Speed = 1.0;
    // How often a running playback repeats PlayerEvent::Playing (wall time), so that a watcher that
    // starts looking after the start still sees it begin. Often, because the program hooks each new
    // player just after it started: the sooner the next report, the sooner its clock runs and the
    // sooner a Stop's end report is seen.
    std::chrono::milliseconds Heartbeat{10};
    // After the first HeartbeatFastFor of a playback (or of a file loaded), the heartbeat slows to
    // this: by then the program has hooked the player, and a playing player stays cheap.
    std::chrono::milliseconds SlowHeartbeat{500};
    std::chrono::milliseconds HeartbeatFastFor{3000};
    // For the window, not the engine: a WM_CLOSE during a running or paused playback ends it first (the
    // player reports the end as Stop does), for tests of players that report an end when closed.
    bool EndOnClose = false;
    // For the window: it announces and takes a file to play at once (off: a player as before it could,
    // for tests of the program's way with such players).
    bool OffersLoad = true;
    // The gain the engine begins at, from its first sound (more than EngineFullGain is full).
    uint32_t Gain = EngineFullGain;

    // TUNARIA_WINPLAY3_OUTPUT, TUNARIA_WINPLAY3_DEVICE, TUNARIA_WINPLAY3_SPEED,
    // TUNARIA_WINPLAY3_END_ON_CLOSE ("1" turns it on) and TUNARIA_WINPLAY3_NO_LOAD ("1" turns the load
    // off); unset or unusable values keep the defaults.
    static EngineSettings FromEnvironment();
    static double ParseSpeed(const char* text); // 1.0 unless a finite number > 0
    // A gain written as a decimal whole number from 0 to EngineFullGain (digits only); anything else,
    // or none, is full.
    static uint32_t ParseGain(const char* text);
};

// Wall time that `frames` sample frames take at `rate` Hz played `speed` times faster.
std::chrono::nanoseconds PlayDuration(uint64_t frames, long rate, double speed);

// Scales interleaved 16-bit samples by a wave-out volume (low word left, high word right, 0..0xFFFF).
void ApplyVolume(int16_t* samples, size_t count, int channels, uint32_t volume);
// The wave-out volume heard: each word of `volume` scaled by gain / EngineFullGain. Full gain leaves
// the volume as it is.
uint32_t GainedVolume(uint32_t volume, uint32_t gain);

// A file handed over to follow the current one, and the token its reports carry.
struct NextFile {
    std::string Path;
    uint32_t Token = 0;
};

class PlaybackEngine {
public:
    // Called in order for every event, on the UI thread (from the commands) or the decoding thread, with
    // the engine's lock held: it must be quick and must not call back into the engine. `token` is the
    // token of the file the event is about: 0 for the file the engine was made with.
    using Listener = std::function<void(PlayerEvent, uint32_t token)>;

    PlaybackEngine(std::string path, EngineSettings settings, Listener listener);
    ~PlaybackEngine();
    PlaybackEngine(const PlaybackEngine&) = delete;
    PlaybackEngine& operator=(const PlaybackEngine&) = delete;

    void Play();        // (re)starts the file from the beginning; reports Playing
    void Stop();        // stops a running or paused playback; reports Ended
    void TogglePause(); // pauses a running playback (no event) or resumes a paused one (reports Playing)
    void SetVolume(uint32_t waveOutVolume);
    // Scales what is played from now on by the gain on top of the volume (more than EngineFullGain is
    // full); it holds for every file the engine plays until the next.
    void SetGain(uint32_t gain);
    uint32_t Gain() const;

    // Holds `next` to follow the current file without a gap, replacing what was held; nullopt withdraws
    // it. Taken only as the next of the file whose token is `after`: false, and nothing changes, when
    // the current file is another (the engine already went on), when the current file is already
    // playing out its end, or for a token 0.
    bool SetNext(uint32_t after, std::optional<NextFile> next);
    // Plays `path` now in place of whatever plays or is paused, in the same output stream when its
    // format is the same; what the output holds is dropped and what was held as next is withdrawn. A
    // stopped engine starts (reports Playing). Reports Advanced with `token` (not 0) as the file's first
    // sound is heard, or NextFailed and then Ended when it cannot be played. False for a token 0.
    bool Load(uint32_t token, std::string path);
    // Moves the current file's playback to `milliseconds` from its start (past the end: its end), what
    // the output holds dropped; a paused playback stays paused. False when nothing plays or is paused.
    bool Seek(int64_t milliseconds);
    // Where the file heard is, in milliseconds from its start, as the output tells what it has played
    // (a file handed over counts once its first sound is heard); -1 when stopped.
    int64_t Position() const;
    uint32_t CurrentToken() const;
    std::string CurrentPath() const;

    EngineState State() const;
    // Whether the last playback went to a sound output (false: silence); for tests and diagnostics.
    bool UsedOutput() const;

private:
    struct Source;
    void Run();
    void Emit(PlayerEvent e, uint32_t token);
    void Emit(PlayerEvent e) { Emit(e, current_.Token); }
    void FlushAdvance();
    std::chrono::nanoseconds TrackTime(std::chrono::steady_clock::time_point at) const;

    const EngineSettings settings_;
    const Listener listener_;

    mutable std::mutex mu_;
    std::condition_variable cv_;
    EngineState state_ = EngineState::Stopped;
    uint64_t generation_ = 0;                         // bumped by Play and Stop: the running session ends
    std::chrono::steady_clock::time_point clockBase_; // wall time at which the session's frame 0 was due
    std::chrono::steady_clock::time_point pausedAt_;
    NextFile current_;             // the file Play restarts; the engine's own file until a hand-over
    std::optional<NextFile> next_; // handed over, not yet taken
    bool advancePending_ = false;  // taken, and its report waits until its first sound is due
    bool advanceArmed_ = false;    // where that first sound lies is known (a load's, once opened)
    std::optional<std::chrono::nanoseconds> heardStart_; // meanwhile, where the file heard began
    uint32_t heardToken_ = 0;                            // meanwhile, the file still heard
    bool playingOut_ = false;                // the current file is decoded and no next was there: it ends
    std::chrono::nanoseconds trackStart_{0}; // where the current file's frame 0 lies in the session's time
    uint64_t seekSerial_ = 0;                // bumped by each seek the decoding thread has to carry out
    uint64_t seekAtPlay_ = 0;                // seekSerial_ when Play was last called
    int64_t seekTo_ = 0;                     // milliseconds
    uint64_t loadSerial_ = 0;                // bumped by each load the running session has to carry out
    bool outputLive_ = false;                // the output is a sound device (it holds sound unheard yet)
    bool outputKeeps_ = false;               // its pause keeps what it holds
    uint32_t volume_ = 0xFFFFFFFF;
    uint32_t gain_ = EngineFullGain;
    bool usedOutput_ = false;
    bool quit_ = false;
    std::thread worker_;
};
