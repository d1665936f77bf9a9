#include "winplay3/PlaybackEngine.h"

#include <mpg123.h>
#include <out123.h>

#include <algorithm>
#include <cerrno>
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

// The sound output: opened once, and one stream from the start of a playback to its end, across
// hand-overs of files of the same format. Used by the decoding thread only.
struct PlaybackEngine::Output {
    explicit Output(const EngineSettings& s)
        : wanted_(s.Output != "none" && s.Speed == 1.0), module_(s.Output), device_(s.Device),
          buffer_(s.DeviceBuffer) {}
    ~Output() {
        Stop(true);
        if (ao_ != nullptr)
            out123_del(ao_);
    }

    // Starts the stream for the format, or goes on with the running one when the format is the same.
    // Another rate or channel count needs a new stream: the old one plays out first.
    void Start(long rate, int channels) {
        if (started_ && rate == rate_ && channels == channels_)
            return;
        Stop(false);
        if (!wanted_ || !Open())
            return;
        rate_ = rate;
        channels_ = channels;
        started_ = out123_start(ao_, rate, channels, SampleEncoding) == OUT123_OK;
    }
    // Ends the stream; `drop` throws away what the device still holds.
    void Stop(bool drop) {
        if (!started_)
            return;
        if (drop)
            Drop();
        out123_stop(ao_);
        started_ = false;
        paused_ = false;
    }
    void Play(unsigned char* data, size_t bytes) {
        if (started_)
            out123_play(ao_, data, bytes);
    }
    // Silence at once: what the device holds is dropped.
    void Pause() {
        if (!started_ || paused_)
            return;
        Drop();
        out123_pause(ao_);
        paused_ = true;
    }
    void Resume() {
        if (started_ && paused_)
            out123_continue(ao_);
        paused_ = false;
    }
    void Drop() {
        if (started_ && !paused_)
            out123_drop(ao_);
    }
    void Drain() {
        if (started_)
            out123_drain(ao_);
    }

    bool Started() const { return started_; }
    // A sound device holds sound not heard yet; a file output has written what it got.
    bool Live() const {
        long flags = 0;
        double unused = 0;
        return started_ && out123_getparam(ao_, OUT123_PROPFLAGS, &flags, &unused, nullptr) == OUT123_OK &&
               (flags & OUT123_PROP_LIVE) != 0;
    }

private:
    bool Open() {
        if (ao_ == nullptr && !openFailed_) {
            ao_ = out123_new();
            if (ao_ != nullptr) {
                out123_param_int(ao_, OUT123_FLAGS, OUT123_QUIET);
                if (buffer_ > 0)
                    out123_param_float(ao_, OUT123_DEVICEBUFFER, buffer_);
                if (out123_open(ao_, module_.empty() ? nullptr : module_.c_str(),
                                device_.empty() ? nullptr : device_.c_str()) != OUT123_OK) {
                    out123_del(ao_);
                    ao_ = nullptr;
                }
            }
            openFailed_ = ao_ == nullptr;
        }
        return ao_ != nullptr;
    }

    const bool wanted_;
    const std::string module_;
    const std::string device_;
    const double buffer_;
    out123_handle* ao_ = nullptr;
    bool openFailed_ = false;
    bool started_ = false;
    bool paused_ = false;
    long rate_ = 0;
    int channels_ = 0;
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
            // What a sound device holds is dropped: the resume goes on from what was heard.
            if (outputLive_ && !playingOut_) {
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
    const auto t = TrackTime(state_ == EngineState::Paused ? pausedAt_ : Clock::now());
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

// The decoding thread. It owns the decoder and the output; it reads the state under the lock and
// decodes, plays and drains without it, so the UI thread is never held up by the sound device.
void PlaybackEngine::Run() {
    Source src;
    Output out(settings_);
    std::vector<unsigned char> buffer(ChunkBytes);
    std::unique_lock lk(mu_);
    bool active = false; // a session (one playback, across hand-overs) is open
    bool paused = false; // the open session's output is paused
    bool atEnd = false;  // the current file is decoded
    uint64_t session = 0;
    uint64_t seekDone = 0;
    std::chrono::nanoseconds played{0}; // session time the decoded frames take
    Clock::time_point nextBeat;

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

    while (!quit_) {
        if (active && session != generation_) { // restarted or stopped
            endSession(true);
            continue;
        }
        if (state_ == EngineState::Paused && active && !paused) {
            paused = true;
            lk.unlock();
            out.Pause();
            lk.lock();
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
            played = std::chrono::nanoseconds{0};
            nextBeat = Clock::now() + settings_.Heartbeat;
            const std::string path = current_.Path;
            lk.unlock();
            const bool ok = src.Open(path);
            if (ok)
                out.Start(src.Rate(), src.Channels());
            lk.lock();
            usedOutput_ = out.Started();
            outputLive_ = out.Live();
            if (!ok) {
                finish();
                endSession(false);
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
            current_ = next;
            trackStart_ = played;
            advancePending_ = true;
            usedOutput_ = out.Started();
            outputLive_ = out.Live();
            atEnd = false;
            continue;
        }

        const auto now = Clock::now();
        if (advancePending_ && now >= clockBase_ + trackStart_)
            FlushAdvance();
        if (now >= nextBeat) {
            listener_(PlayerEvent::Playing, advancePending_ ? heardToken_ : current_.Token);
            nextBeat = now + settings_.Heartbeat;
        }
        const auto lead =
            out.Started() && !atEnd ? std::chrono::nanoseconds(DeviceLead) : std::chrono::nanoseconds{0};
        const auto due = clockBase_ + played - lead;
        if (now < due) {
            auto wake = std::min(due, nextBeat);
            if (advancePending_)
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
            if (seekDone != seekSerial_ && session == generation_)
                continue; // moved back while it played out
            finish();
            endSession(false);
            continue;
        }
        // Taken for each chunk, so a change of volume or gain is in the next one written.
        const uint32_t volume = GainedVolume(volume_, gain_);
        lk.unlock();
        size_t bytes = 0;
        const bool more = src.Read(buffer, bytes);
        if (bytes > 0) {
            ApplyVolume(reinterpret_cast<int16_t*>(buffer.data()), bytes / SampleBytes, src.Channels(),
                        volume);
            out.Play(buffer.data(), bytes);
        }
        lk.lock();
        const size_t frameBytes = static_cast<size_t>(std::max(1, src.Channels())) * SampleBytes;
        played += PlayDuration(bytes / frameBytes, src.Rate(), settings_.Speed);
        atEnd = !more;
    }
    lk.unlock();
    out.Stop(true);
    src.Close();
}
