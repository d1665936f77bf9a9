// The alarm list the program runs on, and which alarms start at a tick of the alarm timer. Each alarm fires
// at most once each time it falls due: the scheduler remembers the due times it has handled, so a file
// that ends, or is stopped, within its alarm's minute is not started again, an alarm that fell due while
// the player was busy is passed over for good, and a clock set back does not bring a due time round again.
// Minutes the timer never saw (the machine slept, the process was stopped) are looked at on the next
// tick: an alarm due in them that is at most LateAlarmSeconds old still fires.
#pragma once

#include "alarms/Alarm.h"
#include "clock/Clock.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

// How old a due time missed without a tick may be and still fire.
inline constexpr int LateAlarmSeconds = 10 * 60;

struct DueAlarm {
    int Entry; // its place in the alarm list, from 0
    Alarm Parsed;
    AlarmAction Action;
};

struct AlarmTick {
    // The alarms that fell due at this tick, or in the minutes without a tick before it, and were not
    // handled before: by due time, then in list order. While the player is busy they are passed over.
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
    // Whether the user has alarms on; the alarm timer runs only while they are. The minutes while
    // they are off are not missed minutes: nothing of them fires when they are switched on again.
    bool AlarmsEnabled() const { return enabled_; }
    void SetAlarmsEnabled(bool enabled);

    // Checks the alarm list; `busy` is true while a track plays or pauses.
    AlarmTick CheckAlarm(const LocalDateTime& now, bool busy) { return CheckAlarm(entries_, now, busy); }
    // Entries that do not parse are passed over; the ones after them are still checked.
    AlarmTick CheckAlarm(std::span<const std::string> entries, const LocalDateTime& now, bool busy);

private:
    struct Handled {
        std::string Text;
        int64_t Minute; // the due time, in minutes of the local calendar
    };

    bool WasHandled(const std::string& text, int64_t minute) const;

    FileCheck fileExists_;
    std::vector<std::string> entries_;
    bool enabled_ = false;
    std::optional<int64_t> lastCheck_; // seconds of the local calendar
    std::vector<Handled> handled_;     // due times within a day of the last check
};
