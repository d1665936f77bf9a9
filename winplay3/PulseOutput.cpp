// The sound server's own client library (PulseAudio's; PipeWire serves it through pipewire-pulse), on
// its threaded main loop: a stream with small buffer attributes of our own, corked for a pause (what it
// holds stays), flushed for a seek, and asked how long until the last sample written is heard. Every
// wait is bounded: a server that goes away or stops answering loses the stream, never holds the player.
#include "winplay3/SoundOutput.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <functional>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// How long a request of the server may take before it is taken as gone.
constexpr auto AnswerBound = 2s;
// The main loop wakes the waiting thread this often, so every wait can look at its bound.
constexpr pa_usec_t WakeUs = 50'000;

class PulseOutput final : public SoundOutput {
public:
    PulseOutput(std::string sink, double buffer) : sink_(std::move(sink)), buffer_(buffer) {}
    ~PulseOutput() override {
        if (loop_ == nullptr)
            return;
        Stop(true);
        pa_threaded_mainloop_lock(loop_);
        CloseContext();
        pa_threaded_mainloop_unlock(loop_);
        pa_threaded_mainloop_stop(loop_);
        pa_threaded_mainloop_free(loop_);
    }

    // Starts the loop and connects; false when no server answers.
    bool Connect() {
        if (loop_ == nullptr) {
            loop_ = pa_threaded_mainloop_new();
            if (loop_ == nullptr || pa_threaded_mainloop_start(loop_) < 0)
                return false;
        }
        Lock lock(loop_);
        return OpenContext();
    }

