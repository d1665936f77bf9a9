// The scheduler's decision at each tick of the alarm timer, with a clock that stands where a test
// puts it and files that exist only when a test says so.
#include "alarms/AlarmScheduler.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The month and year default to May 2024, so most cases give only a day, a weekday and a time. The
// weekday is passed beside the date and is not worked out from it. A weekly alarm is matched
// against the weekday passed here, so a case about one must give the weekday it means.
LocalDateTime At(int day, int dayOfWeek, int hour, int minute, int second = 0, int month = 5,
                 int year = 2024) {
    return LocalDateTime{year, month, day, dayOfWeek, hour, minute, second};
}

// Days count from Sunday as 0, the same numbers the fourth field of an alarm's text holds: the 3
// in "07/30/1/3/1" is a Wednesday.
constexpr int Tuesday = 2, Wednesday = 3, Thursday = 4, Friday = 5;

// GoogleTest builds a new fixture for each test, so the scheduler's memory of earlier ticks starts
// empty in each one. Within a test that memory carries over from call to call, and the order of
// the ticks is part of what is tested.
class AlarmSchedulerTest : public testing::Test {
protected:
    // The lookup is by exact spelling. mixed.Mp3 is listed so that its refusal comes from its
    // ending and not from a missing file, while /m/gone.mp3 is left out on purpose.
    std::set<std::string> Existing = {"/m/wake.mp3", "/m/LOUD.MP3",  "/m/other.mp3", "/m/list.m3u",
                                      "/m/LIST.M3U", "/m/mixed.Mp3", "/m/night.mp3"};
    // The lambda looks into Existing each time it is asked, so the answer follows the set as it
    // stands at that tick. Existing is declared above, which means it is built before the
    // scheduler and outlives it.
    AlarmScheduler Scheduler{[this](const std::string& path) { return Existing.count(path) == 1; }};
    // This list goes along with each tick and is not handed over once, so a test can change it
    // between two ticks and the next one sees the change.
    std::vector<std::string> Entries;

    AlarmTick Tick(const LocalDateTime& now, bool busy = false) {
        return Scheduler.CheckAlarm(Entries, now, busy);
    }
    // The entry started at this tick, -1 for none.
    int Started(const LocalDateTime& now, bool busy = false) {
        // Asking is itself a tick: it spends whatever falls due. A second call for the same moment
        // would answer -1 where the first gave an entry, so each expectation may call this once
        // only.
        const AlarmTick tick = Tick(now, busy);
        return tick.Start ? tick.Start->Entry : -1;
    }
};

} // namespace

