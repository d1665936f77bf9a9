// The player's playback engine: what it reports and in which order, driven directly without any window.
// Its pace is wall time; the tests read it from the engine's own heartbeats (never two within one
// Heartbeat, so n of them mean at least n Heartbeats have passed) and wait on events, never on a clock.
#include "winplay3/PlaybackEngine.h"

#include "tests/support/Mp3Fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr auto Bound = 10s; // every wait for the engine ends by then

// Collects the engine's events and lets the test wait for them.
class Recorder {
public:
    PlaybackEngine::Listener Listener() {
        return [this](PlayerEvent e, uint32_t) {
            std::lock_guard lk(mu_);
            events_.push_back(e);
            cv_.notify_all();
        };
    }
    // Waits until `n` events of kind `e` have come since event number `since`; false when the bound
    // passes first.
    bool WaitFor(PlayerEvent e, size_t n = 1, size_t since = 0) {
        std::unique_lock lk(mu_);
        return cv_.wait_for(lk, Bound, [&] { return CountLocked(e, since) >= n; });
    }
    std::vector<PlayerEvent> Events() const {
        std::lock_guard lk(mu_);
        return events_;
    }
    size_t Count() const { return Events().size(); }
    // Events of kind `e` from event number `since` on.
    size_t Count(PlayerEvent e, size_t since = 0) const {
        std::lock_guard lk(mu_);
        return CountLocked(e, since);
    }
    // The events with runs of Playing folded into one: the sequence a watcher like tunhook sees.
    std::vector<PlayerEvent> Folded() const {
        std::vector<PlayerEvent> out;
        for (PlayerEvent e : Events())
            if (out.empty() || !(e == PlayerEvent::Playing && out.back() == PlayerEvent::Playing))
                out.push_back(e);
        return out;
    }

private:
    size_t CountLocked(PlayerEvent e, size_t since) const {
        return size_t(std::count(events_.begin() + long(std::min(since, events_.size())), events_.end(), e));
    }

    mutable std::mutex mu_;
    std::condition_variable cv_;
    std::vector<PlayerEvent> events_;
};

EngineSettings Silent(double speed = 1.0, std::chrono::milliseconds beat = 250ms) {
    EngineSettings s;
    s.Output = "none";
    s.Speed = speed;
    s.Heartbeat = beat;
    return s;
}

// The heartbeats a playback of `seconds` beating every `beat` gives at the least, with room for a busy
// machine's late ones: half of those it should give.
size_t HalfTheBeats(double seconds, std::chrono::milliseconds beat) {
    return size_t(seconds * 1000 / double(beat.count()) / 2);
}

// A second playback, of a long file, whose heartbeats tell the test that time has passed.
class Metronome {
public:
    Metronome(const ScratchFolder& folder, std::chrono::milliseconds beat)
        : beat_(beat), engine_(WriteSilentMp3(folder.File("metronome.mp3"), FramesFor(60)), Silent(1.0, beat),
                               rec_.Listener()) {
        engine_.Play();
    }
    // Waits until at least `span` has passed since the metronome started; false when the bound passes first.
    bool WaitAtLeast(std::chrono::milliseconds span) {
        const size_t beats = size_t((span + beat_ - 1ms) / beat_);
        return rec_.WaitFor(PlayerEvent::Playing, 1 + beats); // the first Playing is the start's own
    }

private:
    std::chrono::milliseconds beat_;
    Recorder rec_;
    PlaybackEngine engine_;
};

const std::vector<PlayerEvent> StartEnd{PlayerEvent::Playing, PlayerEvent::Ended};

} // namespace

