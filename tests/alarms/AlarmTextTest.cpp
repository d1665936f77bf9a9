// The alarm text both sides share: writing, strict reading, the list lines, the proposed time, the
// editor's validation, and when an alarm falls due.
#include "alarms/Alarm.h"

#include <gtest/gtest.h>

namespace {

// The date stays fixed while the weekday varies alone, which is enough here because these tests
// depend on the weekday and the time and not on the date.
LocalDateTime At(int dayOfWeek, int hour, int minute) {
    return {.Year = 2024, .Month = 5, .Day = 15, .DayOfWeek = dayOfWeek, .Hour = hour, .Minute = minute};
}

// Sunday is 0, a valid day, so "no day" has to be -1; a test for zero would lose the Sunday
// alarms.
constexpr int Sunday = 0, Tuesday = 2, Wednesday = 3, Thursday = 4;

} // namespace

TEST(AlarmText, IsWrittenWithFixedWidthsAndReadBackWhole) {
    // The path comes to 624 characters, with a space in it, so that any fixed buffer or length
    // limit on the way out or back would show as a cut path.
    const std::string longPath =
        "/music/" + std::string(300, 'a') + "/deep folder/" + std::string(300, 'b') + ".mp3";
    struct Case {
        // The values stand in the order of the text: hour, minute, AM or PM, day, frequency, file.
        // The cases include an empty file and one with spaces at both ends, which must come back
        // unchanged.
        Alarm Written;
        std::string Text;
    } cases[] = {
        {{7, 30, 0, -1, Daily, "/home/me/My Music/wake up.mp3"},
         "07/30/0/-1/0//home/me/My Music/wake up.mp3"},
        {{7, 30, 1, Wednesday, Weekly, "/a/b c/d.mp3"}, "07/30/1/3/1//a/b c/d.mp3"},
        {{12, 5, 0, -1, Weekly, "x.m3u"}, "12/05/0/-1/1/x.m3u"},
        {{1, 0, 1, Sunday, Weekly, " leading and trailing "}, "01/00/1/0/1/ leading and trailing "},
        {{11, 59, 1, -1, Daily, ""}, "11/59/1/-1/0/"},
        {{9, 9, 0, -1, Daily, longPath}, "09/09/0/-1/0/" + longPath},
    };
    for (const Case& c : cases) {
        // Only the first 40 characters go into the trace, or the long path would swamp the failure
        // message.
        SCOPED_TRACE(c.Text.substr(0, 40));
        EXPECT_EQ(AlarmText(c.Written), c.Text);
        const std::optional<Alarm> read = ParseAlarm(c.Text);
        // The comparison below dereferences the result, so a refused text has to end the test
        // here.
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, c.Written);
    }
}

TEST(AlarmText, AnythingButTheWrittenShapeDoesNotParse) {
    // Reading is stricter than the usual number conversions, which skip white space and accept a
    // sign: " 7" and "+7" would both pass as 7 there. The digits and separators must stand exactly
    // as AlarmText writes them.
    const char* refused[] = {
        "",
        "07/30/0/-1/0",   // no "/" before the file
        "7/30/0/-1/0/x",  // one-digit hour
        "07/3/0/-1/0/x",  // one-digit minute
        "00/30/0/-1/0/x", // hour 0
        "13/30/0/-1/0/x", // hour 13
        "07/60/0/-1/0/x", // minute 60
        "07/30/2/-1/0/x", // neither AM nor PM
        "07/30/0/7/1/x",  // no such day
        "07/30/0/-2/1/x", // no such day
        "07/30/0/10/1/x", // two-digit day
        "07/30/0/-1/2/x", // no such frequency
        "07:30/0/-1/0/x", // wrong separator
        "07/3a/0/-1/0/x", // not a number
        " 7/30/0/-1/0/x", // white space in a number
        "+7/30/0/-1/0/x", // a sign
        "07/30/0/-1/0x",  // no "/" after the frequency
        "07/30/0/3/10/x", // two-digit frequency
        "hello world",
    };
    for (const char* text : refused)
        EXPECT_FALSE(ParseAlarm(text).has_value()) << '"' << text << '"';
}

TEST(AlarmText, TheFileStartsAfterTheFrequencyWhateverItHolds) {
    // The day takes one character or two ("3" or "-1"), so the file has no fixed position and must
    // be found from the separator after the frequency. From there on the text is taken whole:
    // later slashes are part of the path, and spaces are not trimmed.
    EXPECT_EQ(ParseAlarm("07/30/0/3/1/abc")->File, "abc");  // from position 12
    EXPECT_EQ(ParseAlarm("07/30/0/-1/0/abc")->File, "abc"); // from position 13
    EXPECT_EQ(ParseAlarm("07/30/0/-1/0/a/b/c")->File, "a/b/c");
    EXPECT_EQ(ParseAlarm("07/30/0/-1/0/  two  spaces  ")->File, "  two  spaces  ");
    // An empty file is a readable alarm. It is refused in the editor's validation, not by the
    // parser.
    EXPECT_EQ(ParseAlarm("07/30/0/-1/0/")->File, "");
}

