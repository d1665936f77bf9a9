// The player's playback engine: what it reports and when, driven directly without any window.
#include "winplay3/PlaybackEngine.h"

#include "tests/winplay3/PlayerFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <vector>

using namespace std::chrono_literals;
using winplay3::EngineSettings;
using winplay3::PlaybackEngine;
using winplay3::PlayerEvent;
using winplay3::EngineState;
using winplay3_test::TempDir;
using winplay3_test::WriteSilentMp3;
using Clock = std::chrono::steady_clock;

namespace {

constexpr auto kBound = 10s; // every wait for the engine ends by then

// Collects the engine's events and lets the test wait for them.
class Recorder {
public:
    PlaybackEngine::Listener Listener() {
        return [this](PlayerEvent e) {
            std::lock_guard lk(mu_);
            events_.push_back(e);
            times_.push_back(Clock::now());
            cv_.notify_all();
        };
    }
    // Waits until `n` events of kind `e` have come; false when the bound passes first.
    bool WaitFor(PlayerEvent e, size_t n = 1, std::chrono::milliseconds bound = kBound) {
        std::unique_lock lk(mu_);
        return cv_.wait_for(lk, bound,
                            [&] { return std::count(events_.begin(), events_.end(), e) >= long(n); });
    }
    std::vector<PlayerEvent> Events() const {
        std::lock_guard lk(mu_);
        return events_;
    }
    size_t Count() const { return Events().size(); }
    // The events with runs of Playing folded into one: the sequence a watcher like tunhook sees.
    std::vector<PlayerEvent> Folded() const {
        std::vector<PlayerEvent> out;
        for (PlayerEvent e : Events())
            if (out.empty() || !(e == PlayerEvent::Playing && out.back() == PlayerEvent::Playing))
                out.push_back(e);
        return out;
    }
    Clock::time_point LastTime() const {
        std::lock_guard lk(mu_);
        return times_.back();
    }

private:
    mutable std::mutex mu_;
    std::condition_variable cv_;
    std::vector<PlayerEvent> events_;
    std::vector<Clock::time_point> times_;
};

EngineSettings Silent(double speed = 1.0, std::chrono::milliseconds beat = 250ms) {
    EngineSettings s;
    s.Output = "none";
    s.Speed = speed;
    s.Heartbeat = beat;
    return s;
}

const std::vector<PlayerEvent> kStartEnd{PlayerEvent::Playing, PlayerEvent::Ended};

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

} // namespace

