// One alarm and its text. The text is "%02d/%02d/%d/%d/%d/%s": the hour on the 12-hour clock, the
// minute, AM/PM, the day (-1 for none), the frequency and the file, which runs to the end of the
// text. The editor writes it and the scheduler reads it; both go through these functions.
#pragma once

#include "base/Localized.h"
#include "clock/Clock.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

// The main window's AlarmEntries hold this many texts.
inline constexpr int MaxAlarms = 100;

struct Alarm {
    int Hour = 12;     // 1 .. 12
    int Minute = 0;    // 0 .. 59
    int AmPm = 0;      // 0 AM, 1 PM
    int Day = -1;      // 0 Sunday .. 6 Saturday; -1 for none
    int Frequency = 0; // 0 Daily, 1 Weekly
    std::string File;  // spaces and "/" included

    bool operator==(const Alarm&) const = default;
};

// The editor's lists; a window shows each in the chosen language (context "Alarms").
inline constexpr std::array<const char*, 2> AmPmNames = {TUNARIA_TR("Alarms", "AM"),
                                                         TUNARIA_TR("Alarms", "PM")};
inline constexpr std::array<const char*, 7> DayNames = {
    TUNARIA_TR("Alarms", "Sunday"),    TUNARIA_TR("Alarms", "Monday"),   TUNARIA_TR("Alarms", "Tuesday"),
    TUNARIA_TR("Alarms", "Wednesday"), TUNARIA_TR("Alarms", "Thursday"), TUNARIA_TR("Alarms", "Friday"),
    TUNARIA_TR("Alarms", "Saturday")};
inline constexpr std::array<const char*, 2> FrequencyNames = {TUNARIA_TR("Alarms", "Daily"),
                                                              TUNARIA_TR("Alarms", "Weekly")};
inline constexpr int Daily = 0;
inline constexpr int Weekly = 1;

std::string AlarmText(const Alarm& alarm);

// Reads a text as AlarmText writes it and nothing else: two-digit hour 01..12 and minute 00..59,
// one digit for AM/PM (0, 1), the day (-1 or 0..6) and the frequency (0, 1), each followed by "/";
// the file is the rest, from position 12 (13 when the day is -1). Anything else gives nothing.
std::optional<Alarm> ParseAlarm(std::string_view text);

// The list lines: the editor's list shows the Loaded form when it opens ("7:30 PM, Wednesdays,
// Weekly") and the Edited form for a line just added or changed ("7:30 PM, Wednesday, Weekly").
// Without a day both read "7:30 PM, Weekly".
enum class AlarmLine { Loaded, Edited };
std::string AlarmListLine(const Alarm& alarm, AlarmLine form);

// The hour on the 24-hour clock: 12 AM is 0, 12 PM is 12.
int Hour24(const Alarm& alarm);
// Whether the alarm falls due in the minute of `now`. A weekly alarm without a day never does.
bool AlarmFallsDue(const Alarm& alarm, const LocalDateTime& now);

// What an alarm does, from the last three characters of its file: "mp3" or "MP3" plays the file,
// "m3u" or "M3U" plays the playlist; any other spelling does nothing.
enum class AlarmAction { Nothing, PlayFile, PlayPlaylist };
AlarmAction ActionForFile(std::string_view file);

// The time the editor proposes: `now` on the 12-hour clock.
struct ProposedTime {
    int Hour;   // 1 .. 12
    int Minute; // 0 .. 59
    int AmPm;   // 0 AM, 1 PM
};
ProposedTime ProposeAlarmTime(const LocalDateTime& now);

// The editor's fields as the user left them.
struct AlarmFields {
    std::string HourText, MinuteText;
    int AmPm = 0;
    int SelectedDay = -1; // -1 when no day is selected
    int Frequency = Daily;
    std::string File;
};

inline constexpr const char* InvalidHourText = TUNARIA_TR("Alarms", "Invalid Hour Value!");
inline constexpr const char* InvalidMinuteText = TUNARIA_TR("Alarms", "Invalid Minute Value!");
inline constexpr const char* InvalidFileText = TUNARIA_TR("Alarms", "Invalid File Name!");

// A number box read as a decimal number: an optional sign and digits, saturating far beyond any
// valid value; empty or other text reads as 0.
long BoxNumber(std::string_view text);
// The first message the fields fail with (hour, minute, file, in that order), or none.
std::optional<std::string> ValidateAlarmFields(const AlarmFields& fields);
// The alarm of validated fields. The day counts only for a weekly alarm.
Alarm BuildAlarm(const AlarmFields& fields);
