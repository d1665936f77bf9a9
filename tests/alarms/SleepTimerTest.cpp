// The sleep timer, on a clock that moves only when the test moves it: the minutes it shows, its end
// with and without music, changing and cancelling it, and the dialog's numbers.
#include "alarms/SleepTimer.h"

#include "tests/alarms/FakePlayback.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// In milliseconds, the unit of FakeClock and of Run.
constexpr int64_t Minute = 60'000;

// Nothing here waits for real time: Run moves the clock and ticks both objects, and the tests read
// the result from the timer's state and the recorded events.
class SleepTimerTest : public testing::Test {
protected:
    FakeClock Clock;
    FakePlayback Playback;
    // Clock and Playback are declared first because Fade is built from them, and Timer in turn
    // from Fade. Changing the order of these members would hand over objects not yet constructed.
    VolumeFade Fade{Clock, Playback};
    SleepTimer Timer{Clock, Fade};

    // The app's ticks: the fade's every StepMs, the timer's with them.
    void Run(int64_t ms, bool playing = true) {
        // The clock moves before the ticks, so the last tick of Run(ms) sees the full time gone
        // by; a time that is no multiple of StepMs is rounded up to a whole step. The timer ticks
        // before the fade, so a fade out it begins is ticked within the same step.
        for (int64_t t = 0; t < ms; t += VolumeFade::StepMs) {
            Clock.Ms += VolumeFade::StepMs;
            Timer.Tick(playing);
            Fade.Tick();
        }
    }
    long Stops() const {
        return std::count(Playback.Events.begin(), Playback.Events.end(), FakePlayback::Stopped);
    }
};

} // namespace

