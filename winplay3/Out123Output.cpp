// libout123 for the outputs the sound server's library does not serve: ALSA direct, files, dummy. It
// cannot tell what is still unheard, and its pause drops what the device holds.
#include "winplay3/SoundOutput.h"

#include <mpg123.h>
#include <out123.h>

#include <climits>

namespace {

// Plays signed 16-bit samples through libout123, or swallows them, and chooses the output the
// engine gets for its settings. A stream runs from Start to Stop, while the library handle behind
// it is made at the first Start and, once open, kept until destruction. Nothing here locks: the
// engine's decoding thread creates the output and makes the calls to it.
constexpr int SampleEncoding = MPG123_ENC_SIGNED_16;

class Out123Output final : public SoundOutput {
public:
    Out123Output(std::string module, std::string device, double buffer)
        : module_(std::move(module)), device_(std::move(device)), buffer_(buffer) {}
    ~Out123Output() override {
        Stop(true);
        if (ao_ != nullptr)
            out123_del(ao_);
    }

    // Asked again for the running format, it leaves the stream alone, so the next file joins
    // without a break. Going from 44100 Hz to 48000 Hz, the old stream is stopped first, without a
    // drop, and a new one is started.
    bool Start(long rate, int channels) override {
        if (started_ && rate == rate_ && channels == channels_)
            return true;
        Stop(false);
        if (!Open())
            return false;
        rate_ = rate;
        channels_ = channels;
        started_ = out123_start(ao_, rate, channels, SampleEncoding) == OUT123_OK;
        return started_;
    }
    void Stop(bool drop) override {
        if (!started_)
            return;
        // This has to happen before started_ is cleared, as Drop does nothing on a stopped stream.
        if (drop)
            Drop();
        out123_stop(ao_);
        started_ = false;
        paused_ = false;
    }
    bool Play(const unsigned char* data, size_t bytes) override {
        if (started_)
            out123_play(ao_, const_cast<unsigned char*>(data), bytes);
        return true;
    }
    void Pause() override {
        if (!started_ || paused_)
            return;
        // Has to come before paused_ is set, after which Drop does nothing. On a live output
        // TogglePause makes up for the loss by seeking back to what was heard.
        Drop();
        out123_pause(ao_);
        paused_ = true;
    }
    void Resume() override {
        if (started_ && paused_)
            out123_continue(ao_);
        paused_ = false;
    }
    bool KeepsOnPause() const override { return false; }
    void Drop() override {
        if (started_ && !paused_)
            out123_drop(ao_);
    }
    void Drain() override {
        if (started_)
            out123_drain(ao_);
    }
    bool Started() const override { return started_; }
    bool Live() const override {
        long flags = 0;
        double unused = 0;
        return started_ && out123_getparam(ao_, OUT123_PROPFLAGS, &flags, &unused, nullptr) == OUT123_OK &&
               (flags & OUT123_PROP_LIVE) != 0;
    }
    // INT64_MIN stands for unknown: the engine then leaves its clock as it is, and counts no delay
    // before a loaded file's first sound.
    int64_t PendingUs() override { return INT64_MIN; }

private:
    // Tries once. A failure is remembered in openFailed_, so later calls return false without
    // another attempt, and a handle that is kept is an open one.
    bool Open() {
        if (ao_ == nullptr && !openFailed_) {
            ao_ = out123_new();
            if (ao_ != nullptr) {
                out123_param_int(ao_, OUT123_FLAGS, OUT123_QUIET);
                if (buffer_ > 0)
                    out123_param_float(ao_, OUT123_DEVICEBUFFER, buffer_);
                // Null, not an empty string, leaves the choice of module or device to the library.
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

// No output: every call does nothing, and the engine keeps the pace in silence.
class Silence final : public SoundOutput {
public:
    bool Start(long, int) override { return false; }
    void Stop(bool) override {}
    bool Play(const unsigned char*, size_t) override { return true; }
    void Pause() override {}
    void Resume() override {}
    // Nothing is held here, so a pause loses nothing and the engine needs no seek for it.
    bool KeepsOnPause() const override { return true; }
    void Drop() override {}
    void Drain() override {}
    bool Started() const override { return false; }
    bool Live() const override { return false; }
    int64_t PendingUs() override { return INT64_MIN; }
};

} // namespace

std::unique_ptr<SoundOutput> MakeSilentOutput() {
    return std::make_unique<Silence>();
}

std::unique_ptr<SoundOutput> MakeOut123Output(const std::string& module, const std::string& device,
                                              double bufferSeconds) {
    return std::make_unique<Out123Output>(module, device, bufferSeconds);
}

std::unique_ptr<SoundOutput> MakeSoundOutput(const SoundOutputSettings& s) {
    if (s.Module == "none")
        return MakeSilentOutput();
    if (s.Module == "pulse" || s.Module.empty()) {
        // Empty: the server's library where a server answers, else whatever libout123 finds.
        if (auto pulse = MakePulseOutput(s.Device, s.BufferSeconds))
            return pulse;
        // A server asked for by name is not replaced by another device; an empty module goes on to
        // libout123.
        if (s.Module == "pulse")
            return MakeSilentOutput();
    }
    return MakeOut123Output(s.Module, s.Device, s.BufferSeconds);
}