TEST(AlarmText, ListLinesNameTheDayOnlyWhenThereIsOne) {
    // The two forms differ only in the day: Loaded has the plural "Wednesdays", Edited the
    // singular. A weekly alarm without a day leaves the day out and does not print an empty place.
    // The hour loses its leading zero while the minute keeps both digits, as in "9:00 AM".
    struct Case {
        const char* Text;
        const char* Loaded;
        const char* Edited;
    } cases[] = {
        {"07/30/0/-1/0/f.mp3", "7:30 AM, Daily", "7:30 AM, Daily"},
        {"07/30/1/3/1/f.mp3", "7:30 PM, Wednesdays, Weekly", "7:30 PM, Wednesday, Weekly"},
        {"07/30/1/-1/1/f.mp3", "7:30 PM, Weekly", "7:30 PM, Weekly"},
        {"12/05/0/-1/0/f.mp3", "12:05 AM, Daily", "12:05 AM, Daily"},
        {"09/00/0/0/1/f.mp3", "9:00 AM, Sundays, Weekly", "9:00 AM, Sunday, Weekly"},
        {"10/45/1/6/1/f.mp3", "10:45 PM, Saturdays, Weekly", "10:45 PM, Saturday, Weekly"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        const Alarm alarm = *ParseAlarm(c.Text);
        EXPECT_EQ(AlarmListLine(alarm, AlarmLine::Loaded), c.Loaded);
        EXPECT_EQ(AlarmListLine(alarm, AlarmLine::Edited), c.Edited);
    }
}

TEST(AlarmText, TheProposedTimeIsTheLocalTimeOnTheTwelveHourClock) {
    // Hour 0 becomes 12 AM and hour 12 stays 12 but PM; from 13 on, 12 is taken off, so 17:40
    // gives 5:40 PM. AmPm is 0 for AM and 1 for PM, as in the alarm text.
    struct Case {
        int Hour, Minute;
        ProposedTime Proposed;
    } cases[] = {
        {12, 5, {12, 5, 1}},   {0, 5, {12, 5, 0}}, {17, 40, {5, 40, 1}},  {1, 0, {1, 0, 0}},
        {11, 59, {11, 59, 0}}, {13, 0, {1, 0, 1}}, {23, 59, {11, 59, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Hour) + ":" + std::to_string(c.Minute));
        const ProposedTime p = ProposeAlarmTime(At(Tuesday, c.Hour, c.Minute));
        EXPECT_EQ(p.Hour, c.Proposed.Hour);
        EXPECT_EQ(p.Minute, c.Proposed.Minute);
        EXPECT_EQ(p.AmPm, c.Proposed.AmPm);
    }
}

TEST(AlarmText, ValidationNamesTheFirstFieldThatFails) {
    // The fields are checked in the order hour, minute, file, and the first failure is the one
    // reported: "0", "60" and no file gives the hour message. Empty boxes differ, since 0 is a
    // valid minute but not a valid hour. Numbers too long for an integer must be refused and not
    // wrap into range.
    struct Case {
        const char *Hour, *Minute, *File;
        const char* Message; // nullptr: valid
    } cases[] = {
        {"7", "30", "/m/a.mp3", nullptr},
        {"12", "59", "/m/a.mp3", nullptr},
        {"1", "0", "/m/a.mp3", nullptr},
        {"07", "05", "/m/a.mp3", nullptr},
        {"7", "", "/m/a.mp3", nullptr}, // an empty minute is minute 00
        {"0", "30", "/m/a.mp3", InvalidHourText},
        {"13", "30", "/m/a.mp3", InvalidHourText},
        {"", "30", "/m/a.mp3", InvalidHourText}, // an empty hour is hour 0
        {"abc", "30", "/m/a.mp3", InvalidHourText},
        {"-7", "30", "/m/a.mp3", InvalidHourText},
        {"99999999999999999999", "30", "/m/a.mp3", InvalidHourText},
        {"7", "60", "/m/a.mp3", InvalidMinuteText},
        {"7", "-1", "/m/a.mp3", InvalidMinuteText},
        {"7", "99999999999999999999", "/m/a.mp3", InvalidMinuteText}, // never wraps to a valid minute
        {"7", "30", "", InvalidFileText},
        {"0", "60", "", InvalidHourText},
        {"7", "60", "", InvalidMinuteText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Hour) + ":" + c.Minute + " " + c.File);
        AlarmFields fields;
        fields.HourText = c.Hour;
        fields.MinuteText = c.Minute;
        fields.File = c.File;
        // Only the two texts and the file are set; the other fields keep their defaults, as none
        // of these cases depends on them.
        const std::optional<std::string> message = ValidateAlarmFields(fields);
        if (c.Message == nullptr)
            EXPECT_FALSE(message.has_value()) << *message;
        else
            EXPECT_EQ(message.value_or("valid"), c.Message);
    }
}

