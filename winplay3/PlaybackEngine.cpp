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

// How far decoding may run ahead of the wall clock while a sound device is open: the device buffers
// that much, so it never runs dry. In silence the pace is kept exactly.
constexpr std::chrono::milliseconds DeviceLead{400};
constexpr size_t ChunkBytes = 16384; // about 90 ms of 44.1 kHz stereo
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

EngineSettings EngineSettings::FromEnvironment() {
    EngineSettings s;
    if (const char* out = std::getenv("TUNARIA_WINPLAY3_OUTPUT"))
        s.Output = out;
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

// One file's decoder and the (optional) sound output; used by the decoding thread only.
struct PlaybackEngine::Decoder {
    explicit Decoder(const EngineSettings& s)
        : wantOutput_(s.Output != "none" && s.Speed == 1.0), output_(s.Output) {
        int err = MPG123_OK;
        mh_ = mpg123_new(nullptr, &err);
        if (mh_ != nullptr) {
            mpg123_param(mh_, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
            mpg123_format_none(mh_);
            mpg123_format2(mh_, 0, MPG123_MONO | MPG123_STEREO, SampleEncoding);
        }
    }
    ~Decoder() {
        End(true);
        if (ao_ != nullptr)
            out123_del(ao_);
        if (mh_ != nullptr)
            mpg123_delete(mh_);
    }

    // Opens the file and, when wanted, the output_. False when the file cannot be decoded.
    bool Begin(const std::string& path) {
        if (mh_ == nullptr || mpg123_open(mh_, path.c_str()) != MPG123_OK)
            return false;
        fileOpen_ = true;
        int enc = 0;
        if (mpg123_getformat(mh_, &rate_, &channels_, &enc) != MPG123_OK || rate_ <= 0 || channels_ <= 0)
            return false;
        StartOutput();
        return true;
    }

    // Decodes the next chunk and plays it; `frames` gets the sample frames decoded. False at the end
    // of the stream or on a decoding error.
    bool Next(uint32_t volume, uint64_t& frames, long& frameRate) {
        frames = 0;
        frameRate = rate_;
        size_t done = 0;
        const int r = mpg123_read(mh_, buffer_.data(), buffer_.size(), &done);
        if (r == MPG123_NEW_FORMAT) {
            int enc = 0;
            if (mpg123_getformat(mh_, &rate_, &channels_, &enc) != MPG123_OK || rate_ <= 0 || channels_ <= 0)
                return false;
            StopOutput(false);
            StartOutput();
            frameRate = rate_;
        }
        if (done > 0) {
            const size_t frameBytes = static_cast<size_t>(channels_) * SampleBytes;
            frames = done / frameBytes;
            if (started_) {
                ApplyVolume(reinterpret_cast<int16_t*>(buffer_.data()), done / SampleBytes, channels_,
                            volume);
                out123_play(ao_, buffer_.data(), done);
            }
        }
        return r == MPG123_OK || r == MPG123_NEW_FORMAT;
    }

    void Pause() {
        if (started_)
            out123_pause(ao_);
    }
    void Resume() {
        if (started_)
            out123_continue(ao_);
    }
    void Drain() {
        if (started_)
            out123_drain(ao_);
    }
    // Ends the session; `drop` throws away what the device still holds.
    void End(bool drop) {
        StopOutput(drop);
        if (fileOpen_)
            mpg123_close(mh_);
        fileOpen_ = false;
    }

    bool Started() const { return started_; }

private:
    void StartOutput() {
        if (!wantOutput_)
            return;
        if (ao_ == nullptr && !openFailed_) {
            ao_ = out123_new();
            if (ao_ != nullptr) {
                out123_param_int(ao_, OUT123_FLAGS, OUT123_QUIET);
                if (out123_open(ao_, output_.empty() ? nullptr : output_.c_str(), nullptr) != OUT123_OK) {
                    out123_del(ao_);
                    ao_ = nullptr;
                }
            }
            openFailed_ = ao_ == nullptr;
        }
        started_ = ao_ != nullptr && out123_start(ao_, rate_, channels_, SampleEncoding) == OUT123_OK;
    }
    void StopOutput(bool drop) {
        if (!started_)
            return;
        if (drop)
            out123_drop(ao_);
        out123_stop(ao_);
        started_ = false;
    }

private:
    mpg123_handle* mh_ = nullptr;
    long rate_ = 0;
    int channels_ = 0;
    const bool wantOutput_;
    const std::string output_;
    out123_handle* ao_ = nullptr;
    bool openFailed_ = false;
    bool started_ = false;
    bool fileOpen_ = false;
    std::vector<unsigned char> buffer_ = std::vector<unsigned char>(ChunkBytes);
};

PlaybackEngine::PlaybackEngine(std::string path, EngineSettings settings, Listener listener)
    : path_(std::move(path)), settings_(settings), listener_(std::move(listener)) {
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

void PlaybackEngine::Play() {
    {
        std::lock_guard lk(mu_);
        ++generation_;
        state_ = EngineState::Playing;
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
    Decoder dec(settings_);
    std::unique_lock lk(mu_);
    bool active = false; // a session (one playback of the file) is open
    bool paused = false; // the open session's output is paused
    bool atEnd = false;  // everything is decoded; waiting for the wall clock to reach the end
    uint64_t session = 0;
    std::chrono::nanoseconds played{0}; // wall time the decoded frames take
    Clock::time_point nextBeat;

    auto endSession = [&](bool drop) {
        lk.unlock();
        dec.End(drop);
        lk.lock();
        active = false;
        paused = false;
    };
    auto finish = [&] {
        if (session == generation_ && state_ == EngineState::Playing) {
            state_ = EngineState::Stopped;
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
            dec.Pause();
            lk.lock();
            continue;
        }
        if (state_ != EngineState::Playing) {
            cv_.wait(lk);
            continue;
        }
        if (paused) {
            paused = false;
            lk.unlock();
            dec.Resume();
            lk.lock();
            continue;
        }
        if (!active) {
            active = true;
            atEnd = false;
            session = generation_;
            played = std::chrono::nanoseconds{0};
            nextBeat = Clock::now() + settings_.Heartbeat;
            lk.unlock();
            const bool ok = dec.Begin(path_);
            lk.lock();
            usedOutput_ = dec.Started();
            if (!ok) {
                finish();
                endSession(false);
            }
            continue;
        }

        const auto now = Clock::now();
        if (now >= nextBeat) {
            Emit(PlayerEvent::Playing);
            nextBeat = now + settings_.Heartbeat;
        }
        const auto lead =
            dec.Started() && !atEnd ? std::chrono::nanoseconds(DeviceLead) : std::chrono::nanoseconds{0};
        const auto due = clockBase_ + played - lead;
        if (now < due) {
            cv_.wait_until(lk, std::min(due, nextBeat));
            continue;
        }
        if (atEnd) {
            lk.unlock();
            dec.Drain();
            lk.lock();
            if (state_ == EngineState::Paused && session == generation_)
                continue; // paused while the last sound played out: the resume ends it
            finish();
            endSession(false);
            continue;
        }
        const uint32_t volume = volume_;
        lk.unlock();
        uint64_t frames = 0;
        long rate = 0;
        const bool more = dec.Next(volume, frames, rate);
        lk.lock();
        played += PlayDuration(frames, rate, settings_.Speed);
        atEnd = !more;
    }
    lk.unlock();
    dec.End(true);
}