TEST(EngineSettings, SpeedAcceptsOnlyPositiveFiniteNumbers) {
    const struct {
        const char* Text;
        double Speed;
    } cases[] = {{nullptr, 1.0}, {"", 1.0},     {"50", 50.0}, {"2.5", 2.5}, {"0.5", 0.5}, {"0", 1.0},
                 {"-3", 1.0},    {"fast", 1.0}, {"5x", 1.0},  {"inf", 1.0}, {"nan", 1.0}, {"1e999", 1.0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(EngineSettings::ParseSpeed(c.Text), c.Speed) << (c.Text ? c.Text : "(unset)");
}

TEST(EngineSettings, ReadFromEnvironment) {
    setenv("TUNARIA_WINPLAY3_OUTPUT", "dummy", 1);
    setenv("TUNARIA_WINPLAY3_SPEED", "50", 1);
    EngineSettings s = EngineSettings::FromEnvironment();
    EXPECT_EQ(s.Output, "dummy");
    EXPECT_DOUBLE_EQ(s.Speed, 50.0);
    unsetenv("TUNARIA_WINPLAY3_OUTPUT");
    unsetenv("TUNARIA_WINPLAY3_SPEED");
    s = EngineSettings::FromEnvironment();
    EXPECT_EQ(s.Output, "");
    EXPECT_DOUBLE_EQ(s.Speed, 1.0);
}

TEST(EngineSettings, EndOnCloseOnlyForOne) {
    const struct {
        const char* Text;
        bool On;
    } cases[] = {{nullptr, false}, {"1", true},   {"0", false},  {"", false},  {"yes", false},
                 {"true", false},  {" 1", false}, {"1 ", false}, {"10", false}};
    for (const auto& c : cases) {
        if (c.Text != nullptr)
            setenv("TUNARIA_WINPLAY3_END_ON_CLOSE", c.Text, 1);
        else
            unsetenv("TUNARIA_WINPLAY3_END_ON_CLOSE");
        EXPECT_EQ(EngineSettings::FromEnvironment().EndOnClose, c.On) << (c.Text ? c.Text : "(unset)");
    }
    unsetenv("TUNARIA_WINPLAY3_END_ON_CLOSE");
}

TEST(EngineSettings, GainIsAWholeNumberInRangeElseFull) {
    const struct {
        const char* Text;
        uint32_t Gain;
    } cases[] = {{nullptr, 65535},
                 {"", 65535},
                 {"0", 0},
                 {"1", 1},
                 {"32768", 32768},
                 {"65535", 65535},
                 {"0065535", 65535},
                 {"65536", 65535},
                 {"-1", 65535},
                 {"+5", 65535},
                 {" 5", 65535},
                 {"5 ", 65535},
                 {"0x10", 65535},
                 {"1e3", 65535},
                 {"2.5", 65535},
                 {"quiet", 65535},
                 {"99999999999999999999", 65535}};
    for (const auto& c : cases)
        EXPECT_EQ(EngineSettings::ParseGain(c.Text), c.Gain) << (c.Text ? c.Text : "(unset)");
}

TEST(PlayDuration, ScalesWithRateAndSpeed) {
    EXPECT_EQ(PlayDuration(44100, 44100, 1.0), 1s);
    EXPECT_EQ(PlayDuration(220500, 44100, 50.0), 100ms);
    EXPECT_EQ(PlayDuration(48000, 48000, 0.5), 2s);
    EXPECT_EQ(PlayDuration(1000, 0, 1.0), 0ns); // no rate known: no wait, no division by zero
}

TEST(ApplyVolume, ScalesEachChannelByItsWord) {
    const std::vector<int16_t> in{32767, -32768, 1000, -1000};
    const struct {
        uint32_t Volume;
        int Channels;
        std::vector<int16_t> Out;
    } cases[] = {
        {0xFFFFFFFF, 2, {32767, -32768, 1000, -1000}},
        {0x00000000, 2, {0, 0, 0, 0}},
        {0xFFFF0000, 2, {0, -32768, 0, -1000}},        // left silent, right full
        {0x7FFF7FFF, 2, {16383, -16383, 499, -499}},   // half on both
        {0x0000FFFF, 1, {32767, -32768, 1000, -1000}}, // mono follows the left word
        {0xFFFF0000, 1, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        std::vector<int16_t> s = in;
        ApplyVolume(s.data(), s.size(), c.Channels, c.Volume);
        EXPECT_EQ(s, c.Out) << std::hex << c.Volume << " channels " << c.Channels;
    }
}

// The gain scales each channel's word of the volume; in full it leaves the volume exactly as it is.
TEST(GainedVolume, ScalesBothWordsByTheGain) {
    const struct {
        uint32_t Volume;
        uint32_t Gain;
        uint32_t Heard;
    } cases[] = {
        {0xFFFFFFFF, 0xFFFF, 0xFFFFFFFF},  {0x12345678, 0xFFFF, 0x12345678},
        {0x12345678, 0x10000, 0x12345678}, {0xFFFFFFFF, 0, 0},
        {0x40008000, 0x8000, 0x20004000},  {0xFFFF0000, 0x8000, 0x80000000},
        {0x0000FFFF, 0x4000, 0x00004000},  {0xFFFFFFFF, 1, 0x00010001},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GainedVolume(c.Volume, c.Gain), c.Heard) << std::hex << c.Volume << " gain " << c.Gain;
}

// A playback runs at its pace to the end of the file and reports Playing (repeated while it runs)
// then Ended once, whatever the output: none, libout123's built-in silent output, or a module that
// cannot be loaded (silence at the same pace).
TEST(PlaybackEngine, PlaysToTheEndAtItsPaceOnEveryOutput) {
    ScratchFolder dir;
    const int frames = FramesFor(0.5);
    const std::string file = WriteSilentMp3(dir.File("short.mp3"), frames);
    const struct {
        const char* Output;
        bool UsesOutput;
    } cases[] = {{"none", false}, {"test", true}, {"no-such-module", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Output);
        Recorder rec;
        EngineSettings s = Silent(1.0, 20ms);
        s.Output = c.Output;
        PlaybackEngine engine(file, s, rec.Listener());
        EXPECT_EQ(engine.State(), EngineState::Stopped);
        EXPECT_EQ(rec.Count(), 0u) << "nothing plays before Play";
        engine.Play();
        ASSERT_TRUE(rec.WaitFor(PlayerEvent::Ended));
        EXPECT_EQ(rec.Folded(), StartEnd);
        EXPECT_GE(rec.Count(PlayerEvent::Playing) - 1, HalfTheBeats(SecondsOf(frames), 20ms))
            << "ended long before the file's time had passed";
        EXPECT_EQ(engine.State(), EngineState::Stopped);
        EXPECT_EQ(engine.UsedOutput(), c.UsesOutput);
    }
}

TEST(PlaybackEngine, SpeedFactorShortensPlayback) {
    ScratchFolder dir;
    const std::string file = WriteSilentMp3(dir.File("five.mp3"), FramesFor(5.0));
    Recorder rec;
    EngineSettings s = Silent(50.0, 10ms); // 5 s at 50 times: 0.1 s, some ten heartbeats
    s.Output = "test";                     // a factor other than 1 never opens an output
    PlaybackEngine engine(file, s, rec.Listener());
    engine.Play();
    ASSERT_TRUE(rec.WaitFor(PlayerEvent::Ended));
    EXPECT_EQ(rec.Folded(), StartEnd);
    const size_t heartbeats = rec.Count(PlayerEvent::Playing) - 1;
    EXPECT_LT(heartbeats, HalfTheBeats(5.0, 10ms)) << "played at its own pace";
    EXPECT_GE(heartbeats, 2u) << "not at once either";
    EXPECT_FALSE(engine.UsedOutput());
}

TEST(PlaybackEngine, StopEndsAtOnceAndOnlyWhilePlayingOrPaused) {
    ScratchFolder dir;
    const std::string file = WriteSilentMp3(dir.File("long.mp3"), FramesFor(5.0));
    Recorder rec;
    PlaybackEngine engine(file, Silent(1.0, 20ms), rec.Listener());
    engine.Stop(); // nothing plays yet: nothing to report
    EXPECT_EQ(rec.Count(), 0u);

    engine.Play();
    ASSERT_TRUE(rec.WaitFor(PlayerEvent::Playing, 3)); // the heartbeat runs
    engine.Stop();
    EXPECT_EQ(rec.Events().back(), PlayerEvent::Ended) << "Stop reports before it returns";
    EXPECT_EQ(engine.State(), EngineState::Stopped);
    const size_t afterStop = rec.Count();
    engine.Stop();
    ASSERT_TRUE(Metronome(dir, 20ms).WaitAtLeast(100ms)); // five of the engine's heartbeats
    EXPECT_EQ(rec.Count(), afterStop) << "no heartbeat after Stop";

    engine.Play();
    engine.TogglePause();
    engine.Stop(); // stopping a paused playback ends it too
    EXPECT_EQ(rec.Folded(), (std::vector{PlayerEvent::Playing, PlayerEvent::Ended, PlayerEvent::Playing,
                                         PlayerEvent::Ended}));
    EXPECT_EQ(engine.State(), EngineState::Stopped);
}

TEST(PlaybackEngine, PauseHoldsPlaybackWithoutReportsAndResumeReportsPlaying) {
    ScratchFolder dir;
    const int frames = FramesFor(0.6);
    const std::string file = WriteSilentMp3(dir.File("short.mp3"), frames);
    Recorder rec;
    PlaybackEngine engine(file, Silent(1.0, 20ms), rec.Listener());
    engine.Play();
    engine.TogglePause();
    EXPECT_EQ(engine.State(), EngineState::Paused);
    const size_t atPause = rec.Count();
    ASSERT_TRUE(Metronome(dir, 50ms).WaitAtLeast(800ms)); // longer than the whole file
    EXPECT_EQ(rec.Count(), atPause) << "a paused player reports nothing";
    EXPECT_EQ(engine.State(), EngineState::Paused);

    engine.TogglePause();
    EXPECT_EQ(engine.State(), EngineState::Playing);
    EXPECT_EQ(rec.Events().back(), PlayerEvent::Playing) << "resume reports Playing at once";
    const size_t resumed = rec.Count();
    ASSERT_TRUE(rec.WaitFor(PlayerEvent::Ended));
    EXPECT_GE(rec.Count(PlayerEvent::Playing, resumed), HalfTheBeats(SecondsOf(frames), 20ms))
        << "the pause did not hold the playback: it ended soon after the resume";
    EXPECT_EQ(rec.Folded(), StartEnd);

    engine.TogglePause(); // pausing a stopped player does nothing
    EXPECT_EQ(engine.State(), EngineState::Stopped);
}

TEST(PlaybackEngine, PlayRestartsFromTheBeginning) {
    ScratchFolder dir;
    const int frames = FramesFor(2.0);
    const std::string file = WriteSilentMp3(dir.File("two.mp3"), frames);
    const size_t wholeFile = HalfTheBeats(SecondsOf(frames), 20ms);
    Recorder rec;
    PlaybackEngine engine(file, Silent(1.0, 20ms), rec.Listener());

    // Restart while playing, well into the file: the whole file plays again from the restart, with no
    // end in between. Played on from there, less than half of it would be left.
    engine.Play();
    ASSERT_TRUE(rec.WaitFor(PlayerEvent::Playing, 1 + 60)); // at least 1.2 s in
    const size_t restart = rec.Count();
    engine.Play();
    ASSERT_TRUE(rec.WaitFor(PlayerEvent::Ended));
    EXPECT_GE(rec.Count(PlayerEvent::Playing, restart) - 1, wholeFile);
    EXPECT_EQ(rec.Folded(), StartEnd);

    // Play after the end plays it again; Play while paused restarts and plays.
    const size_t again = rec.Count();
    engine.Play();
    engine.TogglePause();
    engine.Play();
    EXPECT_EQ(engine.State(), EngineState::Playing);
    ASSERT_TRUE(rec.WaitFor(PlayerEvent::Ended, 2));
    EXPECT_GE(rec.Count(PlayerEvent::Playing, again) - 2, wholeFile);
    EXPECT_EQ(rec.Folded(), (std::vector{PlayerEvent::Playing, PlayerEvent::Ended, PlayerEvent::Playing,
                                         PlayerEvent::Ended}));
}

TEST(PlaybackEngine, UndecodableFileEndsAtOnce) {
    ScratchFolder dir;
    std::string noise(64 * 1024, '\0');
    std::mt19937 gen(7);
    for (char& c : noise)
        c = static_cast<char>(gen() & 0xFF);
    const std::string cases[] = {
        dir.File("missing.mp3"),
        dir.Write("empty.mp3", ""),
        dir.Write("text.mp3", "This is not an MP3 file.\n"),
        dir.Write("noise.mp3", noise),
        dir.File(""), // a folder
    };
    for (const std::string& file : cases) {
        SCOPED_TRACE(file);
        for (const char* output : {"none", "test"}) {
            Recorder rec;
            EngineSettings s = Silent();
            s.Output = output;
            PlaybackEngine engine(file, s, rec.Listener());
            engine.Play();
            ASSERT_TRUE(rec.WaitFor(PlayerEvent::Ended));
            EXPECT_EQ(rec.Events(), StartEnd);
            EXPECT_EQ(engine.State(), EngineState::Stopped);
        }
    }
}

TEST(PlaybackEngine, DestroyedWhilePlayingOrPaused) {
    ScratchFolder dir;
    const std::string file = WriteSilentMp3(dir.File("long.mp3"), FramesFor(5.0));
    for (bool pause : {false, true}) {
        Recorder rec;
        {
            EngineSettings s = Silent();
            s.Output = "test";
            PlaybackEngine engine(file, s, rec.Listener());
            engine.Play();
            if (pause)
                engine.TogglePause();
        }
        EXPECT_EQ(rec.Events(), std::vector{PlayerEvent::Playing});
    }
}
