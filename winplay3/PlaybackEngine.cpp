#include "winplay3/PlaybackEngine.h"

#include "winplay3/SoundOutput.h"

#include <mpg123.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <vector>

using Clock = std::chrono::steady_clock;

namespace {

// How far decoding may run ahead of the wall clock while an output is open. A sound device takes no
// more than its own small buffer (its writes wait), so it keeps the pace; a file output is held to
// this lead. In silence the pace is kept exactly.
constexpr std::chrono::milliseconds DeviceLead{400};
// Small, as a write to a full device waits for room: a command is acted on within one chunk's time.
constexpr size_t ChunkBytes = 2048; // about 12 ms of 44.1 kHz stereo
constexpr int SampleEncoding = MPG123_ENC_SIGNED_16;
constexpr int SampleBytes = 2;

} // namespace

double EngineSettings::ParseSpeed(const char* text) {
    if (text == nullptr || *text == '\0')
        return 1.0;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text, &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(v) || v <= 0.0)
        return 1.0;
    return v;
}

uint32_t EngineSettings::ParseGain(const char* text) {
    if (text == nullptr || *text == '\0')
        return EngineFullGain;
    uint32_t gain = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9')
            return EngineFullGain;
        gain = gain * 10 + uint32_t(*c - '0');
        if (gain > EngineFullGain)
            return EngineFullGain;
    }
    return gain;
}

EngineSettings EngineSettings::FromEnvironment() {
    EngineSettings s;
    if (const char* out = std::getenv("TUNARIA_WINPLAY3_OUTPUT"))
        s.Output = out;
    if (const char* device = std::getenv("TUNARIA_WINPLAY3_DEVICE"))
        s.Device = device;
    s.Speed = ParseSpeed(std::getenv("TUNARIA_WINPLAY3_SPEED"));
    const char* endOnClose = std::getenv("TUNARIA_WINPLAY3_END_ON_CLOSE");
    s.EndOnClose = endOnClose != nullptr && std::string_view(endOnClose) == "1";
    const char* noLoad = std::getenv("TUNARIA_WINPLAY3_NO_LOAD");
    s.OffersLoad = noLoad == nullptr || std::string_view(noLoad) != "1";
    return s;
}

std::chrono::nanoseconds PlayDuration(uint64_t frames, long rate, double speed) {
    if (rate <= 0 || speed <= 0.0)
        return std::chrono::nanoseconds{0};
    const long double ns = static_cast<long double>(frames) * 1e9L / (static_cast<long double>(rate) * speed);
    return std::chrono::nanoseconds{static_cast<int64_t>(ns)};
}

void ApplyVolume(int16_t* samples, size_t count, int channels, uint32_t volume) {
    const uint32_t left = volume & 0xFFFF;
    const uint32_t right = volume >> 16;
    if (left == 0xFFFF && right == 0xFFFF)
        return;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t v = (channels == 2 && i % 2 == 1) ? right : left;
        samples[i] =
            static_cast<int16_t>(static_cast<int32_t>(samples[i]) * static_cast<int32_t>(v) / 0xFFFF);
    }
}

uint32_t GainedVolume(uint32_t volume, uint32_t gain) {
    if (gain >= EngineFullGain)
        return volume;
    const uint32_t left = (volume & 0xFFFF) * gain / EngineFullGain;
    const uint32_t right = (volume >> 16) * gain / EngineFullGain;
    return left | right << 16;
}

// One file's decoding; used by the decoding thread only. The decoder trims each file's encoder delay
// and padding (the gapless information in its first frame), so files cut from one recording join
// sample for sample.
struct PlaybackEngine::Source {
    Source() {
        int err = MPG123_OK;
        mh_ = mpg123_new(nullptr, &err);
        if (mh_ != nullptr) {
            mpg123_param(mh_, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0.0);
            mpg123_format_none(mh_);
            mpg123_format2(mh_, 0, MPG123_MONO | MPG123_STEREO, SampleEncoding);
        }
    }
    ~Source() {
        Close();
        if (mh_ != nullptr)
            mpg123_delete(mh_);
    }

    // Opens the file in place of the one open. False when it cannot be decoded.
    bool Open(const std::string& path) {
        Close();
        if (mh_ == nullptr || mpg123_open(mh_, path.c_str()) != MPG123_OK)
            return false;
        open_ = true;
        int enc = 0;
        return mpg123_getformat(mh_, &rate_, &channels_, &enc) == MPG123_OK && rate_ > 0 && channels_ > 0;
    }
    void Close() {
        if (open_)
            mpg123_close(mh_);
        open_ = false;
    }