// Each case is a fresh scheduler: which entry starts at the first tick of that moment.
TEST_F(AlarmSchedulerTest, WhatStartsAtAMoment) {
    // The cases turn on the twelve-hour clock, the weekday, the ending of the file and whether it
    // exists. Hour 12 is the odd one: "12/15/0" is 0:15 and "12/15/1" is 12:15, while "07/30/1" is
    // 19:30.
    struct Case {
        const char* What;
        // An entry reads hour/minute/AM or PM/day/frequency/file. In "07/30/1/3/1//m/wake.mp3"
        // that is 7:30, PM, day 3, weekly; the double slash is the last separator followed by the
        // path's own first slash. A day of -1 means no day.
        std::vector<std::string> Entries;
        LocalDateTime Now;
        int Started;
        // It stands last with a default so that only the playlist cases need to name it. It is
        // compared only when something started, so it means nothing in a case that expects -1.
        AlarmAction Action = AlarmAction::PlayFile;
    } cases[] = {
        {"daily 7:30 AM at 7:30:00", {"07/30/0/-1/0//m/wake.mp3"}, At(15, Wednesday, 7, 30, 0), 0},
        {"daily 7:30 AM at 7:30:59", {"07/30/0/-1/0//m/wake.mp3"}, At(15, Wednesday, 7, 30, 59), 0},
        {"daily 7:30 AM at 7:29:59", {"07/30/0/-1/0//m/wake.mp3"}, At(15, Wednesday, 7, 29, 59), -1},
        {"daily 7:30 AM at 19:30", {"07/30/0/-1/0//m/wake.mp3"}, At(15, Wednesday, 19, 30), -1},
        {"12:15 PM at 12:15", {"12/15/1/-1/0//m/wake.mp3"}, At(15, Wednesday, 12, 15), 0},
        {"12:15 PM at 0:15", {"12/15/1/-1/0//m/wake.mp3"}, At(15, Wednesday, 0, 15), -1},
        {"12:15 AM at 0:15", {"12/15/0/-1/0//m/wake.mp3"}, At(15, Wednesday, 0, 15), 0},
        {"12:15 AM at 12:15", {"12/15/0/-1/0//m/wake.mp3"}, At(15, Wednesday, 12, 15), -1},
        {"Wednesdays 7:30 PM on a Wednesday", {"07/30/1/3/1//m/wake.mp3"}, At(15, Wednesday, 19, 30), 0},
        {"Wednesdays 7:30 PM on a Thursday", {"07/30/1/3/1//m/wake.mp3"}, At(16, Thursday, 19, 30), -1},
        {"a daily alarm after a weekly one for another day",
         {"07/30/1/4/1//m/other.mp3", "07/30/1/-1/0//m/wake.mp3"},
         At(15, Wednesday, 19, 30),
         1},
        {"upper-case MP3", {"07/30/0/-1/0//m/LOUD.MP3"}, At(15, Wednesday, 7, 30), 0},
        {"mixed-case Mp3 never", {"07/30/0/-1/0//m/mixed.Mp3"}, At(15, Wednesday, 7, 30), -1},
        {"a playlist", {"07/30/0/-1/0//m/list.m3u"}, At(15, Wednesday, 7, 30), 0, AlarmAction::PlayPlaylist},
        {"an upper-case playlist",
         {"07/30/0/-1/0//m/LIST.M3U"},
         At(15, Wednesday, 7, 30),
         0,
         AlarmAction::PlayPlaylist},
        {"an entry that does not parse, then a good one",
         {"7:30 AM /m/other.mp3", "", "07/30/0/-1/0//m/wake.mp3"},
         At(15, Wednesday, 7, 30),
         2},
        {"a file that is gone", {"07/30/0/-1/0//m/gone.mp3"}, At(15, Wednesday, 7, 30), -1},
        {"a file that is gone after one that is there",
         {"07/30/0/-1/0//m/wake.mp3", "07/30/0/-1/0//m/gone.mp3"},
         At(15, Wednesday, 7, 30),
         0},
        {"two in one minute: the last plays",
         {"07/30/0/-1/0//m/wake.mp3", "07/30/0/-1/0//m/other.mp3"},
         At(15, Wednesday, 7, 30),
         1},
        {"two in one minute, the last with nothing to play",
         {"07/30/0/-1/0//m/wake.mp3", "07/30/0/-1/0//m/mixed.Mp3"},
         At(15, Wednesday, 7, 30),
         0},
        {"the last minute of a month", {"11/59/1/-1/0//m/night.mp3"}, At(31, Thursday, 23, 59, 58, 1), 0},
        {"the first minute of a year", {"12/00/0/-1/0//m/wake.mp3"}, At(1, 1, 0, 0, 2, 1, 2024), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Many cases share the moment 7:30 on the 15th and the same entry. One scheduler for them
        // all would take that alarm as already fired after the first case.
        AlarmScheduler fresh([this](const std::string& path) { return Existing.count(path) == 1; });
        const AlarmTick tick = fresh.CheckAlarm(c.Entries, c.Now, false);
        // This must be an ASSERT: once it holds, a started entry has an index of 0 or more, and
        // the subscript into Entries below relies on that. A failure here ends the whole test, so
        // the cases after it do not run.
        ASSERT_EQ(tick.Start ? tick.Start->Entry : -1, c.Started);
        if (tick.Start) {
            EXPECT_EQ(tick.Start->Action, c.Action);
            // Writing the parsed alarm back must give the very text at that index, which shows
            // that Parsed and Entry speak of the same entry and that parsing lost nothing.
            EXPECT_EQ(AlarmText(tick.Start->Parsed), c.Entries[size_t(c.Started)]);
        }
    }
}

TEST_F(AlarmSchedulerTest, TwoAlarmsInOneMinuteAreBothDueInListOrder) {
    // The 6:00 entry in the middle separates position in the list from position in Due: the due
    // ones are entries 0 and 2, not 0 and 1.
    Entries = {"07/30/0/-1/0//m/wake.mp3", "06/00/0/-1/0//m/other.mp3", "07/30/0/-1/0//m/other.mp3"};
    const AlarmTick tick = Tick(At(15, Wednesday, 7, 30));
    // The two subscripts below need this size, hence ASSERT.
    ASSERT_EQ(tick.Due.size(), 2u);
    EXPECT_EQ(tick.Due[0].Entry, 0);
    EXPECT_EQ(tick.Due[1].Entry, 2);
    ASSERT_TRUE(tick.Start.has_value());
    // Both alarms have the same time, so the place in the list decides and the last one starts.
    EXPECT_EQ(tick.Start->Entry, 2);
    EXPECT_EQ(tick.Start->Parsed.File, "/m/other.mp3");
}

TEST_F(AlarmSchedulerTest, AnAlarmFiresOnceInItsMinuteAndAgainTheNextDay) {
    Entries = {"07/30/0/-1/0//m/wake.mp3"};
    EXPECT_EQ(Started(At(15, Wednesday, 7, 30, 1)), 0);
    EXPECT_EQ(Started(At(15, Wednesday, 7, 30, 6), true), -1); // playing
    // Stopped (or ended) within the minute: the later ticks of that minute start nothing.
    for (int second = 11; second < 60; second += 5)
        EXPECT_EQ(Started(At(15, Wednesday, 7, 30, second)), -1) << second;
    EXPECT_EQ(Started(At(15, Wednesday, 7, 31, 1)), -1);
    // What is spent is the 7:30 of one date. The same minute a day later is a new one, and it
    // fires again without any reset in between.
    EXPECT_EQ(Started(At(16, Thursday, 7, 30, 3)), 0);
    EXPECT_EQ(Started(At(16, Thursday, 7, 30, 8)), -1);
}

TEST_F(AlarmSchedulerTest, AnAlarmDueWhilePlayingIsPassedOverForGood) {
    Entries = {"07/30/0/-1/0//m/wake.mp3"};
    // Due and Start answer different questions. Due lists what fell due at this tick even while
    // the player is busy; Start is filled only when something should begin to play.
    const AlarmTick busy = Tick(At(15, Wednesday, 7, 30, 2), true);
    EXPECT_FALSE(busy.Start.has_value());
    ASSERT_EQ(busy.Due.size(), 1u); // it fell due, and is spent
    EXPECT_EQ(Started(At(15, Wednesday, 7, 30, 7)), -1) << "the player went idle within the minute";
    EXPECT_EQ(Started(At(15, Wednesday, 7, 31, 2)), -1);
    // Being passed over costs the alarm that one day only.
    EXPECT_EQ(Started(At(16, Thursday, 7, 30, 2)), 0);
}

TEST_F(AlarmSchedulerTest, AnAlarmAddedWithinTheMinuteStillFires) {
    Entries = {"07/30/0/-1/0//m/wake.mp3"};
    EXPECT_EQ(Started(At(15, Wednesday, 7, 30, 1)), 0);
    Entries.push_back("07/30/0/-1/0//m/other.mp3");
    // The minute was already checked at second 1, yet the new entry starts at second 6. The
    // scheduler therefore has to remember which alarms it handled; remembering only the last
    // minute checked would lose this one.
    EXPECT_EQ(Started(At(15, Wednesday, 7, 30, 6)), 1);
    EXPECT_EQ(Started(At(15, Wednesday, 7, 30, 11)), -1);
}

TEST_F(AlarmSchedulerTest, EachMinuteAndEachDayIsATimeOfItsOwn) {
    Entries = {"11/59/1/-1/0//m/night.mp3", "12/00/0/-1/0//m/wake.mp3", "12/01/0/-1/0//m/other.mp3"};
    // The ticks go from 23:59:55 to 0:00:00 over the end of a year, so day, month and year all
    // change between two neighbouring minutes. "12/00/0" is midnight and belongs to the new day.
    EXPECT_EQ(Started(At(31, Tuesday, 23, 59, 55, 12, 2024)), 0);
    EXPECT_EQ(Started(At(1, Wednesday, 0, 0, 0, 1, 2025)), 1);
    EXPECT_EQ(Started(At(1, Wednesday, 0, 0, 5, 1, 2025)), -1);
    EXPECT_EQ(Started(At(1, Wednesday, 0, 1, 0, 1, 2025)), 2);
    // The same minute of the clock on another date fires again.
    EXPECT_EQ(Started(At(1, Thursday, 0, 0, 0, 2, 2025)), 1);
}

TEST_F(AlarmSchedulerTest, TheProgramsAlarmListKeepsAtMostMaxAlarmsAndIsWhatItChecks) {
    // The filler alarms are set for 1:00 AM, so they fill the list without falling due at the 7:30
    // tick below.
    std::vector<std::string> many(MaxAlarms + 5, "01/00/0/-1/0//m/other.mp3");
    many[0] = "07/30/0/-1/0//m/wake.mp3";
    // Kept entries have the indexes 0 to MaxAlarms - 1, so this is the first one cut off. Were it
    // kept, it would be the last entry due at 7:30 and would start in place of wake.mp3.
    many[MaxAlarms] = "07/30/0/-1/0//m/night.mp3"; // past the limit: dropped
    Scheduler.SetAlarmEntries(many);
    EXPECT_EQ(Scheduler.AlarmCount(), MaxAlarms);
    EXPECT_EQ(Scheduler.AlarmEntries().front(), "07/30/0/-1/0//m/wake.mp3");
    // This overload takes no list and checks the one stored by SetAlarmEntries.
    const AlarmTick tick = Scheduler.CheckAlarm(At(15, Wednesday, 7, 30), false);
    ASSERT_TRUE(tick.Start.has_value());
    EXPECT_EQ(tick.Start->Parsed.File, "/m/wake.mp3");
    EXPECT_EQ(tick.Due.size(), 1u);

    Scheduler.SetAlarmEntries({});
    EXPECT_EQ(Scheduler.AlarmCount(), 0);
    // The tick is on the next day so that an empty list is the only reason for silence; on the
    // 15th the 7:30 alarm would be spent anyway.
    EXPECT_FALSE(Scheduler.CheckAlarm(At(16, Thursday, 7, 30), false).Start.has_value());
}

// Ticks with gaps between them (a machine asleep, a stopped process) and clocks set back: at each tick,
// which entry starts, from one scheduler per case.
TEST_F(AlarmSchedulerTest, MinutesWithoutATickAndClocksSetBack) {
    // One tick and the entry it must start, -1 for none. The steps of a case build on each other,
    // since each tick is judged against the ones before it.
    struct Step {
        LocalDateTime Now;
        int Started;
        bool Busy = false;
    };
    // A missed alarm counts for ten minutes, measured to the second: due at 7:30:00 it still
    // starts at 7:40:00 but not at 7:40:01. Of several in the gap the latest time wins, not the
    // list order, and a missing file gives way to the next latest. The weekday is that of the
    // missed minute: at 0:03 on Wednesday, an 11:58 PM alarm for Tuesday is due.
    struct Case {
        const char* What;
        std::vector<std::string> Entries;
        // In the cases with a clock set back, a minute handled once stays handled when the clock
        // runs through it again, whether it played or was passed over while busy. A minute never
        // reached is still open. An alarm fired on the 17th does not use up the 15th, so a clock
        // corrected by two days fires again.
        std::vector<Step> Steps;
    } cases[] = {
        {"asleep 3 minutes across the due minute",
         {"07/30/0/-1/0//m/wake.mp3"},
         {{At(15, Wednesday, 7, 29, 55), -1},
          {At(15, Wednesday, 7, 32, 55), 0},
          {At(15, Wednesday, 7, 33, 0), -1}}},
        {"asleep 10 minutes: due 9:55 ago",
         {"07/30/0/-1/0//m/wake.mp3"},
         {{At(15, Wednesday, 7, 29, 55), -1}, {At(15, Wednesday, 7, 39, 55), 0}}},
        {"due exactly 10 minutes ago",
         {"07/30/0/-1/0//m/wake.mp3"},
         {{At(15, Wednesday, 7, 29, 59), -1}, {At(15, Wednesday, 7, 40, 0), 0}}},
        {"asleep 11 minutes: due 10:55 ago",
         {"07/30/0/-1/0//m/wake.mp3"},
         {{At(15, Wednesday, 7, 29, 55), -1}, {At(15, Wednesday, 7, 40, 55), -1}}},
        {"due 10 minutes and a second ago",
         {"07/30/0/-1/0//m/wake.mp3"},
         {{At(15, Wednesday, 7, 29, 59), -1}, {At(15, Wednesday, 7, 40, 1), -1}}},
        {"two alarms in the gap: the later one, whatever the list order",
         {"07/33/0/-1/0//m/other.mp3", "07/30/0/-1/0//m/wake.mp3"},
         {{At(15, Wednesday, 7, 29, 50), -1}, {At(15, Wednesday, 7, 36, 0), 0}}},
        {"two alarms in the gap, the later one with a file that is gone",
         {"07/30/0/-1/0//m/wake.mp3", "07/33/0/-1/0//m/gone.mp3"},
         {{At(15, Wednesday, 7, 29, 50), -1}, {At(15, Wednesday, 7, 36, 0), 0}}},
        {"one in the gap too old, one within",
         {"07/35/0/-1/0//m/other.mp3", "07/28/0/-1/0//m/wake.mp3"},
         {{At(15, Wednesday, 7, 20, 0), -1}, {At(15, Wednesday, 7, 39, 0), 0}}},
        {"one in the gap and one due now: the one due now",
         {"07/36/0/-1/0//m/other.mp3", "07/30/0/-1/0//m/wake.mp3"},
         {{At(15, Wednesday, 7, 29, 50), -1}, {At(15, Wednesday, 7, 36, 0), 0}}},
        {"asleep across midnight: a weekly alarm for the day before",
         {"11/58/1/2/1//m/night.mp3"},
         {{At(14, Tuesday, 23, 57, 50), -1}, {At(15, Wednesday, 0, 3, 0), 0}}},
        {"asleep across midnight: a weekly alarm for the day after is not due",
         {"11/58/1/3/1//m/night.mp3"},
         {{At(14, Tuesday, 23, 57, 50), -1}, {At(15, Wednesday, 0, 3, 0), -1}}},
        {"busy on waking: passed over for good",
         {"07/30/0/-1/0//m/wake.mp3"},
         {{At(15, Wednesday, 7, 29, 55), -1},
          {At(15, Wednesday, 7, 32, 0), -1, true},
          {At(15, Wednesday, 7, 32, 5), -1}}},
        {"the first tick knows no missed minutes",
         {"07/30/0/-1/0//m/wake.mp3"},
         {{At(15, Wednesday, 7, 32, 0), -1}}},
        {"a tick in each minute misses nothing and repeats nothing",
         {"07/30/0/-1/0//m/wake.mp3"},
         {{At(15, Wednesday, 7, 29, 59), -1},
          {At(15, Wednesday, 7, 30, 58), 0},
          {At(15, Wednesday, 7, 31, 3), -1}}},
        {"set back across the due minute after it fired",
         {"07/30/0/-1/0//m/wake.mp3"},
         {{At(15, Wednesday, 7, 30, 2), 0},
          {At(15, Wednesday, 7, 31, 0), -1},
          {At(15, Wednesday, 7, 29, 30), -1},
          {At(15, Wednesday, 7, 30, 0), -1},
          {At(15, Wednesday, 7, 30, 5), -1},
          {At(15, Wednesday, 7, 31, 0), -1}}},
        {"set back an hour, then the clock runs through the due minute again",
         {"07/30/0/-1/0//m/wake.mp3"},
         {{At(15, Wednesday, 7, 30, 2), 0},
          {At(15, Wednesday, 6, 45, 0), -1},
          {At(15, Wednesday, 7, 30, 0), -1}}},
        {"set back after it was passed over while busy",
         {"07/30/0/-1/0//m/wake.mp3"},
         {{At(15, Wednesday, 7, 30, 2), -1, true},
          {At(15, Wednesday, 7, 29, 0), -1},
          {At(15, Wednesday, 7, 30, 1), -1}}},
        {"set back, then asleep across the due minute",
         {"07/30/0/-1/0//m/wake.mp3"},
         {{At(15, Wednesday, 7, 30, 2), 0},
          {At(15, Wednesday, 7, 29, 0), -1},
          {At(15, Wednesday, 7, 34, 0), -1}}},
        {"set back before the due minute it never reached",
         {"07/30/0/-1/0//m/wake.mp3"},
         {{At(15, Wednesday, 7, 29, 50), -1},
          {At(15, Wednesday, 7, 20, 0), -1},
          {At(15, Wednesday, 7, 30, 0), 0}}},
        {"a wrong clock two days ahead put right: fires afresh",
         {"07/30/0/-1/0//m/wake.mp3"},
         {{At(17, Friday, 7, 30, 0), 0},
          {At(15, Wednesday, 7, 29, 58), -1},
          {At(15, Wednesday, 7, 30, 3), 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // One scheduler serves all steps of a case but no other case, because the earlier ticks
        // decide what counts as missed or already handled.
        AlarmScheduler fresh([this](const std::string& path) { return Existing.count(path) == 1; });
        for (size_t i = 0; i < c.Steps.size(); ++i) {
            const Step& step = c.Steps[i];
            const AlarmTick tick = fresh.CheckAlarm(c.Entries, step.Now, step.Busy);
            // An EXPECT lets the remaining steps run after a mismatch, and the step number tells
            // which tick of the case went wrong.
            EXPECT_EQ(tick.Start ? tick.Start->Entry : -1, step.Started) << "step " << i;
        }
    }
}

TEST_F(AlarmSchedulerTest, AlarmsMissedInAGapAreDueInTheOrderOfTheirTimesAndSpent) {
    // The list runs against the clock, latest time first, so an answer in list order cannot pass
    // for one in time order.
    Entries = {"07/38/0/-1/0//m/night.mp3", "07/33/0/-1/0//m/other.mp3", "07/31/0/-1/0//m/wake.mp3",
               "07/25/0/-1/0//m/LOUD.MP3"};
    // This tick comes just before 7:25, which puts all four alarms inside the gap. At 7:38:30 the
    // 7:25 alarm is 13 and a half minutes old and drops out by age alone; the others are at most 7
    // and a half.
    EXPECT_EQ(Started(At(15, Wednesday, 7, 24, 58)), -1);
    const AlarmTick tick = Tick(At(15, Wednesday, 7, 38, 30));
    std::vector<int> due;
    for (const DueAlarm& d : tick.Due)
        due.push_back(d.Entry);
    EXPECT_EQ(due, (std::vector<int>{2, 1, 0})) << "7:25 is older than ten minutes";
    ASSERT_TRUE(tick.Start.has_value());
    // The start goes to the last of Due, here the 7:38 alarm at index 0.
    EXPECT_EQ(tick.Start->Entry, 0);
    // Asleep again right away: what the first waking handled stays handled.
    EXPECT_TRUE(Tick(At(15, Wednesday, 7, 40, 0)).Due.empty());
}

TEST_F(AlarmSchedulerTest, MinutesWithAlarmsSwitchedOffAreNotMissedMinutes) {
    Entries = {"07/30/0/-1/0//m/wake.mp3"};
    Scheduler.SetAlarmsEnabled(true);
    EXPECT_EQ(Started(At(15, Wednesday, 7, 29, 0)), -1);
    // Switching off and on must drop the memory of the 7:29 tick. Otherwise the tick at 7:33 would
    // see a gap with a 7:30 alarm only three minutes old and start it.
    Scheduler.SetAlarmsEnabled(false);
    Scheduler.SetAlarmsEnabled(true);
    EXPECT_EQ(Started(At(15, Wednesday, 7, 33, 0)), -1);
    // Switched on again without being off: the timer ran all along, so a gap is a gap.
    Scheduler.SetAlarmsEnabled(true);
    EXPECT_EQ(Started(At(16, Thursday, 7, 29, 0)), -1);
    // This call changes nothing, as alarms are already on. If it cleared the last tick as a real
    // switch does, the 7:30 alarm would be lost at 7:33.
    Scheduler.SetAlarmsEnabled(true);
    EXPECT_EQ(Started(At(16, Thursday, 7, 33, 0)), 0);
}
