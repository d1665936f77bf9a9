// Feeds arbitrary bytes to the alarm text reader: a text it accepts has every field in range, is
// exactly what writing the alarm gives back, and makes list lines and a due check without trouble.
#include "alarms/Alarm.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<Alarm> alarm = ParseAlarm(text);
    if (!alarm)
        return 0;
    if (alarm->Hour < 1 || alarm->Hour > 12 || alarm->Minute < 0 || alarm->Minute > 59 || alarm->AmPm < 0 ||
        alarm->AmPm > 1 || alarm->Day < -1 || alarm->Day > 6 || alarm->Frequency < 0 || alarm->Frequency > 1)
        __builtin_trap();
    if (AlarmText(*alarm) != text)
        __builtin_trap();
    if (alarm->File != text.substr(alarm->Day < 0 ? 13 : 12))
        __builtin_trap();
    const int hour = Hour24(*alarm);
    if (hour < 0 || hour > 23)
        __builtin_trap();
    if (AlarmListLine(*alarm, AlarmLine::Loaded).empty() || AlarmListLine(*alarm, AlarmLine::Edited).empty())
        __builtin_trap();
    LocalDateTime now;
    now.Hour = hour;
    now.Minute = alarm->Minute;
    now.DayOfWeek = alarm->Day < 0 ? 0 : alarm->Day;
    if (alarm->Frequency == Daily && !AlarmFallsDue(*alarm, now))
        __builtin_trap();
    (void)ActionForFile(alarm->File);
    return 0;
}