    // Decodes the next chunk into `buffer`; `bytes` gets its size. False at the end of the file or on a
    // decoding error; a change of format within the file is taken as its end.
    bool Read(std::vector<unsigned char>& buffer, size_t& bytes) {
        bytes = 0;
        const int r = mpg123_read(mh_, buffer.data(), buffer.size(), &bytes);
        if (r == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0, enc = 0;
            if (mpg123_getformat(mh_, &rate, &channels, &enc) != MPG123_OK || rate != rate_ ||
                channels != channels_)
                return false;
        }
        return r == MPG123_OK || r == MPG123_NEW_FORMAT;
    }

    // Moves to `milliseconds` (clamped to the file's length) and returns the sample frame it is at,
    // or -1 when the file cannot seek.
    int64_t Seek(int64_t milliseconds) {
        int64_t sample = std::max<int64_t>(0, milliseconds) * rate_ / 1000;
        const auto length = mpg123_length(mh_);
        if (length >= 0)
            sample = std::min<int64_t>(sample, length);
        const auto at = mpg123_seek(mh_, static_cast<off_t>(sample), SEEK_SET);
        return at < 0 ? -1 : static_cast<int64_t>(at);
    }

    long Rate() const { return rate_; }
    int Channels() const { return channels_; }

private:
    mpg123_handle* mh_ = nullptr;
    long rate_ = 0;
    int channels_ = 0;
    bool open_ = false;
};

PlaybackEngine::PlaybackEngine(std::string path, EngineSettings settings, Listener listener)
    : settings_(std::move(settings)), listener_(std::move(listener)) {
    current_.Path = std::move(path);
    gain_ = std::min(settings_.Gain, EngineFullGain);
    worker_ = std::thread([this] { Run(); });
}

PlaybackEngine::~PlaybackEngine() {
    {
        std::lock_guard lk(mu_);
        quit_ = true;
    }
    cv_.notify_all();
    worker_.join();
}

void PlaybackEngine::Emit(PlayerEvent e, uint32_t token) {
    if (e == PlayerEvent::Ended)
        FlushAdvance(); // a taken file's report comes before its end
    listener_(e, token);
}

void PlaybackEngine::FlushAdvance() {
    if (!advancePending_)
        return;
    advancePending_ = false;
    heardStart_.reset();
    listener_(PlayerEvent::Advanced, current_.Token);
}

// The time into the current file at `at` on the session's clock, at the playing pace.
std::chrono::nanoseconds PlaybackEngine::TrackTime(Clock::time_point at) const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(at - clockBase_) - trackStart_;
}

void PlaybackEngine::Play() {
    {
        std::lock_guard lk(mu_);
        FlushAdvance();
        ++generation_;
        seekAtPlay_ = seekSerial_;
        state_ = EngineState::Playing;
        playingOut_ = false;
        trackStart_ = std::chrono::nanoseconds{0};
        clockBase_ = Clock::now();
        Emit(PlayerEvent::Playing);
    }
    cv_.notify_all();
}

bool PlaybackEngine::Load(uint32_t token, std::string path) {
    if (token == 0)
        return false;
    {
        std::lock_guard lk(mu_);
        FlushAdvance();
        next_.reset();
        current_ = NextFile{std::move(path), token};
        advancePending_ = true; // armed once the file is open and its first sound placed
        advanceArmed_ = false;
        playingOut_ = false;
        trackStart_ = std::chrono::nanoseconds{0};
        // Nothing of it is heard before the output's buffer has passed.
        clockBase_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(settings_.DeviceBuffer));
        if (state_ == EngineState::Stopped) {
            ++generation_;
            seekAtPlay_ = seekSerial_;
            state_ = EngineState::Playing;
            Emit(PlayerEvent::Playing);
        } else {
            state_ = EngineState::Playing; // a pause ends with the file it paused
            ++loadSerial_;
        }
    }
    cv_.notify_all();
    return true;
}

void PlaybackEngine::Stop() {
    {
        std::lock_guard lk(mu_);
        if (state_ == EngineState::Stopped)
            return;
        ++generation_;
        state_ = EngineState::Stopped;
        playingOut_ = false;
        Emit(PlayerEvent::Ended);
    }
    cv_.notify_all();
}

