#include "alarms/AlarmList.h"

#include "alarms/Alarm.h"

#include <algorithm>

std::string AlarmValueName(int number) {
    return "Alarm " + std::to_string(number);
}

std::vector<std::string> LoadAlarmLines(AlarmStore& store) {
    std::vector<std::string> lines;
    const int count = store.CountValues();
    for (int k = 1; k <= count; ++k) {
        std::string text = store.ReadText(AlarmValueName(k));
        const std::optional<Alarm> alarm = ParseAlarm(text);
        // Skipping a value here would shift the later lines, and UpdateAlarm and DeleteAlarm would
        // then reach the wrong values.
        lines.push_back(alarm ? AlarmListLine(*alarm, AlarmLine::Loaded) : std::move(text));
    }
    return lines;
}

std::vector<std::string> ReadAlarmEntries(AlarmStore& store) {
    // Values beyond the room are left in the store, unread.
    const int count = std::clamp(store.CountValues(), 0, MaxAlarms);
    std::vector<std::string> entries;
    for (int k = 1; k <= count; ++k)
        entries.push_back(store.ReadText(AlarmValueName(k)));
    return entries;
}

AddOutcome AddAlarm(AlarmStore& store, const std::string& text) {
    const int count = store.CountValues();
    // Searched before the room is checked, so a duplicate in a full store reports Duplicate.
    for (int k = 1; k <= count; ++k)
        if (store.ReadText(AlarmValueName(k)) == text)
            return AddOutcome::Duplicate;
    if (count >= MaxAlarms)
        return AddOutcome::Full;
    store.WriteText(AlarmValueName(count + 1), text);
    return AddOutcome::Added;
}

void UpdateAlarm(AlarmStore& store, int line, const std::string& text) {
    if (line >= 0)
        store.WriteText(AlarmValueName(line + 1), text);
}

void DeleteAlarm(AlarmStore& store, int line) {
    const int count = store.CountValues();
    if (line < 0 || line >= count)
        return;
    for (int i = line; i <= count - 2; ++i)
        store.WriteText(AlarmValueName(i + 1), store.ReadText(AlarmValueName(i + 2)));
    store.RemoveValue(AlarmValueName(count));
}