TEST(AlarmText, TheDayCountsOnlyForAWeeklyAlarm) {
    // A day left selected in the editor is dropped when the alarm is daily: Daily with Tuesday is
    // written with -1. A weekly alarm keeps what was selected, even if that is no day.
    struct Case {
        int Frequency, SelectedDay;
        const char* Text;
    } cases[] = {
        {Daily, -1, "07/30/0/-1/0//m/My Music/wake up.mp3"},
        {Daily, Tuesday, "07/30/0/-1/0//m/My Music/wake up.mp3"},
        {Weekly, Tuesday, "07/30/0/2/1//m/My Music/wake up.mp3"},
        {Weekly, -1, "07/30/0/-1/1//m/My Music/wake up.mp3"},
    };
    for (const Case& c : cases) {
        // The order is hour text, minute text, AM or PM, selected day, frequency, file. The hour
        // "7" is typed without a zero and comes out as "07".
        AlarmFields fields{"7", "30", 0, c.SelectedDay, c.Frequency, "/m/My Music/wake up.mp3"};
        EXPECT_EQ(AlarmText(BuildAlarm(fields)), c.Text);
    }
    // The empty minute that validation lets through is written as "00".
    EXPECT_EQ(AlarmText(BuildAlarm({"12", "", 1, -1, Daily, "f.mp3"})), "12/00/1/-1/0/f.mp3");
}

TEST(AlarmText, AnAlarmFallsDueInItsMinuteAndOnItsDay) {
    // For the comparison 12 counts as 0 before the afternoon adds its 12 hours: 12:15 AM is 0:15,
    // 12:15 PM is 12:15 and 11:59 PM is 23:59. The frequency decides whether the day is looked at,
    // because a text can hold a day for a daily alarm although BuildAlarm writes none.
    struct Case {
        const char* Text;
        LocalDateTime Now;
        bool Due;
    } cases[] = {
        {"07/30/0/-1/0/f.mp3", At(Tuesday, 7, 30), true},
        {"07/30/0/-1/0/f.mp3", At(Tuesday, 19, 30), false},
        {"07/30/0/-1/0/f.mp3", At(Tuesday, 7, 31), false},
        {"12/15/1/-1/0/f.mp3", At(Tuesday, 12, 15), true},
        {"12/15/1/-1/0/f.mp3", At(Tuesday, 0, 15), false},
        {"12/15/0/-1/0/f.mp3", At(Tuesday, 0, 15), true},
        {"12/15/0/-1/0/f.mp3", At(Tuesday, 12, 15), false},
        {"11/59/1/-1/0/f.mp3", At(Tuesday, 23, 59), true},
        {"07/30/1/3/1/f.mp3", At(Wednesday, 19, 30), true},
        {"07/30/1/3/1/f.mp3", At(Thursday, 19, 30), false},
        {"07/30/1/3/1/f.mp3", At(Wednesday, 7, 30), false},
        {"07/30/1/-1/1/f.mp3", At(Wednesday, 19, 30), false}, // weekly without a day: never
        {"07/30/1/3/0/f.mp3", At(Thursday, 19, 30), true},    // a daily alarm ignores a stored day
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Text) + " on day " + std::to_string(c.Now.DayOfWeek) + " at " +
                     std::to_string(c.Now.Hour) + ":" + std::to_string(c.Now.Minute));
        EXPECT_EQ(AlarmFallsDue(*ParseAlarm(c.Text), c.Now), c.Due);
    }
}

TEST(AlarmText, OnlyTwoSpellingsOfEachEndingDoAnything) {
    // The ending must be all lower or all upper case; mixed spellings do nothing. Only the last
    // three characters matter and no dot is asked for, so "mp3" alone counts as a file to play.
    // "p3" and the empty name are shorter than an ending and must be handled without reading
    // before their start.
    struct Case {
        const char* File;
        AlarmAction Action;
    } cases[] = {
        {"/m/a.mp3", AlarmAction::PlayFile},
        {"/m/a.MP3", AlarmAction::PlayFile},
        {"/m/a.Mp3", AlarmAction::Nothing},
        {"/m/a.mP3", AlarmAction::Nothing},
        {"/m/a.m3u", AlarmAction::PlayPlaylist},
        {"/m/a.M3U", AlarmAction::PlayPlaylist},
        {"/m/a.M3u", AlarmAction::Nothing},
        {"/m/a.pls", AlarmAction::Nothing},
        {"/m/a.mp3 ", AlarmAction::Nothing},
        {"mp3", AlarmAction::PlayFile},
        {"p3", AlarmAction::Nothing},
        {"", AlarmAction::Nothing},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ActionForFile(c.File), c.Action) << c.File;
}
