// The editor's rules on the stored values: appending without duplicates or overflow, changing,
// deleting with the later values moved up, and what the list and the main window read back.
#include "alarms/AlarmList.h"
#include "alarms/Alarm.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The alarm key: every value counts, whatever its name.
class FakeStore : public AlarmStore {
public:
    int CountValues() override { return int(Values.size()); }
    // An absent value reads as empty text; the empty entry expected for a gap in the numbering
    // rests on this.
    std::string ReadText(const std::string& name) override {
        const auto found = Values.find(name);
        return found == Values.end() ? std::string() : found->second;
    }
    void WriteText(const std::string& name, const std::string& text) override { Values[name] = text; }
    bool RemoveValue(const std::string& name) override { return Values.erase(name) == 1; }

    std::map<std::string, std::string> Values;
};

// Positions start at 0 and value names at 1, so the first text goes under "Alarm 1". Comparing a
// store's whole map with this one also shows a value left over or put under a wrong number.
std::map<std::string, std::string> Numbered(const std::vector<std::string>& texts) {
    std::map<std::string, std::string> values;
    for (size_t i = 0; i < texts.size(); ++i)
        values[AlarmValueName(int(i) + 1)] = texts[i];
    return values;
}

// Hour, minute, 0 for AM or 1 for PM, weekday (-1 for none) and 0 for daily or 1 for weekly, then
// the file. The double slash is the last separator followed by the path's own first slash.
const std::string Wake = "07/30/0/-1/0//m/My Music/wake up.mp3";
const std::string Wednesdays = "07/30/1/3/1//m/b.mp3";

} // namespace

TEST(AlarmList, AddingAppendsUnlessTheSameTextIsStored) {
    FakeStore store;
    EXPECT_EQ(AddAlarm(store, Wake), AddOutcome::Added);
    EXPECT_EQ(AddAlarm(store, Wednesdays), AddOutcome::Added);
    EXPECT_EQ(store.Values, Numbered({Wake, Wednesdays}));

    EXPECT_EQ(AddAlarm(store, Wednesdays), AddOutcome::Duplicate);
    EXPECT_EQ(store.Values, Numbered({Wake, Wednesdays})) << "nothing is stored";

    // Exactly the same text only: another file, or the same file spelled otherwise, is another alarm.
    EXPECT_EQ(AddAlarm(store, "07/30/1/3/1//m/c.mp3"), AddOutcome::Added);
    EXPECT_EQ(AddAlarm(store, "07/30/1/3/1//m/B.mp3"), AddOutcome::Added);
    EXPECT_EQ(store.Values.size(), 4u);
}

TEST(AlarmList, TheHundredAndFirstAlarmIsRefusedAndNothingStored) {
    FakeStore store;
    std::vector<std::string> texts;
    for (int i = 0; i < MaxAlarms; ++i) {
        // The path carries `i`, so no two texts are alike and none is refused as a duplicate. For
        // 75 the time is 4:15 PM: 1 + 75 % 12, 75 % 60 and 75 / 60.
        texts.push_back(
            AlarmText({1 + i % 12, i % 60, i / 60, -1, Daily, "/m/" + std::to_string(i) + ".mp3"}));
        ASSERT_EQ(AddAlarm(store, texts.back()), AddOutcome::Added) << i;
    }
    EXPECT_EQ(AddAlarm(store, Wake), AddOutcome::Full);
    // The store is full at this point, so the answer shows that the search for a duplicate comes
    // before the check for room.
    EXPECT_EQ(AddAlarm(store, texts[42]), AddOutcome::Duplicate); // the more telling reason
    EXPECT_EQ(store.Values, Numbered(texts));

    // Room again after a delete.
    DeleteAlarm(store, 0);
    // The delete moved the later values up and freed the last number, which the new alarm can
    // take.
    EXPECT_EQ(AddAlarm(store, Wake), AddOutcome::Added);
    EXPECT_EQ(store.Values.size(), size_t(MaxAlarms));
}

TEST(AlarmList, DeletingMovesTheLaterValuesUp) {
    struct Case {
        int Line;
        std::vector<std::string> Left;
    } cases[] = {
        {1, {"one", "three", "four"}},         {0, {"two", "three", "four"}},
        {3, {"one", "two", "three"}},          {4, {"one", "two", "three", "four"}}, // no such line: nothing
        {-1, {"one", "two", "three", "four"}}, // no line selected: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line);
        FakeStore store;
        store.Values = Numbered({"one", "two", "three", "four"});
        DeleteAlarm(store, c.Line);
        EXPECT_EQ(store.Values, Numbered(c.Left));
    }
    // With a single value nothing moves up; the value itself still has to be removed.
    FakeStore single;
    single.Values = Numbered({"only"});
    DeleteAlarm(single, 0);
    EXPECT_TRUE(single.Values.empty());
}

TEST(AlarmList, UpdatingReplacesTheLinesValueEvenWithADuplicate) {
    FakeStore store;
    store.Values = Numbered({Wake, Wednesdays, "third"});
    UpdateAlarm(store, 1, Wake);
    EXPECT_EQ(store.Values, Numbered({Wake, Wake, "third"}));
    UpdateAlarm(store, -1, "nothing selected");
    EXPECT_EQ(store.Values, Numbered({Wake, Wake, "third"}));
}

TEST(AlarmList, TheListShowsEveryValueAndTheMainWindowReadsAtMostItsRoom) {
    FakeStore store;
    store.Values = Numbered({Wake, Wednesdays, "edited by hand"});
    EXPECT_EQ(LoadAlarmLines(store),
              (std::vector<std::string>{"7:30 AM, Daily", "7:30 PM, Wednesdays, Weekly", "edited by hand"}));
    EXPECT_EQ(ReadAlarmEntries(store), (std::vector<std::string>{Wake, Wednesdays, "edited by hand"}));

    // Three values, the second of them not numbered 2: entry 2 is empty and the third unread.
    FakeStore gap;
    // The count of three decides which names are read, "Alarm 1" to "Alarm 3". "Alarm 9" adds to
    // the count but is never reached.
    gap.Values = {{"Alarm 1", "first"}, {"Alarm 3", "third"}, {"Alarm 9", "beyond"}};
    EXPECT_EQ(ReadAlarmEntries(gap), (std::vector<std::string>{"first", "", "third"}));
    EXPECT_EQ(LoadAlarmLines(gap), (std::vector<std::string>{"first", "", "third"}));

    FakeStore crowded;
    for (int k = 1; k <= MaxAlarms + 20; ++k)
        crowded.Values[AlarmValueName(k)] = std::to_string(k);
    const std::vector<std::string> entries = ReadAlarmEntries(crowded);
    ASSERT_EQ(entries.size(), size_t(MaxAlarms));
    // The map sorts "Alarm 10" before "Alarm 2", so this last entry comes out right only when
    // values are read by number, not in stored order.
    EXPECT_EQ(entries.back(), std::to_string(MaxAlarms));
    EXPECT_EQ(LoadAlarmLines(crowded).size(), size_t(MaxAlarms + 20));
}
