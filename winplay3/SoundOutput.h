// Where the stand-in player's samples go: the sound server's own client library where one answers (it
// tells what is not heard yet and pauses without dropping), libout123 for every other output. Used by
// the engine's decoding thread only, except PendingUs, which any thread may ask.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Interleaved signed 16-bit samples in host order, the one format the engine decodes to.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;

    // Starts a stream for the format, or goes on with the running one when the format is the same.
    // Another rate or channel count needs a new stream: the old one plays out first. False when no
    // stream runs.
    virtual bool Start(long rate, int channels) = 0;
    // Ends the stream; `drop` throws away what it holds, else it is played out first.
    virtual void Stop(bool drop) = 0;
    // Writes the samples, waiting for room. False when the stream is lost (the server went away or
    // stopped answering): nothing more is heard until a new Start.
    virtual bool Play(const unsigned char* data, size_t bytes) = 0;
    // Silence at once. An output that keeps what it holds (KeepsOnPause) goes on from it at Resume;
    // any other has dropped it.
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual bool KeepsOnPause() const = 0;
    // Throws away what it holds (a seek, another file).
    virtual void Drop() = 0;
    // Waits until what it holds is heard (bounded).
    virtual void Drain() = 0;

    virtual bool Started() const = 0;
    // A sound device: what it holds is heard later. A file output has written what it got.
    virtual bool Live() const = 0;
    // How long until the last sample written is heard, in microseconds (negative when the output is
    // further on than what was written); INT64_MIN when the output cannot tell.
    virtual int64_t PendingUs() = 0;
};

struct SoundOutputSettings {
    // "pulse" for the sound server's client library; empty for it where a server answers, else
    // libout123's default; "none" for no output; anything else is a libout123 module list.
    std::string Module;
    std::string Device; // the sink, or libout123's device (a file for "raw", "wav"); empty: the default
    double BufferSeconds = 0.05;
};

// The output for the settings; without one that opens, silence at the playing pace.
std::unique_ptr<SoundOutput> MakeSoundOutput(const SoundOutputSettings& settings);
std::unique_ptr<SoundOutput> MakeSilentOutput();
// Null when no server answers.
std::unique_ptr<SoundOutput> MakePulseOutput(const std::string& sink, double bufferSeconds);
std::unique_ptr<SoundOutput> MakeOut123Output(const std::string& module, const std::string& device,
                                              double bufferSeconds);