TEST(EngineSettings, SpeedAcceptsOnlyPositiveFiniteNumbers) {
    const struct {
        const char* text;
        double speed;
    } cases[] = {{nullptr, 1.0}, {"", 1.0},     {"50", 50.0}, {"2.5", 2.5}, {"0.5", 0.5}, {"0", 1.0},
                 {"-3", 1.0},    {"fast", 1.0}, {"5x", 1.0},  {"inf", 1.0}, {"nan", 1.0}, {"1e999", 1.0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(EngineSettings::ParseSpeed(c.text), c.speed) << (c.text ? c.text : "(unset)");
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
        const char* text;
        bool on;
    } cases[] = {{nullptr, false}, {"1", true},   {"0", false},  {"", false},  {"yes", false},
                 {"true", false},  {" 1", false}, {"1 ", false}, {"10", false}};
    for (const auto& c : cases) {
        if (c.text != nullptr)
            setenv("TUNARIA_WINPLAY3_END_ON_CLOSE", c.text, 1);
        else
            unsetenv("TUNARIA_WINPLAY3_END_ON_CLOSE");
        EXPECT_EQ(EngineSettings::FromEnvironment().EndOnClose, c.on) << (c.text ? c.text : "(unset)");
    }
    unsetenv("TUNARIA_WINPLAY3_END_ON_CLOSE");
}

TEST(PlayDuration, ScalesWithRateAndSpeed) {
    EXPECT_EQ(winplay3::PlayDuration(44100, 44100, 1.0), 1s);
    EXPECT_EQ(winplay3::PlayDuration(220500, 44100, 50.0), 100ms);
    EXPECT_EQ(winplay3::PlayDuration(48000, 48000, 0.5), 2s);
    EXPECT_EQ(winplay3::PlayDuration(1000, 0, 1.0), 0ns); // no rate known: no wait, no division by zero
}

TEST(ApplyVolume, ScalesEachChannelByItsWord) {
    const std::vector<int16_t> in{32767, -32768, 1000, -1000};
    const struct {
        uint32_t volume;
        int channels;
        std::vector<int16_t> out;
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
        winplay3::ApplyVolume(s.data(), s.size(), c.channels, c.volume);
        EXPECT_EQ(s, c.out) << std::hex << c.volume << " channels " << c.channels;
    }
}

// A playback runs at its pace to the end of the file and reports Playing (repeated while it runs)
// then Ended once, whatever the output: none, libout123's built-in silent output, or a module that
// cannot be loaded (silence at the same pace).
TEST(PlaybackEngine, PlaysToTheEndAtItsPaceOnEveryOutput) {
    TempDir dir;
    const std::string file = dir.File("short.mp3");
    const double seconds = WriteSilentMp3(file, 0.5);
    const struct {
        const char* output;
        bool usesOutput;
    } cases[] = {{"none", false}, {"test", true}, {"no-such-module", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        Recorder rec;
        EngineSettings s = Silent(1.0, 50ms);
        s.Output = c.output;
        PlaybackEngine engine(file, s, rec.Listener());
        EXPECT_EQ(engine.State(), EngineState::Stopped);
        EXPECT_EQ(rec.Count(), 0u) << "nothing plays before Play";
        const auto start = Clock::now();
        engine.Play();
        ASSERT_TRUE(rec.WaitFor(PlayerEvent::Ended));
        EXPECT_GE(Seconds(rec.LastTime() - start), seconds) << "ended before the file's time had passed";
        EXPECT_EQ(rec.Folded(), kStartEnd);
        EXPECT_GE(rec.Count(), 3u) << "Playing repeats while the file plays";
        EXPECT_EQ(engine.State(), EngineState::Stopped);
        EXPECT_EQ(engine.UsedOutput(), c.usesOutput);
    }
}

TEST(PlaybackEngine, SpeedFactorShortensPlayback) {
    TempDir dir;
    const std::string file = dir.File("five.mp3");
    const double seconds = WriteSilentMp3(file, 5.0);
    Recorder rec;
    EngineSettings s = Silent(50.0);
    s.Output = "test"; // a factor other than 1 never opens an output
    PlaybackEngine engine(file, s, rec.Listener());
    const auto start = Clock::now();
    engine.Play();
    // At its own pace the file would take 5 s, longer than this wait.
    ASSERT_TRUE(rec.WaitFor(PlayerEvent::Ended, 1, 4s));
    EXPECT_GE(Seconds(rec.LastTime() - start), seconds / 50.0);
    EXPECT_EQ(rec.Folded(), kStartEnd);
    EXPECT_FALSE(engine.UsedOutput());
}

TEST(PlaybackEngine, StopEndsAtOnceAndOnlyWhilePlayingOrPaused) {
    TempDir dir;
    const std::string file = dir.File("long.mp3");
    WriteSilentMp3(file, 5.0);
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
    EXPECT_FALSE(rec.WaitFor(PlayerEvent::Playing, afterStop, 200ms)) << "no heartbeat after Stop";
    EXPECT_EQ(rec.Count(), afterStop);

    engine.Play();
    engine.TogglePause();
    engine.Stop(); // stopping a paused playback ends it too
    EXPECT_EQ(rec.Folded(), (std::vector{PlayerEvent::Playing, PlayerEvent::Ended, PlayerEvent::Playing,
                                         PlayerEvent::Ended}));
    EXPECT_EQ(engine.State(), EngineState::Stopped);
}

TEST(PlaybackEngine, PauseHoldsPlaybackWithoutReportsAndResumeReportsPlaying) {
    TempDir dir;
    const std::string file = dir.File("short.mp3");
    const double seconds = WriteSilentMp3(file, 0.6);
    Recorder rec;
    PlaybackEngine engine(file, Silent(1.0, 20ms), rec.Listener());
    const auto start = Clock::now();
    engine.Play();
    engine.TogglePause();
    EXPECT_EQ(engine.State(), EngineState::Paused);
    const size_t atPause = rec.Count();
    std::this_thread::sleep_for(800ms); // longer than the whole file
    EXPECT_EQ(rec.Count(), atPause) << "a paused player reports nothing";
    EXPECT_EQ(engine.State(), EngineState::Paused);

    engine.TogglePause();
    EXPECT_EQ(engine.State(), EngineState::Playing);
    EXPECT_EQ(rec.Events().back(), PlayerEvent::Playing) << "resume reports Playing at once";
    ASSERT_TRUE(rec.WaitFor(PlayerEvent::Ended));
    EXPECT_GE(Seconds(rec.LastTime() - start), 0.8 + seconds) << "the pause did not hold the playback";
    EXPECT_EQ(rec.Folded(), kStartEnd);

    engine.TogglePause(); // pausing a stopped player does nothing
    EXPECT_EQ(engine.State(), EngineState::Stopped);
}

TEST(PlaybackEngine, PlayRestartsFromTheBeginning) {
    TempDir dir;
    const std::string file = dir.File("three.mp3");
    const double seconds = WriteSilentMp3(file, 3.0); // far longer than the wait before the restart
    Recorder rec;
    PlaybackEngine engine(file, Silent(), rec.Listener());

    // Restart while playing: the whole file plays again from the restart, with no end in between.
    engine.Play();
    std::this_thread::sleep_for(400ms);
    const auto restart = Clock::now();
    engine.Play();
    ASSERT_TRUE(rec.WaitFor(PlayerEvent::Ended));
    EXPECT_GE(Seconds(rec.LastTime() - restart), seconds);
    EXPECT_EQ(rec.Folded(), kStartEnd);

    // Play after the end plays it again; Play while paused restarts and plays.
    const auto again = Clock::now();
    engine.Play();
    engine.TogglePause();
    engine.Play();
    EXPECT_EQ(engine.State(), EngineState::Playing);
    ASSERT_TRUE(rec.WaitFor(PlayerEvent::Ended, 2));
    EXPECT_GE(Seconds(rec.LastTime() - again), seconds);
    EXPECT_EQ(rec.Folded(), (std::vector{PlayerEvent::Playing, PlayerEvent::Ended, PlayerEvent::Playing,
                                         PlayerEvent::Ended}));
}

TEST(PlaybackEngine, UndecodableFileEndsAtOnce) {
    TempDir dir;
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
            EXPECT_EQ(rec.Events(), kStartEnd);
            EXPECT_EQ(engine.State(), EngineState::Stopped);
        }
    }
}

TEST(PlaybackEngine, DestroyedWhilePlayingOrPaused) {
    TempDir dir;
    const std::string file = dir.File("long.mp3");
    WriteSilentMp3(file, 5.0);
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