    bool Start(long rate, int channels) override {
        if (stream_ != nullptr && rate == rate_ && channels == channels_ && StreamReady())
            return true;
        Stop(stream_ == nullptr || !StreamReady());
        if (loop_ == nullptr || rate <= 0 || channels <= 0 || channels > int(PA_CHANNELS_MAX))
            return false;
        Lock lock(loop_);
        if (!OpenContext())
            return false;
        const pa_sample_spec format{PA_SAMPLE_S16NE, uint32_t(rate), uint8_t(channels)};
        stream_ = pa_stream_new(context_, "Playback", &format, nullptr);
        if (stream_ == nullptr)
            return false;
        pa_stream_set_state_callback(stream_, &PulseOutput::Signal, this);
        pa_stream_set_write_callback(stream_, &PulseOutput::Written, this);
        // Small: a track change, the gain and a seek are heard at once. The server fits its own
        // latency to it, so the buffer and the device together hold about this much.
        pa_buffer_attr attr{};
        attr.maxlength = uint32_t(-1);
        attr.tlength = uint32_t(pa_usec_to_bytes(pa_usec_t(buffer_ * 1e6), &format));
        attr.prebuf = uint32_t(-1);
        // The server asks for more in steps this small: a write waits no longer than that for room,
        // so a pause or a seek reaches the decoding thread within it, whatever the buffer.
        attr.minreq = std::min<uint32_t>(attr.tlength / 4, uint32_t(pa_usec_to_bytes(10'000, &format)));
        attr.fragsize = uint32_t(-1);
        const auto flags = pa_stream_flags_t(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE |
                                             PA_STREAM_ADJUST_LATENCY);
        if (pa_stream_connect_playback(stream_, sink_.empty() ? nullptr : sink_.c_str(), &attr, flags,
                                       nullptr, nullptr) < 0) {
            DropStream();
            return false;
        }
        const bool ready =
            WaitFor([this] { return pa_stream_get_state(stream_) != PA_STREAM_CREATING; }) && StreamReady();
        if (!ready) {
            DropStream();
            return false;
        }
        rate_ = rate;
        channels_ = channels;
        corked_ = false;
        return true;
    }

    void Stop(bool drop) override {
        if (loop_ == nullptr)
            return;
        Lock lock(loop_);
        if (stream_ == nullptr)
            return;
        if (!drop && StreamReady() && !corked_)
            Await(pa_stream_drain(stream_, &PulseOutput::Done, this), DrainBound());
        pa_stream_disconnect(stream_);
        DropStream();
    }

    bool Play(const unsigned char* data, size_t bytes) override {
        if (loop_ == nullptr)
            return false;
        Lock lock(loop_);
        while (bytes > 0) {
            if (!StreamReady())
                return false;
            size_t room = 0;
            // No room for a whole server answer's time, the stream running: the server stopped answering.
            if (!WaitFor([&] { return !StreamReady() || (room = pa_stream_writable_size(stream_)) > 0; }))
                return false;
            if (!StreamReady() || room == size_t(-1))
                return false;
            const size_t n = std::min(room, bytes);
            if (pa_stream_write(stream_, data, n, nullptr, 0, PA_SEEK_RELATIVE) < 0)
                return false;
            data += n;
            bytes -= n;
        }
        return true;
    }

    void Pause() override { Cork(true); }
    void Resume() override { Cork(false); }
    bool KeepsOnPause() const override { return true; }

    void Drop() override {
        if (loop_ == nullptr)
            return;
        Lock lock(loop_);
        if (!StreamReady())
            return;
        Await(pa_stream_flush(stream_, &PulseOutput::Done, this), AnswerBound);
        UpdateTiming();
    }

    void Drain() override {
        if (loop_ == nullptr)
            return;
        Lock lock(loop_);
        if (StreamReady() && !corked_)
            Await(pa_stream_drain(stream_, &PulseOutput::Done, this), DrainBound());
    }

    bool Started() const override { return stream_ != nullptr; }
    bool Live() const override { return stream_ != nullptr; }

    int64_t PendingUs() override {
        if (loop_ == nullptr)
            return INT64_MIN;
        Lock lock(loop_);
        pa_usec_t usec = 0;
        int negative = 0;
        if (!StreamReady() || pa_stream_get_latency(stream_, &usec, &negative) < 0)
            return INT64_MIN;
        return negative ? -int64_t(usec) : int64_t(usec);
    }

private:
    struct Lock {
        explicit Lock(pa_threaded_mainloop* loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
        ~Lock() { pa_threaded_mainloop_unlock(loop_); }
        pa_threaded_mainloop* loop_;
    };

    static void Signal(pa_context*, void* self) {
        pa_threaded_mainloop_signal(static_cast<PulseOutput*>(self)->loop_, 0);
    }
    static void Signal(pa_stream*, void* self) {
        pa_threaded_mainloop_signal(static_cast<PulseOutput*>(self)->loop_, 0);
    }
    static void Written(pa_stream*, size_t, void* self) {
        pa_threaded_mainloop_signal(static_cast<PulseOutput*>(self)->loop_, 0);
    }
    static void Done(pa_stream*, int, void* self) {
        pa_threaded_mainloop_signal(static_cast<PulseOutput*>(self)->loop_, 0);
    }
    static void Wake(pa_mainloop_api* api, pa_time_event* e, const struct timeval*, void* self) {
        auto* out = static_cast<PulseOutput*>(self);
        pa_threaded_mainloop_signal(out->loop_, 0);
        api->time_restart(e, nullptr); // restarted for real by the next wait
    }

    // The lock held: waits until `done` holds, false when it did not within `bound` or the context
    // failed. The loop's timer wakes the wait, so the bound is kept with nothing else happening.
    bool WaitFor(const std::function<bool()>& done, Clock::duration bound = AnswerBound) {
        const auto end = Clock::now() + bound;
        pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
        pa_time_event* timer = nullptr;
        bool result = false;
        for (;;) {
            if (done()) {
                result = true;
                break;
            }
            if (Clock::now() >= end || context_ == nullptr ||
                !PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)))
                break;
            timeval tv{};
            pa_timeval_add(pa_gettimeofday(&tv), WakeUs);
            if (timer == nullptr)
                timer = api->time_new(api, &tv, &PulseOutput::Wake, this);
            else
                api->time_restart(timer, &tv);
            pa_threaded_mainloop_wait(loop_);
        }
        if (timer != nullptr)
            api->time_free(timer);
        return result;
    }

    // Waits for a request to be answered (bounded), then lets it go.
    void Await(pa_operation* op, Clock::duration bound) {
        if (op == nullptr)
            return;
        WaitFor([op] { return pa_operation_get_state(op) != PA_OPERATION_RUNNING; }, bound);
        pa_operation_cancel(op);
        pa_operation_unref(op);
    }

    // A drain waits for what the stream holds: its buffer and the server's latency.
    Clock::duration DrainBound() const {
        return AnswerBound +
               std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(buffer_));
    }

    void Cork(bool cork) {
        if (loop_ == nullptr)
            return;
        Lock lock(loop_);
        if (!StreamReady() || corked_ == cork)
            return;
        corked_ = cork;
        Await(pa_stream_cork(stream_, cork ? 1 : 0, &PulseOutput::Done, this), AnswerBound);
        UpdateTiming();
    }

    // Asks the server where the stream is now, so the latency read next is the server's, not a guess.
    void UpdateTiming() {
        Await(pa_stream_update_timing_info(stream_, &PulseOutput::Done, this), AnswerBound);
    }

    bool StreamReady() const { return stream_ != nullptr && pa_stream_get_state(stream_) == PA_STREAM_READY; }

    bool OpenContext() {
        if (context_ != nullptr && pa_context_get_state(context_) == PA_CONTEXT_READY)
            return true;
        CloseContext();
        context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "WinPlay3");
        if (context_ == nullptr)
            return false;
        pa_context_set_state_callback(context_, &PulseOutput::Signal, this);
        if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            CloseContext();
            return false;
        }
        const bool ready = WaitFor([this] {
                               const auto s = pa_context_get_state(context_);
                               return s == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(s);
                           }) &&
                           pa_context_get_state(context_) == PA_CONTEXT_READY;
        if (!ready)
            CloseContext();
        return ready;
    }

    void CloseContext() {
        if (stream_ != nullptr) {
            pa_stream_disconnect(stream_);
            DropStream();
        }
        if (context_ == nullptr)
            return;
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        context_ = nullptr;
    }

    void DropStream() {
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_stream_set_write_callback(stream_, nullptr, nullptr);
        pa_stream_unref(stream_);
        stream_ = nullptr;
        corked_ = false;
    }

    const std::string sink_;
    const double buffer_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    bool corked_ = false;
    long rate_ = 0;
    int channels_ = 0;
};

} // namespace

std::unique_ptr<SoundOutput> MakePulseOutput(const std::string& sink, double bufferSeconds) {
    auto out = std::make_unique<PulseOutput>(sink, bufferSeconds);
    if (!out->Connect())
        return nullptr;
    return out;
}