TEST_F(SleepTimerTest, ItCountsDownTheMinutesThenFadesOutAndStops) {
    ASSERT_TRUE(Timer.Set(30, 20));
    EXPECT_EQ(Timer.State(), SleepState::Counting);
    EXPECT_EQ(Timer.MinutesLeft(), 30);
    Run(1000);
    // A started minute counts in full: with 29:59 left it still shows 30, and 29 only once a whole
    // minute has passed.
    EXPECT_EQ(Timer.MinutesLeft(), 30);
    Run(Minute - 1000);
    EXPECT_EQ(Timer.MinutesLeft(), 29);
    // This leaves 59.95 seconds, which still shows as 1. The run of Minute - 50 below then lands
    // exactly on the end of the 30 minutes.
    Run(28 * Minute + 50);
    EXPECT_EQ(Timer.MinutesLeft(), 1);
    EXPECT_TRUE(Playback.Events.empty()) << "nothing heard changes while it counts";
    Run(Minute - 50);

    EXPECT_EQ(Timer.State(), SleepState::FadingOut);
    EXPECT_EQ(Timer.MinutesLeft(), 0);
    // Just 50 ms short of the 20 seconds of fading, so the stop must not have come yet.
    Run(19'950);
    EXPECT_EQ(Stops(), 0);
    // Read backwards the volumes are in rising order, so while fading out the volume never goes
    // up.
    EXPECT_TRUE(std::is_sorted(Playback.Events.rbegin(), Playback.Events.rend()));
    Run(50);
    EXPECT_EQ(Stops(), 1);
    // The stop is recorded as an event too, so the user's volume being last means it was put back
    // after the stop and was not heard.
    EXPECT_EQ(Playback.Events.back(), Playback.User) << "the user's volume back for the next play";
    EXPECT_EQ(Timer.State(), SleepState::Off);
    const size_t done = Playback.Events.size();
    Run(Minute);
    EXPECT_EQ(Playback.Events.size(), done);
}

TEST_F(SleepTimerTest, WithNothingPlayingAtItsEndItJustEnds) {
    ASSERT_TRUE(Timer.Set(1, 30));
    // The music is off for the whole minute, then on in the run below. A fade out left pending
    // would show up there as events.
    Run(Minute, false);
    EXPECT_EQ(Timer.State(), SleepState::Off);
    Run(Minute);
    EXPECT_TRUE(Playback.Events.empty());
}

TEST_F(SleepTimerTest, AMachineThatSleptThroughTheEndFindsItOverOnWaking) {
    // With a fade of 0 seconds the stop comes at once when the time is over.
    ASSERT_TRUE(Timer.Set(30, 0));
    Run(10 * Minute);
    // Only BootMs jumps ahead, so the timer has to measure by it; by MonotonicMs there would still
    // be 20 minutes to go.
    Clock.AsleepMs += 8 * 60 * Minute; // the monotonic count stands still meanwhile
    // No tick has run since waking, so the minutes are worked out from the clock when asked, and
    // they stop at 0 and do not go negative.
    EXPECT_EQ(Timer.MinutesLeft(), 0);
    Run(50);
    EXPECT_EQ(Stops(), 1);
    EXPECT_EQ(Timer.State(), SleepState::Off);
}

TEST_F(SleepTimerTest, ItCanBeChangedOrCancelledAlsoWhileItFadesOut) {
    ASSERT_TRUE(Timer.Set(30, 30));
    Run(10 * Minute);
    // A new choice replaces the old one and is not added to it: 15 minutes from now, not 15 on top
    // of the 20 left.
    ASSERT_TRUE(Timer.Set(15, 30));
    EXPECT_EQ(Timer.MinutesLeft(), 15);
    Timer.Cancel();
    EXPECT_EQ(Timer.State(), SleepState::Off);
    EXPECT_EQ(Timer.MinutesLeft(), 0);
    // Long enough to pass both the first end and the second, so neither can still be pending.
    Run(40 * Minute);
    EXPECT_TRUE(Playback.Events.empty());

    // Cancelled during its fade out: the music plays on at the user's volume.
    ASSERT_TRUE(Timer.Set(1, 30));
    // One minute of counting and 10 seconds into a fade of 30, so the volume is already on its way
    // down.
    Run(Minute + 10'000);
    ASSERT_EQ(Timer.State(), SleepState::FadingOut);
    Timer.Cancel();
    EXPECT_EQ(Timer.State(), SleepState::Off);
    EXPECT_EQ(Playback.Events.back(), Playback.User);
    // The fade had 20 seconds left; a full minute shows that it does not go on to its stop.
    Run(Minute);
    EXPECT_EQ(Stops(), 0);

    // Changed during its fade out: the music plays on and the new time counts.
    ASSERT_TRUE(Timer.Set(1, 30));
    Run(Minute + 10'000);
    ASSERT_TRUE(Timer.Set(45, 30));
    EXPECT_EQ(Playback.Events.back(), Playback.User);
    EXPECT_EQ(Timer.MinutesLeft(), 45);
    Run(Minute);
    EXPECT_EQ(Stops(), 0);

    // A user's action ends the fade out, and with it the timer.
    Timer.Cancel();
    ASSERT_TRUE(Timer.Set(1, 30));
    Run(Minute + 10'000);
    Fade.Interrupt();
    // No tick lies between the interruption and this check, so the timer's state follows the fade
    // at once.
    EXPECT_EQ(Timer.State(), SleepState::Off);
    Run(Minute);
    EXPECT_EQ(Stops(), 0);
}

TEST_F(SleepTimerTest, OnlyMinutesAndFadesInRangeAreTaken) {
    struct Case {
        int Minutes, FadeSeconds;
        bool Taken;
    } cases[] = {{1, 30, true},     {1440, 600, true}, {15, 0, true},   {0, 30, false},
                 {1441, 30, false}, {-5, 30, false},   {30, -1, false}, {30, 601, false}};
    // 90 is used by none of the cases, so a refused choice can be told from a taken one by the
    // minutes shown.
    ASSERT_TRUE(Timer.Set(90, 30));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Minutes << " minutes, " << c.FadeSeconds << " s");
        EXPECT_EQ(Timer.Set(c.Minutes, c.FadeSeconds), c.Taken);
        EXPECT_EQ(Timer.MinutesLeft(), c.Taken ? c.Minutes : 90) << "a refused choice changes nothing";
        // Sets the timer back after a taken case, so that the next refusal is again measured
        // against 90.
        Timer.Set(90, 30);
    }
}

TEST(SleepChoice, TheDialogsBoxesAreWholeNumbersInRange) {
    struct Case {
        const char* Minutes;
        const char* Fade;
        // 0 can stand for a refusal because it is never a valid number of minutes. A fade of 0 is
        // valid, so WantFade could not serve for this.
        int WantMinutes; // 0: refused
        int WantFade;
        const char* Error = "";
    } cases[] = {
        {"45", "30", 45, 30},
        {" 1440 ", "600", 1440, 600},
        {"1", "0", 1, 0},
        {"0", "30", 0, 0, InvalidSleepMinutesText},
        {"1441", "30", 0, 0, InvalidSleepMinutesText},
        {"", "30", 0, 0, InvalidSleepMinutesText},
        {"-5", "30", 0, 0, InvalidSleepMinutesText},
        {"30 min", "30", 0, 0, InvalidSleepMinutesText},
        {"99999999999999999999", "30", 0, 0, InvalidSleepMinutesText},
        {"abc", "x", 0, 0, InvalidSleepMinutesText},
        {"30", "", 0, 0, InvalidFadeSecondsText},
        {"30", "601", 0, 0, InvalidFadeSecondsText},
        {"30", "1e2", 0, 0, InvalidFadeSecondsText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.Minutes << "\", \"" << c.Fade << '"');
        std::string error;
        // The minutes are checked before the fade, so "abc" with "x" reports the minutes. Spaces
        // around a number are accepted, but the rest must be digits throughout: "30 min" and "1e2"
        // are refused, not read as 30 and 1 or 100.
        const std::optional<SleepChoice> choice = ReadSleepChoice(c.Minutes, c.Fade, error);
        if (c.WantMinutes == 0) {
            EXPECT_FALSE(choice.has_value());
            EXPECT_EQ(error, c.Error);
            continue;
        }
        ASSERT_TRUE(choice.has_value()) << error;
        EXPECT_EQ(choice->Minutes, c.WantMinutes);
        EXPECT_EQ(choice->FadeSeconds, c.WantFade);
    }
}

TEST(WakeSleepSettings, AnAbsentValueReadsAsItsDefaultAndAnyOtherInRange) {
    EXPECT_EQ(AlarmFadeSecondsSetting.Read(std::nullopt), 0) << "alarms start as they always did";
    EXPECT_EQ(SleepFadeSecondsSetting.Read(std::nullopt), 30);
    EXPECT_EQ(SleepMinutesSetting.Read(std::nullopt), 30);
    // A stored value out of range is moved to the nearest limit, where the dialog would refuse it:
    // 1441 minutes reads as 1440 here and is an error there.
    EXPECT_EQ(AlarmFadeSecondsSetting.Read(45), 45);
    EXPECT_EQ(AlarmFadeSecondsSetting.Read(-1), 0);
    EXPECT_EQ(AlarmFadeSecondsSetting.Read(100000), 600);
    EXPECT_EQ(SleepMinutesSetting.Read(0), 1);
    EXPECT_EQ(SleepMinutesSetting.Read(1441), 1440);
}
