// The alarm list the program runs on, and which alarms start at a tick of the alarm timer. Each alarm fires
// at most once each time it falls due: the scheduler remembers the alarms it has handled in the current
// minute, so a file that ends, or is stopped, within its alarm's minute is not started again, and an alarm
// that fell due while the player was busy is passed over for good.
#pragma once

#include "alarms/Alarm.h"
#include "clock/Clock.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct DueAlarm {
    int Entry; // its place in the alarm list, from 0
    Alarm Parsed;
    AlarmAction Action;
};

struct AlarmTick {
    // The alarms that fell due at this tick and were not handled before in this minute, in list
    // order; while the player is busy they are passed over.
    std::vector<DueAlarm> Due;
    // The one to start: the last of them that has something to play and whose file exists. (Each
    // start replaces the player of the one before, so only the last would be heard.)
    std::optional<DueAlarm> Start;
};

class AlarmScheduler {
public:
    using FileCheck = std::function<bool(const std::string& path)>;

    // `fileExists` tells whether an alarm's file is still there; without it every file counts as there.
    explicit AlarmScheduler(FileCheck fileExists);

    // The stored alarms, in list order; entries past MaxAlarms are dropped.
    void SetAlarmEntries(const std::vector<std::string>& entries);
    const std::vector<std::string>& AlarmEntries() const { return entries_; }
    int AlarmCount() const { return int(entries_.size()); }
    // Whether the user has alarms on; the alarm timer runs only while they are.
    bool AlarmsEnabled() const { return enabled_; }
    void SetAlarmsEnabled(bool enabled) { enabled_ = enabled; }

    // Checks the alarm list; `busy` is true while a track plays or pauses.
    AlarmTick CheckAlarm(const LocalDateTime& now, bool busy) { return CheckAlarm(entries_, now, busy); }
    // Entries that do not parse are passed over; the ones after them are still checked.
    AlarmTick CheckAlarm(std::span<const std::string> entries, const LocalDateTime& now, bool busy);

private:
    struct MinuteOfDay {
        int Year, Month, Day, Hour, Minute;
        bool operator==(const MinuteOfDay&) const = default;
    };

    FileCheck fileExists_;
    std::vector<std::string> entries_;
    bool enabled_ = false;
    std::optional<MinuteOfDay> minute_;
    std::vector<std::string> handled_; // texts of the alarms handled in minute_
};
