// The engine's hand-over to a next file, its seeking and its gain, checked on the samples it writes:
// libout123's raw file output takes the place of a sound device, and a tone cut into two MP3 files by a real
// encoder must come out whole.
#include "winplay3/PlaybackEngine.h"

#include "tests/support/EncodedAudio.h"
#include "tests/support/Mp3Fixture.h"

#include <gtest/gtest.h>
#include <mpg123.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr auto Bound = 20s; // every wait for the engine ends by then
constexpr int Rate = 44100;

struct Report {
    PlayerEvent Event;
    uint32_t Token;
    bool operator==(const Report&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Report& r) {
    const char* names[] = {"Playing", "Ended", "Advanced", "NextFailed"};
    return os << names[int(r.Event)] << "(" << r.Token << ")";
}

// Keeps the engine's reports; of the Playing reports only those after an end (a start), not the heartbeats.
class Reports {
public:
    PlaybackEngine::Listener Listener() {
        return [this](PlayerEvent e, uint32_t token) {
            std::lock_guard lk(mu_);
            if (e != PlayerEvent::Playing || seen_.empty() || seen_.back().Event == PlayerEvent::Ended)
                seen_.push_back({e, token});
            cv_.notify_all();
        };
    }
    bool WaitFor(Report r) {
        std::unique_lock lk(mu_);
        return cv_.wait_for(lk, Bound,
                            [&] { return std::find(seen_.begin(), seen_.end(), r) != seen_.end(); });
    }
    std::vector<Report> Seen() const {
        std::lock_guard lk(mu_);
        return seen_;
    }

private:
    mutable std::mutex mu_;
    std::condition_variable cv_;
    std::vector<Report> seen_;
};

// The samples libmpg123 decodes from the file on its own (gapless trimming as it comes by default).
std::vector<int16_t> Decode(const std::string& path) {
    std::vector<int16_t> out;
    mpg123_handle* mh = mpg123_new(nullptr, nullptr);
    if (mh == nullptr)
        return out;
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    mpg123_format_none(mh);
    mpg123_format2(mh, 0, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open(mh, path.c_str()) == MPG123_OK) {
        std::vector<unsigned char> buf(8192);
        for (;;) {
            size_t done = 0;
            const int r = mpg123_read(mh, buf.data(), buf.size(), &done);
            const auto* s = reinterpret_cast<const int16_t*>(buf.data());
            out.insert(out.end(), s, s + done / 2);
            if (r != MPG123_OK && r != MPG123_NEW_FORMAT)
                break;
        }
        mpg123_close(mh);
    }
    mpg123_delete(mh);
    return out;
}

std::vector<int16_t> ReadRaw(const std::string& path) {
    const Bytes b = ReadFileBytes(path);
    std::vector<int16_t> out(b.size() / 2);
    std::copy_n(b.begin(), out.size() * 2, reinterpret_cast<uint8_t*>(out.data()));
    return out;
}

// Plays into a raw file at the real pace (a file output takes the place of the device).
EngineSettings ToFile(const std::string& file) {
    EngineSettings s;
    s.Output = "raw";
    s.Device = file;
    s.Heartbeat = 50ms;
    return s;
}

EngineSettings Silent(double speed) {
    EngineSettings s;
    s.Output = "none";
    s.Speed = speed;
    s.Heartbeat = 50ms;
    return s;
}

// The longest run of samples quieter than 1% of full scale.
size_t LongestQuietRun(const std::vector<int16_t>& s) {
    size_t best = 0, run = 0;
    for (int16_t v : s) {
        run = std::abs(int(v)) < 328 ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}

const Report Started{PlayerEvent::Playing, 0};

} // namespace

// A tone cut into two files plays back as one: the second file's samples follow the first's in the same
// output with nothing inserted, dropped or repeated. With gapless information both files' encoder delay
// and padding are trimmed, so the count is the tone's and the samples follow the tone across the join;
// without it the files' whole frames join as decoded.
TEST(HandOver, JoinsTwoFilesSampleForSample) {
    ScratchFolder dir;
    const size_t total = Rate / 2, cut = 9000; // the cut falls inside a frame
    const std::vector<int16_t> tone = SineSamples(total, 440, Rate, 0.5);
    const std::vector<int16_t> first(tone.begin(), tone.begin() + cut),
        second(tone.begin() + cut, tone.end());
    for (bool gapless : {true, false}) {
        SCOPED_TRACE(gapless ? "with gapless information" : "without");
        const std::string tag = gapless ? "g" : "n";
        const std::string a =
            EncodeMp3(WriteWav(dir.File(tag + "a.wav"), first, Rate), dir.File(tag + "a.mp3"), gapless);
        const std::string b =
            EncodeMp3(WriteWav(dir.File(tag + "b.wav"), second, Rate), dir.File(tag + "b.mp3"), gapless);
        const std::string raw = dir.File(tag + ".raw");
        Reports reports;
        {
            PlaybackEngine engine(a, ToFile(raw), reports.Listener());
            ASSERT_TRUE(engine.SetNext(0, NextFile{b, 7}));
            engine.Play();
            ASSERT_TRUE(reports.WaitFor({PlayerEvent::Ended, 7}));
            EXPECT_TRUE(engine.UsedOutput());
            EXPECT_EQ(engine.CurrentToken(), 7u);
        } // the engine's end closes the file
        EXPECT_EQ(reports.Seen(),
                  (std::vector<Report>{Started, {PlayerEvent::Advanced, 7}, {PlayerEvent::Ended, 7}}));

        const std::vector<int16_t> out = ReadRaw(raw);
        std::vector<int16_t> joined = Decode(a);
        const size_t join = joined.size();
        const std::vector<int16_t> decodedB = Decode(b);
        joined.insert(joined.end(), decodedB.begin(), decodedB.end());
        ASSERT_EQ(out.size(), joined.size());
        EXPECT_TRUE(out == joined) << "the join inserted, dropped or repeated samples";
        if (gapless) {
            EXPECT_EQ(join, cut);
            EXPECT_EQ(out.size(), total);
            // Each sample is the tone's, but for the encoder's loss, which is larger where each file's edge
            // was coded on its own: a sample dropped or added at the join would put everything after it
            // out of phase, off by some 6% of the amplitude at 440 Hz.
            const size_t edge = 1200;
            int worst = 0;
            for (size_t i = 0; i < out.size(); ++i)
                if (i + edge < cut || i > cut + edge)
                    worst = std::max(worst, std::abs(int(out[i]) - int(tone[i])));
            EXPECT_LT(worst, 328) << "out of step with the tone: more than 1% of full scale off";
            EXPECT_LT(LongestQuietRun(out), 10u) << "silence in the tone";
        } else {
            EXPECT_EQ(join % SamplesPerFrame, 0u);
            EXPECT_EQ(decodedB.size() % SamplesPerFrame, 0u);
        }
    }
}

// What is held as next follows what the sender says: replaced, withdrawn, refused for a file that is not
// the current one; the files go on one after the other with one start and one end.
TEST(HandOver, NextIsReplacedWithdrawnAndTakenOnlyAfterTheCurrentFile) {
    ScratchFolder dir;
    // At five times the pace: b plays for 12 s, ample time to hand it its next before it ends.
    const std::string a = WriteSilentMp3(dir.File("a.mp3"), FramesFor(0.5));
    const std::string b = WriteSilentMp3(dir.File("b.mp3"), FramesFor(60));
    const std::string c = WriteSilentMp3(dir.File("c.mp3"), FramesFor(2.0));
    {
        SCOPED_TRACE("withdrawn");
        Reports reports;
        PlaybackEngine engine(a, Silent(5), reports.Listener());
        EXPECT_TRUE(engine.SetNext(0, NextFile{b, 1}));
        EXPECT_TRUE(engine.SetNext(0, std::nullopt));
        engine.Play();
        ASSERT_TRUE(reports.WaitFor({PlayerEvent::Ended, 0}));
        EXPECT_EQ(reports.Seen(), (std::vector<Report>{Started, {PlayerEvent::Ended, 0}}));
        EXPECT_EQ(engine.CurrentPath(), a);
    }
    SCOPED_TRACE("replaced, then the next's next");
    Reports reports;
    PlaybackEngine engine(a, Silent(5), reports.Listener());
    EXPECT_TRUE(engine.SetNext(0, NextFile{c, 2}));
    EXPECT_TRUE(engine.SetNext(0, NextFile{b, 1})); // replaces c
    EXPECT_FALSE(engine.SetNext(1, NextFile{c, 2})) << "b is not playing yet";
    EXPECT_FALSE(engine.SetNext(0, NextFile{c, 0})) << "token 0 names the engine's own file";
    engine.Play();
    ASSERT_TRUE(reports.WaitFor({PlayerEvent::Advanced, 1}));
    EXPECT_EQ(engine.CurrentPath(), b);
    EXPECT_FALSE(engine.SetNext(0, NextFile{c, 2})) << "a is over";
    EXPECT_TRUE(engine.SetNext(1, NextFile{c, 2}));
    ASSERT_TRUE(engine.Seek(59'900)); // b's last 0.1 s: 20 ms at this pace
    ASSERT_TRUE(reports.WaitFor({PlayerEvent::Ended, 2}));
    EXPECT_EQ(reports.Seen(),
              (std::vector<Report>{
                  Started, {PlayerEvent::Advanced, 1}, {PlayerEvent::Advanced, 2}, {PlayerEvent::Ended, 2}}));
    EXPECT_FALSE(engine.SetNext(1, NextFile{a, 3}));

    // Play restarts the file it went on to.
    engine.Play();
    ASSERT_TRUE(reports.WaitFor({PlayerEvent::Playing, 2}));
    EXPECT_EQ(engine.CurrentPath(), c);
}

// A next file that cannot be opened is reported once and dropped; the current file ends as without one.
TEST(HandOver, NextThatCannotBePlayedIsReportedAndPassedOver) {
    ScratchFolder dir;
    const std::string a = WriteSilentMp3(dir.File("a.mp3"), FramesFor(1.0));
    const std::string cases[] = {dir.File("missing.mp3"), dir.Write("text.mp3", "not an MP3 file\n")};
    for (const std::string& next : cases) {
        SCOPED_TRACE(next);
        Reports reports;
        PlaybackEngine engine(a, Silent(20), reports.Listener());
        ASSERT_TRUE(engine.SetNext(0, NextFile{next, 4}));
        engine.Play();
        ASSERT_TRUE(reports.WaitFor({PlayerEvent::Ended, 0}));
        EXPECT_EQ(reports.Seen(),
                  (std::vector<Report>{Started, {PlayerEvent::NextFailed, 4}, {PlayerEvent::Ended, 0}}));
        EXPECT_EQ(engine.CurrentPath(), a);
        EXPECT_EQ(engine.State(), EngineState::Stopped);
    }
}

// A seek moves the playback to the sample it names: what the output gets from then on is the file's own
// samples from there to the end. A seek while paused stays paused, and the position is the one asked for.
TEST(Seek, PausedSeekStaysPausedAndPlaysOnFromTheSampleAsked) {
    ScratchFolder dir;
    const std::string file = EncodeMp3(
        WriteWav(dir.File("tone.wav"), SineSamples(Rate, 440, Rate, 0.5), Rate), dir.File("tone.mp3"));
    const std::vector<int16_t> decoded = Decode(file);
    ASSERT_EQ(decoded.size(), size_t(Rate));
    const std::string raw = dir.File("out.raw");
    Reports reports;
    {
        PlaybackEngine engine(file, ToFile(raw), reports.Listener());
        EXPECT_FALSE(engine.Seek(100)) << "nothing plays";
        EXPECT_EQ(engine.Position(), -1);
        engine.Play();
        engine.TogglePause();
        ASSERT_TRUE(engine.Seek(600));
        EXPECT_EQ(engine.State(), EngineState::Paused);
        EXPECT_EQ(engine.Position(), 600);
        ASSERT_TRUE(engine.Seek(700)); // the last one counts
        EXPECT_EQ(engine.Position(), 700);
        EXPECT_EQ(engine.State(), EngineState::Paused);
        engine.TogglePause();
        EXPECT_GE(engine.Position(), 700);
        ASSERT_TRUE(reports.WaitFor({PlayerEvent::Ended, 0}));
    }
    const std::vector<int16_t> out = ReadRaw(raw);
    const size_t from = 700 * Rate / 1000;
    const size_t rest = decoded.size() - from;
    ASSERT_GE(out.size(), rest);
    const size_t before = out.size() - rest; // what was written before the pause took hold
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + long(before), decoded.begin()))
        << "the start as decoded";
    // From the sample asked for: a decoder that starts anew a few frames ahead may differ by a rounding
    // step; one sample early or late would be some 1,000 off.
    int worst = 0;
    for (size_t i = 0; i < rest; ++i)
        worst = std::max(worst, std::abs(int(out[before + i]) - int(decoded[from + i])));
    EXPECT_LE(worst, 8) << "then the file from the sample asked for";
}

TEST(Seek, WhilePlayingMovesThePositionAndPastTheEndEndsTheFile) {
    ScratchFolder dir;
    const std::string file = WriteSilentMp3(dir.File("long.mp3"), FramesFor(60));
    Reports reports;
    PlaybackEngine engine(file, Silent(1), reports.Listener());
    engine.Play();
    ASSERT_TRUE(engine.Seek(30'000));
    EXPECT_EQ(engine.State(), EngineState::Playing);
    const int64_t at = engine.Position();
    EXPECT_GE(at, 30'000);
    EXPECT_LT(at, 59'000);
    ASSERT_TRUE(engine.Seek(5'000)); // and back
    EXPECT_LT(engine.Position(), 30'000);
    EXPECT_EQ(reports.Seen(), std::vector<Report>{Started}) << "a seek is neither an end nor a start";
    ASSERT_TRUE(engine.Seek(3'600'000));
    ASSERT_TRUE(reports.WaitFor({PlayerEvent::Ended, 0}));
    EXPECT_EQ(reports.Seen(), (std::vector<Report>{Started, {PlayerEvent::Ended, 0}}));
    EXPECT_EQ(engine.Position(), -1);
}

// What is written is the file scaled by the volume times the gain: the desktop's volume alone at full gain,
// nothing but silence from the first sample at gain 0.
TEST(Gain, ScalesTheSamplesOnTopOfTheVolumeFromTheFirstSound) {
    ScratchFolder dir;
    const std::string file = EncodeMp3(
        WriteWav(dir.File("tone.wav"), SineSamples(Rate / 4, 440, Rate, 0.5), Rate), dir.File("tone.mp3"));
    const std::vector<int16_t> decoded = Decode(file);
    ASSERT_FALSE(decoded.empty());
    const struct {
        const char* Name;
        uint32_t Volume;
        uint32_t Gain;
        double Factor; // of each sample, as heard
    } cases[] = {
        {"full volume, full gain: as decoded", 0xFFFFFFFF, EngineFullGain, 1.0},
        {"half volume, full gain: the volume alone", 0x80008000, EngineFullGain, 0.5},
        {"full volume, half gain", 0xFFFFFFFF, 0x8000, 0.5},
        {"a quarter of the volume at half gain", 0x40004000, 0x8000, 0.125},
        {"gain 0: silent", 0xFFFFFFFF, 0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string raw = dir.File("out" + std::to_string(&c - cases) + ".raw");
        Reports reports;
        {
            EngineSettings s = ToFile(raw);
            s.Gain = c.Gain;
            PlaybackEngine engine(file, s, reports.Listener());
            engine.SetVolume(c.Volume);
            EXPECT_EQ(engine.Gain(), c.Gain);
            engine.Play();
            ASSERT_TRUE(reports.WaitFor({PlayerEvent::Ended, 0}));
        }
        const std::vector<int16_t> out = ReadRaw(raw);
        ASSERT_EQ(out.size(), decoded.size());
        int worst = 0;
        for (size_t i = 0; i < out.size(); ++i)
            worst = std::max(worst, std::abs(int(out[i]) - int(std::lround(decoded[i] * c.Factor))));
        EXPECT_LE(worst, 2) << "not the decoded samples scaled by the volume and the gain";
        if (c.Gain == EngineFullGain && c.Volume == 0xFFFFFFFF) {
            EXPECT_TRUE(out == decoded) << "full volume and full gain change nothing";
        }
        if (c.Gain == 0) {
            EXPECT_EQ(std::count(out.begin(), out.end(), int16_t(0)), long(out.size())) << "not one sound";
        }
    }
}

// A gain set while the file plays holds for what is written from then on: the output is the file in full up
// to some sample and the file at the new gain after it.
TEST(Gain, AChangeWhilePlayingHoldsFromTheNextSamplesOn) {
    ScratchFolder dir;
    const std::string file = EncodeMp3(
        WriteWav(dir.File("tone.wav"), SineSamples(2 * Rate, 440, Rate, 0.5), Rate), dir.File("tone.mp3"));
    const std::vector<int16_t> decoded = Decode(file);
    const std::string raw = dir.File("out.raw");
    Reports reports;
    {
        PlaybackEngine engine(file, ToFile(raw), reports.Listener());
        engine.Play();
        engine.SetGain(0x4000);
        EXPECT_EQ(engine.Gain(), 0x4000u);
        ASSERT_TRUE(reports.WaitFor({PlayerEvent::Ended, 0}));
        engine.SetGain(0x20000);
        EXPECT_EQ(engine.Gain(), EngineFullGain) << "more than full is full";
    }
    const std::vector<int16_t> out = ReadRaw(raw);
    ASSERT_EQ(out.size(), decoded.size());
    std::vector<int16_t> quieter = decoded;
    ApplyVolume(quieter.data(), quieter.size(), 1, GainedVolume(0xFFFFFFFF, 0x4000));
    const size_t change = size_t(std::mismatch(out.begin(), out.end(), decoded.begin()).first - out.begin());
    EXPECT_LT(change, out.size() / 2) << "the change came late: the engine holds a second of sound";
    EXPECT_TRUE(std::equal(out.begin() + long(change), out.end(), quieter.begin() + long(change)))
        << "after the change, every sample at the new gain";
}