void PlaybackEngine::TogglePause() {
    {
        std::lock_guard lk(mu_);
        if (state_ == EngineState::Playing) {
            state_ = EngineState::Paused;
            pausedAt_ = Clock::now();
            // An output that drops what it holds: the resume goes on from what was heard.
            if (outputLive_ && !outputKeeps_ && !playingOut_) {
                const auto heard = std::max(TrackTime(pausedAt_), std::chrono::nanoseconds{0});
                seekTo_ = static_cast<int64_t>(static_cast<double>(heard.count()) * settings_.Speed / 1e6);
                ++seekSerial_;
            }
        } else if (state_ == EngineState::Paused) {
            state_ = EngineState::Playing;
            clockBase_ += Clock::now() - pausedAt_;
            Emit(PlayerEvent::Playing);
        } else {
            return;
        }
    }
    cv_.notify_all();
}

void PlaybackEngine::SetVolume(uint32_t waveOutVolume) {
    std::lock_guard lk(mu_);
    volume_ = waveOutVolume;
}

void PlaybackEngine::SetGain(uint32_t gain) {
    std::lock_guard lk(mu_);
    gain_ = std::min(gain, EngineFullGain);
}

uint32_t PlaybackEngine::Gain() const {
    std::lock_guard lk(mu_);
    return gain_;
}

bool PlaybackEngine::SetNext(uint32_t after, std::optional<NextFile> next) {
    {
        std::lock_guard lk(mu_);
        if (after != current_.Token || playingOut_ || (next && next->Token == 0))
            return false;
        next_ = std::move(next);
    }
    cv_.notify_all();
    return true;
}

bool PlaybackEngine::Seek(int64_t milliseconds) {
    {
        std::lock_guard lk(mu_);
        if (state_ == EngineState::Stopped)
            return false;
        FlushAdvance();
        milliseconds = std::max<int64_t>(0, milliseconds);
        const auto at = std::chrono::nanoseconds(
            static_cast<int64_t>(static_cast<double>(milliseconds) * 1e6 / settings_.Speed));
        const auto now = state_ == EngineState::Paused ? pausedAt_ : Clock::now();
        clockBase_ = now - trackStart_ - at;
        seekTo_ = milliseconds;
        ++seekSerial_;
        playingOut_ = false;
    }
    cv_.notify_all();
    return true;
}

int64_t PlaybackEngine::Position() const {
    std::lock_guard lk(mu_);
    if (state_ == EngineState::Stopped)
        return -1;
    auto t = TrackTime(state_ == EngineState::Paused ? pausedAt_ : Clock::now());
    if (heardStart_) // the file before a hand-over is still heard
        t += trackStart_ - *heardStart_;
    return std::max<int64_t>(0, static_cast<int64_t>(static_cast<double>(t.count()) * settings_.Speed / 1e6));
}

uint32_t PlaybackEngine::CurrentToken() const {
    std::lock_guard lk(mu_);
    return current_.Token;
}

std::string PlaybackEngine::CurrentPath() const {
    std::lock_guard lk(mu_);
    return current_.Path;
}

EngineState PlaybackEngine::State() const {
    std::lock_guard lk(mu_);
    return state_;
}

bool PlaybackEngine::UsedOutput() const {
    std::lock_guard lk(mu_);
    return usedOutput_;
}

namespace {

// How long a lost output is tried again before the playback ends, and how often.
constexpr std::chrono::milliseconds ReopenBound{3000};
constexpr std::chrono::milliseconds ReopenEvery{100};

} // namespace

