#include "alarms/AlarmScheduler.h"

#include <algorithm>
#include <utility>

AlarmScheduler::AlarmScheduler(FileCheck fileExists) : fileExists_(std::move(fileExists)) {}

void AlarmScheduler::SetAlarmEntries(const std::vector<std::string>& entries) {
    entries_.assign(entries.begin(), entries.begin() + std::min<size_t>(entries.size(), MaxAlarms));
}

AlarmTick AlarmScheduler::CheckAlarm(std::span<const std::string> entries, const LocalDateTime& now,
                                     bool busy) {
    const MinuteOfDay minute{now.Year, now.Month, now.Day, now.Hour, now.Minute};
    if (minute_ != minute) {
        minute_ = minute;
        handled_.clear();
    }

    AlarmTick tick;
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string& text = entries[i];
        const std::optional<Alarm> alarm = ParseAlarm(text);
        if (!alarm || !AlarmFallsDue(*alarm, now))
            continue;
        if (std::find(handled_.begin(), handled_.end(), text) != handled_.end())
            continue;
        handled_.push_back(text);
        tick.Due.push_back({int(i), *alarm, ActionForFile(alarm->File)});
    }
    if (busy)
        return tick;
    for (auto due = tick.Due.rbegin(); due != tick.Due.rend(); ++due) {
        if (due->Action != AlarmAction::Nothing && (!fileExists_ || fileExists_(due->Parsed.File))) {
            tick.Start = *due;
            break;
        }
    }
    return tick;
}
