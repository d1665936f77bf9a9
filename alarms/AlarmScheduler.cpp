#include "alarms/AlarmScheduler.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace {

constexpr int64_t MinutesPerDay = 24 * 60;

int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

// Seconds of the local calendar: the local date and time counted from 1970-01-01 00:00, as if every
// day had 24 hours. Differences are what the wall clock shows, suspend and clock changes included.
int64_t LocalSeconds(const LocalDateTime& t) {
    using namespace std::chrono;
    const sys_days day{year{t.Year} / month{unsigned(t.Month)} / std::chrono::day{unsigned(t.Day)}};
    return (int64_t(day.time_since_epoch().count()) * MinutesPerDay + t.Hour * 60 + t.Minute) * 60 + t.Second;
}

// The local time `minute` (of the local calendar), its weekday counted from `now`'s.
LocalDateTime LocalAt(int64_t minute, const LocalDateTime& now, int64_t nowMinute) {
    using namespace std::chrono;
    const int64_t days = FloorDiv(minute, MinutesPerDay);
    const year_month_day date{sys_days{std::chrono::days{days}}};
    const int64_t dayShift = days - FloorDiv(nowMinute, MinutesPerDay);
    LocalDateTime at;
    at.Year = int(date.year());
    at.Month = int(unsigned(date.month()));
    at.Day = int(unsigned(date.day()));
    at.DayOfWeek = int(((now.DayOfWeek + dayShift) % 7 + 7) % 7);
    at.Hour = int(minute - days * MinutesPerDay) / 60;
    at.Minute = int(minute - days * MinutesPerDay) % 60;
    return at;
}

} // namespace

AlarmScheduler::AlarmScheduler(FileCheck fileExists) : fileExists_(std::move(fileExists)) {}

void AlarmScheduler::SetAlarmEntries(const std::vector<std::string>& entries) {
    entries_.assign(entries.begin(), entries.begin() + std::min<size_t>(entries.size(), MaxAlarms));
}

void AlarmScheduler::SetAlarmsEnabled(bool enabled) {
    if (!enabled)
        lastCheck_.reset();
    enabled_ = enabled;
}

bool AlarmScheduler::WasHandled(const std::string& text, int64_t minute) const {
    return std::any_of(handled_.begin(), handled_.end(),
                       [&](const Handled& h) { return h.Minute == minute && h.Text == text; });
}

AlarmTick AlarmScheduler::CheckAlarm(std::span<const std::string> entries, const LocalDateTime& now,
                                     bool busy) {
    const int64_t nowSeconds = LocalSeconds(now);
    const int64_t nowMinute = FloorDiv(nowSeconds, 60);
    // A clock set back by up to a day finds its due times here; one set back further is taken as a
    // wrong clock put right, and its alarms fire afresh.
    std::erase_if(handled_, [&](const Handled& h) {
        return h.Minute < nowMinute - MinutesPerDay || h.Minute > nowMinute + MinutesPerDay;
    });

    int64_t firstMinute = nowMinute;
    if (lastCheck_) {
        const int64_t lastMinute = FloorDiv(*lastCheck_, 60);
        const int64_t oldestLate = FloorDiv(nowSeconds - LateAlarmSeconds + 59, 60);
        if (lastMinute + 1 < nowMinute)
            firstMinute = std::max(lastMinute + 1, oldestLate);
    }
    lastCheck_ = nowSeconds;

    std::vector<std::optional<Alarm>> parsed;
    parsed.reserve(entries.size());
    for (const std::string& text : entries)
        parsed.push_back(ParseAlarm(text));

    AlarmTick tick;
    for (int64_t minute = firstMinute; minute <= nowMinute; ++minute) {
        const LocalDateTime at = minute == nowMinute ? now : LocalAt(minute, now, nowMinute);
        for (size_t i = 0; i < entries.size(); ++i) {
            if (!parsed[i] || !AlarmFallsDue(*parsed[i], at) || WasHandled(entries[i], minute))
                continue;
            handled_.push_back({entries[i], minute});
            tick.Due.push_back({int(i), *parsed[i], ActionForFile(parsed[i]->File)});
        }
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