// The decoding thread. It owns the decoder and the output; it reads the state under the lock and
// decodes, plays and drains without it, so the UI thread is never held up by the sound device.
void PlaybackEngine::Run() {
    Source src;
    // Any pace but the file's own plays in silence: a sound device keeps its own.
    const std::unique_ptr<SoundOutput> device =
        settings_.Speed == 1.0 ? MakeSoundOutput({settings_.Output, settings_.Device, settings_.DeviceBuffer})
                               : MakeSilentOutput();
    SoundOutput& out = *device;
    std::vector<unsigned char> buffer(ChunkBytes);
    std::unique_lock lk(mu_);
    outputKeeps_ = out.KeepsOnPause();
    bool active = false; // a session (one playback, across hand-overs) is open
    bool paused = false; // the open session's output is paused
    bool atEnd = false;  // the current file is decoded
    uint64_t session = 0;
    uint64_t seekDone = 0;
    uint64_t loadDone = 0;
    std::chrono::nanoseconds played{0}; // session time the decoded frames take
    Clock::time_point nextBeat;
    Clock::time_point beatsFrom; // the playback, or the file loaded, began then

    auto endSession = [&](bool drop) {
        lk.unlock();
        out.Stop(drop);
        src.Close();
        lk.lock();
        active = false;
        paused = false;
        playingOut_ = false;
    };
    auto finish = [&] {
        if (session == generation_ && state_ == EngineState::Playing) {
            state_ = EngineState::Stopped;
            playingOut_ = false; // stopped: a next file handed from the end report on waits for Play
            Emit(PlayerEvent::Ended);
        }
    };
    // The output tells how long until the last sample written is heard: the session's clock is put
    // where the sound heard is, so the position, a hand-over's report and a pause follow the ear.
    auto follow = [&](int64_t pendingUs, Clock::time_point at) {
        if (pendingUs == INT64_MIN || session != generation_ || seekDone != seekSerial_ ||
            loadDone != loadSerial_)
            return;
        clockBase_ = at - (played - std::chrono::microseconds(pendingUs));
    };
    // A new file in the session (a load, or its first): where its first sound will be heard.
    auto placeStart = [&](int64_t pendingUs) {
        clockBase_ = Clock::now() + std::chrono::microseconds(pendingUs == INT64_MIN ? 0 : pendingUs);
        advanceArmed_ = true;
    };
    // The output is lost: it is opened again and goes on from what was heard, or the playback ends.
    auto reopen = [&] {
        const auto heard = std::max(TrackTime(Clock::now()), std::chrono::nanoseconds{0});
        const int64_t ms = static_cast<int64_t>(heard.count() / 1'000'000);
        const uint64_t was = generation_;
        lk.unlock();
        out.Stop(true);
        bool again = false;
        for (const auto end = Clock::now() + ReopenBound; !again && Clock::now() < end;) {
            again = out.Start(src.Rate(), src.Channels());
            if (!again)
                std::this_thread::sleep_for(ReopenEvery);
            std::lock_guard check(mu_);
            if (generation_ != was || quit_)
                break;
        }
        const int64_t at = again ? src.Seek(ms) : -1;
        lk.lock();
        if (session != generation_)
            return;
        if (at < 0) {
            finish();
            endSession(true);
            return;
        }
        played = trackStart_ + PlayDuration(uint64_t(at), src.Rate(), settings_.Speed);
        clockBase_ = Clock::now() - played;
        atEnd = false;
        usedOutput_ = out.Started();
    };

    while (!quit_) {
        if (active && session != generation_) { // restarted or stopped
            endSession(true);
            continue;
        }
        if (state_ == EngineState::Paused && active && !paused) {
            paused = true;
            lk.unlock();
            out.Pause();
            const int64_t pending = out.PendingUs();
            lk.lock();
            // Where the pause fell, as heard: the resume goes on from there.
            if (outputKeeps_ && state_ == EngineState::Paused && pending != INT64_MIN)
                follow(pending, pausedAt_);
            continue;
        }
        if (active && loadDone != loadSerial_) {
            // Another file in the same stream: what the output holds goes, the new file follows.
            loadDone = loadSerial_;
            const std::string path = current_.Path;
            lk.unlock();
            out.Drop();
            const bool ok = src.Open(path);
            if (ok)
                out.Start(src.Rate(), src.Channels());
            const int64_t pending = out.PendingUs();
            lk.lock();
            if (session != generation_ || loadDone != loadSerial_)
                continue;
            seekDone = seekSerial_; // a seek of the file before is void
            played = std::chrono::nanoseconds{0};
            trackStart_ = std::chrono::nanoseconds{0};
            atEnd = false;
            heardStart_.reset();
            usedOutput_ = out.Started();
            outputLive_ = out.Live();
            if (!ok) {
                advancePending_ = false;
                Emit(PlayerEvent::NextFailed, current_.Token);
                finish();
                endSession(true);
                continue;
            }
            placeStart(pending);
            beatsFrom = nextBeat = Clock::now();
            continue;
        }
        if (active && seekDone != seekSerial_) {
            seekDone = seekSerial_;
            const int64_t to = seekTo_;
            lk.unlock();
            out.Drop();
            const int64_t at = src.Seek(to);
            lk.lock();
            if (at >= 0)
                played = trackStart_ + PlayDuration(uint64_t(at), src.Rate(), settings_.Speed);
            atEnd = at < 0;
            continue;
        }
        if (state_ != EngineState::Playing) {
            cv_.wait(lk);
            continue;
        }
        if (paused) {
            paused = false;
            lk.unlock();
            out.Resume();
            lk.lock();
            continue;
        }
        if (!active) {
            active = true;
            atEnd = false;
            session = generation_;
            seekDone = seekAtPlay_; // a seek made since Play applies to this playback
            loadDone = loadSerial_;
            played = std::chrono::nanoseconds{0};
            nextBeat = Clock::now() + settings_.Heartbeat;
            beatsFrom = Clock::now();
            const std::string path = current_.Path;
            const bool loading = advancePending_ && !advanceArmed_;
            lk.unlock();
            const bool ok = src.Open(path);
            if (ok)
                out.Start(src.Rate(), src.Channels());
            const int64_t pending = out.PendingUs();
            lk.lock();
            usedOutput_ = out.Started();
            outputLive_ = out.Live();
            if (!ok) {
                if (loading && advancePending_) {
                    advancePending_ = false;
                    Emit(PlayerEvent::NextFailed, current_.Token);
                }
                finish();
                endSession(false);
            } else if (loading && session == generation_) {
                placeStart(pending);
            }
            continue;
        }
        if (atEnd && next_) {
            // The hand-over: the same session and stream go on with the next file.
            const NextFile next = std::move(*next_);
            next_.reset();
            lk.unlock();
            const bool ok = src.Open(next.Path);
            if (ok)
                out.Start(src.Rate(), src.Channels());
            lk.lock();
            if (session != generation_) {
                if (!next_)
                    next_ = next; // restarted or stopped meanwhile: still the next
                continue;
            }
            if (!ok) {
                Emit(PlayerEvent::NextFailed, next.Token);
                playingOut_ = true; // the current file's end is played out below
                continue;
            }
            FlushAdvance();
            heardToken_ = current_.Token;
            heardStart_ = trackStart_;
            current_ = next;
            trackStart_ = played;
            advancePending_ = true;
            advanceArmed_ = true;
            usedOutput_ = out.Started();
            outputLive_ = out.Live();
            atEnd = false;
            continue;
        }

        const auto now = Clock::now();
        if (advancePending_ && advanceArmed_ && now >= clockBase_ + trackStart_)
            FlushAdvance();
        if (now >= nextBeat) {
            listener_(PlayerEvent::Playing, advancePending_ ? heardToken_ : current_.Token);
            nextBeat = now + (now - beatsFrom < settings_.HeartbeatFastFor ? settings_.Heartbeat
                                                                           : settings_.SlowHeartbeat);
        }
        const auto lead =
            out.Started() && !atEnd ? std::chrono::nanoseconds(DeviceLead) : std::chrono::nanoseconds{0};
        const auto due = clockBase_ + played - lead;
        if (now < due) {
            auto wake = std::min(due, nextBeat);
            if (advancePending_ && advanceArmed_)
                wake = std::min(wake, clockBase_ + trackStart_);
            cv_.wait_until(lk, wake);
            continue;
        }
        if (atEnd) {
            playingOut_ = true; // a next file handed now would come too late
            lk.unlock();
            out.Drain();
            lk.lock();
            if (state_ == EngineState::Paused && session == generation_)
                continue; // paused while the last sound played out: the resume ends it
            if ((seekDone != seekSerial_ || loadDone != loadSerial_) && session == generation_)
                continue; // moved back, or another file came, while it played out
            finish();
            endSession(false);
            continue;
        }
        // Taken for each chunk, so a change of volume or gain is in the next one written.
        const uint32_t volume = GainedVolume(volume_, gain_);
        lk.unlock();
        size_t bytes = 0;
        const bool more = src.Read(buffer, bytes);
        bool written = true;
        if (bytes > 0) {
            ApplyVolume(reinterpret_cast<int16_t*>(buffer.data()), bytes / SampleBytes, src.Channels(),
                        volume);
            written = !out.Started() || out.Play(buffer.data(), bytes);
        }
        const int64_t pending = out.Started() ? out.PendingUs() : INT64_MIN;
        const auto at = Clock::now();
        lk.lock();
        const size_t frameBytes = static_cast<size_t>(std::max(1, src.Channels())) * SampleBytes;
        played += PlayDuration(bytes / frameBytes, src.Rate(), settings_.Speed);
        atEnd = !more;
        if (!written) {
            reopen();
            continue;
        }
        if (state_ == EngineState::Playing)
            follow(pending, at);
    }
    lk.unlock();
    out.Stop(true);
    src.Close();
}
