/*
 * Carries an alarm between the editor's fields, its stored text and the words of the list, and
 * tells when it is due and what it plays. BuildAlarm expects fields that ValidateAlarmFields has
 * passed; AlarmText then writes the text that ParseAlarm reads back. A parsed alarm goes to
 * AlarmFallsDue and ActionForFile. Nothing is kept between calls.
 */
#include "alarms/Alarm.h"

#include <cstdio>
#include <limits>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The number of `width` digits at `at`, or -1.
int Digits(std::string_view text, size_t at, size_t width) {
    // Text that ends too soon gives -1 just as a non-digit does, so ParseAlarm can read fields
    // before it knows the length; its range checks turn the -1 away.
    if (at + width > text.size())
        return -1;
    int value = 0;
    for (size_t i = at; i < at + width; ++i) {
        if (!IsDigit(text[i]))
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

bool SlashAt(std::string_view text, size_t at) {
    return at < text.size() && text[at] == '/';
}

std::string Printed(const char* format, auto... values) {
    char buffer[96];
    const int length = std::snprintf(buffer, sizeof buffer, format, values...);
    // The length is used as snprintf reports it, so the output must stay below 96 characters. The
    // longest use, five ints of up to 11 characters and five slashes, comes to 60.
    return std::string(buffer, size_t(length < 0 ? 0 : length));
}

} // namespace

std::string AlarmText(const Alarm& alarm) {
    return Printed("%02d/%02d/%d/%d/%d/", alarm.Hour, alarm.Minute, alarm.AmPm, alarm.Day, alarm.Frequency) +
           alarm.File;
}

std::optional<Alarm> ParseAlarm(std::string_view text) {
    Alarm alarm;
    alarm.Hour = Digits(text, 0, 2);
    alarm.Minute = Digits(text, 3, 2);
    alarm.AmPm = Digits(text, 6, 1);
    if (alarm.Hour < 1 || alarm.Hour > 12 || alarm.Minute < 0 || alarm.Minute > 59 || alarm.AmPm < 0 ||
        alarm.AmPm > 1 || !SlashAt(text, 2) || !SlashAt(text, 5) || !SlashAt(text, 7))
        return std::nullopt;
    size_t at = 8;
    // The slash found at position 7 proves at least 8 characters, so substr cannot throw. "-1" is
    // tried first because the one-digit read below would refuse the minus.
    if (text.substr(at, 2) == "-1") {
        alarm.Day = -1;
        at += 2;
    } else {
        alarm.Day = Digits(text, at, 1);
        if (alarm.Day < 0 || alarm.Day > 6)
            return std::nullopt;
        at += 1;
    }
    if (!SlashAt(text, at))
        return std::nullopt;
    alarm.Frequency = Digits(text, at + 1, 1);
    if (alarm.Frequency < 0 || alarm.Frequency > 1 || !SlashAt(text, at + 2))
        return std::nullopt;
    // The slash at at + 2 keeps this start within the text; an empty file still parses.
    alarm.File = std::string(text.substr(at + 3));
    return alarm;
}

std::string AlarmListLine(const Alarm& alarm, AlarmLine form) {
    const std::string amPm = Localized("Alarms", AmPmNames[size_t(alarm.AmPm == 1)]);
    const std::string frequency = Localized("Alarms", FrequencyNames[size_t(alarm.Frequency == Weekly)]);
    const std::string time = Printed("%d:%02d", alarm.Hour, alarm.Minute);
    // The day alone picks the form, so a daily alarm that carries a day shows it too. The check
    // also keeps the DayNames index in range.
    if (alarm.Day < 0 || alarm.Day > 6)
        return Substitute(Localized("Alarms", "%1 %2, %3"), {time, amPm, frequency});
    // The list as it opens names the day in the plural ("Wednesdays").
    const std::string day = Localized("Alarms", DayNames[size_t(alarm.Day)]);
    return Substitute(form == AlarmLine::Loaded ? Localized("Alarms", "%1 %2, %3s, %4")
                                                : Localized("Alarms", "%1 %2, %3, %4"),
                      {time, amPm, day, frequency});
}

int Hour24(const Alarm& alarm) {
    // 12 becomes 0 before the PM half is added: 12 PM gives 0 + 12 = 12, 7 PM gives 19.
    const int hour = alarm.Hour == 12 ? 0 : alarm.Hour;
    return alarm.AmPm == 1 ? hour + 12 : hour;
}

bool AlarmFallsDue(const Alarm& alarm, const LocalDateTime& now) {
    if (alarm.Frequency == Weekly && alarm.Day != now.DayOfWeek)
        return false;
    return Hour24(alarm) == now.Hour && alarm.Minute == now.Minute;
}

AlarmAction ActionForFile(std::string_view file) {
    // Shorter names would make the subtraction below wrap around.
    if (file.size() < 3)
        return AlarmAction::Nothing;
    const std::string_view ending = file.substr(file.size() - 3);
    if (ending == "mp3" || ending == "MP3")
        return AlarmAction::PlayFile;
    if (ending == "m3u" || ending == "M3U")
        return AlarmAction::PlayPlaylist;
    return AlarmAction::Nothing;
}

ProposedTime ProposeAlarmTime(const LocalDateTime& now) {
    const int hour = now.Hour % 12;
    return {hour == 0 ? 12 : hour, now.Minute, now.Hour >= 12 ? 1 : 0};
}

long BoxNumber(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return 0;
    constexpr long Limit = std::numeric_limits<int>::max();
    long value = 0;
    for (const char c : text) {
        // One stray character makes the whole text 0, so "12a" is not read as 12.
        if (!IsDigit(c))
            return 0;
        if (value < Limit)
            value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

std::optional<std::string> ValidateAlarmFields(const AlarmFields& fields) {
    const long hour = BoxNumber(fields.HourText);
    if (hour < 1 || hour > 12)
        return InvalidHourText;
    // An empty minute box reads as 0 and passes; an empty hour box fails, being below 1.
    const long minute = BoxNumber(fields.MinuteText);
    if (minute < 0 || minute > 59)
        return InvalidMinuteText;
    if (fields.File.empty())
        return InvalidFileText;
    return std::nullopt;
}

Alarm BuildAlarm(const AlarmFields& fields) {
    Alarm alarm;
    alarm.Hour = int(BoxNumber(fields.HourText));
    alarm.Minute = int(BoxNumber(fields.MinuteText));
    alarm.AmPm = fields.AmPm == 1 ? 1 : 0;
    alarm.Frequency = fields.Frequency == Weekly ? Weekly : Daily;
    // A weekly alarm with no day selected keeps -1, which ParseAlarm accepts.
    alarm.Day = alarm.Frequency == Weekly ? fields.SelectedDay : -1;
    alarm.File = fields.File;
    return alarm;
}
