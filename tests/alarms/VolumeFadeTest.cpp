// The volume fade, stepped through with a clock that moves only when the test moves it.
#include "alarms/VolumeFade.h"

#include "tests/alarms/FakePlayback.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class VolumeFadeTest : public testing::Test {
protected:
    FakeClock Clock;
    FakePlayback Playback;
    VolumeFade Fade{Clock, Playback};

    // Ticks every `stepMs` for `ms`.
    void Run(int64_t ms, int64_t stepMs = VolumeFade::StepMs) {
        for (int64_t t = 0; t < ms; t += stepMs) {
            Clock.Ms += std::min(stepMs, ms - t);
            Fade.Tick();
        }
    }
};

} // namespace

// A fade in from silence, ticked as the app ticks it (and late), ends at the user's volume at its time.
TEST_F(VolumeFadeTest, AFadeInRisesEvenlyFromSilenceToTheUsersVolume) {
    struct Case {
        const char* What;
        int Seconds;
        int User;
        int StepMs;
    } cases[] = {
        {"2 s to the top", 2, 32 * 2047, VolumeFade::StepMs},
        {"1 s to half", 1, 16 * 2047, VolumeFade::StepMs},
        {"600 s to the top", 600, 32 * 2047, VolumeFade::StepMs},
        {"ticks late and uneven", 3, 20 * 2047, 170},
        {"a volume smaller than the steps", 3, 7, VolumeFade::StepMs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Playback.User = c.User;
        Playback.Events.clear();
        const int64_t start = Clock.Ms;
        Fade.FadeIn(c.Seconds);
        ASSERT_EQ(Playback.Events.size(), 1u);
        EXPECT_EQ(Playback.Events[0], 0) << "starts silent";

        std::vector<int> perSecond(size_t(c.Seconds), 0);
        while (Fade.Running() == FadeKind::In) {
            const size_t before = Playback.Events.size();
            Clock.Ms += c.StepMs;
            Fade.Tick();
            const int64_t elapsed = Clock.Ms - start;
            ASSERT_LE(elapsed, c.Seconds * 1000 + c.StepMs) << "the fade takes its time, no more";
            if (Playback.Events.size() > before && elapsed <= c.Seconds * 1000)
                ++perSecond[size_t((elapsed - 1) / 1000)];
        }
        EXPECT_EQ(Playback.Events.back(), c.User) << "ends exactly at the user's volume";
        EXPECT_TRUE(std::is_sorted(Playback.Events.begin(), Playback.Events.end()));
        EXPECT_EQ(std::count(Playback.Events.begin(), Playback.Events.end(), FakePlayback::Stopped), 0);
        // Evenly: no step larger than the time between ticks asks for.
        const int64_t largest = int64_t(c.User) * c.StepMs / (c.Seconds * 1000) + 1;
        for (size_t i = 1; i < Playback.Events.size(); ++i)
            EXPECT_LE(Playback.Events[i] - Playback.Events[i - 1], largest) << i;
        if (c.StepMs == VolumeFade::StepMs && c.User >= 10 * c.Seconds) {
            for (size_t s = 0; s < perSecond.size(); ++s)
                EXPECT_GE(perSecond[s], 10) << "second " << s;
        }

        const size_t done = Playback.Events.size();
        Run(2000);
        EXPECT_EQ(Playback.Events.size(), done) << "nothing after the end";
    }
}

TEST_F(VolumeFadeTest, AFadeOutFallsToSilenceThenStopsAndPutsTheUsersVolumeBack) {
    Playback.User = 24 * 2047;
    Fade.FadeOut(30);
    EXPECT_EQ(Playback.Events, std::vector<int>{24 * 2047});
    Run(29'950);
    EXPECT_EQ(Fade.Running(), FadeKind::Out);
    EXPECT_TRUE(std::is_sorted(Playback.Events.rbegin(), Playback.Events.rend()));
    EXPECT_GT(Playback.Events.back(), 0);
    EXPECT_LE(Playback.Events.back(), 24 * 2047 / 500 + 1);
    Playback.Events.clear();
    Run(50);
    EXPECT_EQ(Fade.Running(), FadeKind::None);
    EXPECT_EQ(Playback.Events, (std::vector<int>{0, FakePlayback::Stopped, 24 * 2047}));

    // Without a fade time: silence, the stop and the volume back at once.
    Playback.Events.clear();
    Fade.FadeOut(0);
    EXPECT_EQ(Playback.Events, (std::vector<int>{0, FakePlayback::Stopped, 24 * 2047}));
    EXPECT_EQ(Fade.Running(), FadeKind::None);
}

// Whatever the user does mid-fade ends it where it stands: no more steps, no stop, and what is heard
// is the user's volume, which is a step of the fade at no time.
TEST_F(VolumeFadeTest, AnyActionOfTheUserEndsTheFadeAndTheUsersVolumeIsHeard) {
    struct Case {
        const char* What;
        bool FadeIn;
        int BarMovedTo; // -1: the bars stay (Pause, Stop, another start)
    } cases[] = {
        {"a bar moved during a fade in", true, 5 * 2047},
        {"a bar moved to the top during a fade in", true, 32 * 2047},
        {"Pause during a fade in", true, -1},
        {"a bar moved during a fade out", false, 9 * 2047},
        {"Stop during a fade out", false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Playback.User = 20 * 2047;
        Playback.Events.clear();
        c.FadeIn ? Fade.FadeIn(10) : Fade.FadeOut(10);
        Run(4000);
        const int step = Playback.Events.back();
        ASSERT_NE(step, Playback.User);
        if (c.BarMovedTo >= 0)
            Playback.User = c.BarMovedTo;
        Fade.Interrupt();
        EXPECT_EQ(Fade.Running(), FadeKind::None);
        EXPECT_EQ(Playback.Events.back(), Playback.User);
        const size_t done = Playback.Events.size();
        Run(10'000);
        EXPECT_EQ(Playback.Events.size(), done);
        EXPECT_EQ(std::count(Playback.Events.begin(), Playback.Events.end(), FakePlayback::Stopped), 0);
    }
    // With no fade running an action leaves the volume alone.
    Playback.Events.clear();
    Fade.Interrupt();
    EXPECT_TRUE(Playback.Events.empty());
}

TEST_F(VolumeFadeTest, AStopThatEndsFadesAndANewFadeEachGiveWay) {
    // The app's Stop ends every fade, also when the fade's own end asks for it.
    Playback.OnStop = [this] { Fade.Interrupt(); };
    Fade.FadeOut(1);
    Run(1000);
    EXPECT_EQ(Playback.Events.back(), Playback.User);
    EXPECT_EQ(std::count(Playback.Events.begin(), Playback.Events.end(), FakePlayback::Stopped), 1);

    // An alarm starting during a fade out: its fade in takes over, with no stop and no jump to the
    // user's volume first.
    Playback.OnStop = nullptr;
    Fade.FadeOut(10);
    Run(3000);
    Playback.Events.clear();
    Fade.FadeIn(10);
    EXPECT_EQ(Playback.Events, std::vector<int>{0});
    Run(10'000);
    EXPECT_EQ(Playback.Events.back(), Playback.User);
    EXPECT_EQ(std::count(Playback.Events.begin(), Playback.Events.end(), FakePlayback::Stopped), 0);
}
