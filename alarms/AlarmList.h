// The stored alarms as the editor changes them: the values "Alarm 1" .. "Alarm N" of the alarm key,
// numbered without gaps, value k holding the alarm on line k of the editor's list.
#pragma once

#include "base/Localized.h"

#include <string>
#include <vector>

// The alarm key of the settings, positioned by the caller.
class AlarmStore {
public:
    virtual ~AlarmStore() = default;
    virtual int CountValues() = 0;
    // Empty when the value is absent.
    virtual std::string ReadText(const std::string& name) = 0;
    virtual void WriteText(const std::string& name, const std::string& text) = 0;
    virtual bool RemoveValue(const std::string& name) = 0;
};

// "Alarm %d".
std::string AlarmValueName(int number);

// One line per stored value, in the Loaded form; a value that does not parse shows as stored, so
// that it can still be chosen and deleted.
std::vector<std::string> LoadAlarmLines(AlarmStore& store);
// The texts of values 1 .. N, at most MaxAlarms of them (the room of AlarmEntries).
std::vector<std::string> ReadAlarmEntries(AlarmStore& store);

enum class AddOutcome { Added, Duplicate, Full };
inline constexpr const char* AlarmExistsText = TUNARIA_TR("Alarms", "Alarm already exists!");
inline constexpr const char* AlarmsFullText =
    TUNARIA_TR("Alarms", "There is room for 100 alarms. Delete an alarm before adding another.");

// Stores the text as value N+1 unless a stored value equals it exactly or all the room is taken.
AddOutcome AddAlarm(AlarmStore& store, const std::string& text);
// Replaces value line+1 (line counted from 0); no duplicate check.
void UpdateAlarm(AlarmStore& store, int line, const std::string& text);
// Moves every later value up by one and removes the last, keeping the numbers without gaps.
void DeleteAlarm(AlarmStore& store, int line);
