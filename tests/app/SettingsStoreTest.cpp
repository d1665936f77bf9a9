// TSettingsStore: the three kinds, positioning, the error texts and a damaged registry file.
#include "app/SettingsStore.h"
#include "tests/support/Processes.h"
#include "tests/support/ScratchEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

namespace {

// Each test gets a registry of its own and one store, which keeps a current key that relative
// paths and value names refer to. Config is declared before Store, so the scratch registry is in
// place when the store is built and outlives it.
class SettingsStoreTest : public ::testing::Test {
protected:
    // The start-up positioning: Software, then Tunaria, created when missing.
    void OnSettingsKey() {
        // OpenPath without a leading backslash goes on from the current key, so the store is first
        // sent back to the root. Without this a second call would look for Software below
        // Software\Tunaria.
        Store.ClosePath();
        ASSERT_TRUE(Store.OpenPath("Software", true));
        ASSERT_TRUE(Store.OpenPath("Tunaria", true));
    }

    // Stores raw bytes of any type beside the store, as another program could.
    void SetRaw(const char* name, DWORD type, const std::string& data) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Tunaria", 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // Stores exactly the bytes given and adds no terminator. A caller who wants a NUL, or a
        // value of the wrong size, puts that into data.
        ASSERT_EQ(RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                                 static_cast<DWORD>(data.size())),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }

    // Turns the outcome into a text, so that tables of operations can be compared with their
    // expected messages.
    static std::string ErrorOf(const std::function<void()>& operation) {
        try {
            operation();
        } catch (const TSettingsFileError& e) {
            // Handled ahead of the general case so that a damaged file is marked by its prefix;
            // other store errors reach the next handler and give their bare message.
            return std::string("file error: ") + e.what();
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        // An operation that raises nothing yields this text, which matches none of the expected
        // messages and so fails the comparison.
        return "no error";
    }

    ScratchRegistry Config;
    TSettingsStore Store;
};

TEST_F(SettingsStoreTest, KeepsTheThreeKinds) {
    OnSettingsKey();
    Store.WriteText("WinPlay3", "/opt/win play/winplay3");
    Store.WriteInt("Left", 13);
    Store.WriteInt("Top", -55);
    // The two ends of the signed 32-bit range, which a DWORD has to carry there and back
    // unchanged.
    Store.WriteInt("Big", std::numeric_limits<int32_t>::max());
    Store.WriteInt("Small", std::numeric_limits<int32_t>::min());
    Store.WriteFlag("Repeat", true);
    Store.WriteFlag("CloseWinplay", false);

    EXPECT_EQ(Store.ReadText("WinPlay3"), "/opt/win play/winplay3");
    EXPECT_EQ(Store.ReadInt("Left"), 13);
    EXPECT_EQ(Store.ReadInt("Top"), -55);
    EXPECT_EQ(Store.ReadInt("Big"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(Store.ReadInt("Small"), std::numeric_limits<int32_t>::min());
    EXPECT_TRUE(Store.ReadFlag("Repeat"));
    EXPECT_FALSE(Store.ReadFlag("CloseWinplay"));
    // Flags are stored as the numbers 1 and 0; texts without a terminating NUL.
    EXPECT_EQ(Store.ReadInt("Repeat"), 1);
    EXPECT_EQ(Store.ReadInt("CloseWinplay"), 0);
    // Read while the store is still open, so the writes must already have reached the file.
    // Negative numbers appear in two's complement: -55 is 2^32 - 55, which is ffffffc9.
    std::string file = Config.ReadFile();
    for (const char* line :
         {"\"WinPlay3\"=\"/opt/win play/winplay3\"\n", "\"Left\"=dword:0000000d\n",
          "\"Top\"=dword:ffffffc9\n", "\"Repeat\"=dword:00000001\n", "\"CloseWinplay\"=dword:00000000\n"})
        EXPECT_NE(file.find(line), std::string::npos) << line << "\n" << file;
    // Seven different names were written; the reads in between add none.
    EXPECT_EQ(Store.CountValues(), 7);
}

TEST_F(SettingsStoreTest, NamesCompareWithoutRegardToCase) {
    OnSettingsKey();
    Store.WriteInt("ConsoleX", 10);
    // Overwrites the value written one line above, as the count of 1 below confirms, instead of
    // adding a second one that differs in case.
    Store.WriteInt("CONSOLEX", 20);
    EXPECT_TRUE(Store.HasValue("consolex"));
    EXPECT_EQ(Store.ReadInt("cOnSoLeX"), 20);
    EXPECT_EQ(Store.CountValues(), 1);
    EXPECT_TRUE(Store.HasKey("\\SOFTWARE\\tunaria"));
    EXPECT_TRUE(Store.OpenPath("\\software\\TUNARIA", false));
    EXPECT_EQ(Store.ReadInt("ConsoleX"), 20);
}

TEST_F(SettingsStoreTest, AnyNonZeroNumberIsATrueFlag) {
    OnSettingsKey();
    // 0x100 has a zero low byte, so a flag read from one byte alone would come out false.
    const std::pair<int32_t, bool> cases[] = {{0, false}, {1, true}, {2, true}, {-1, true}, {0x100, true}};
    for (auto [stored, expected] : cases) {
        Store.WriteInt("RememberPlaylist", stored);
        EXPECT_EQ(Store.ReadFlag("RememberPlaylist"), expected) << stored;
    }
}

TEST_F(SettingsStoreTest, TextReadsEmptyWhenAbsentOrEmpty) {
    OnSettingsKey();
    EXPECT_EQ(Store.ReadText("Last Playlist"), "");
    // ReadText gives "" both for a missing value and for an empty one; HasValue is what tells them
    // apart.
    EXPECT_FALSE(Store.HasValue("Last Playlist"));
    Store.WriteText("Last Playlist", "");
    EXPECT_TRUE(Store.HasValue("Last Playlist"));
    EXPECT_EQ(Store.ReadText("Last Playlist"), "");

    // Up to the first NUL; an expandable string as it is stored.
    SetRaw("Nul", REG_SZ, std::string("before\0after", 12));
    // The value holds 12 bytes: "before", a NUL and "after". What follows the NUL is dropped when
    // read as text.
    EXPECT_EQ(Store.ReadText("Nul"), "before");
    SetRaw("Expand", REG_EXPAND_SZ, std::string("$HOME/music\0", 12));
    EXPECT_EQ(Store.ReadText("Expand"), "$HOME/music");
    // An empty value reads as empty text even though its type is binary. Binary data with content
    // is refused, as the error test shows with Blob.
    SetRaw("EmptyBinary", REG_BINARY, "");
    EXPECT_EQ(Store.ReadText("EmptyBinary"), "");

    // Every byte survives the file: backslashes, quotes, line breaks, non-ASCII.
    const std::string odd = "C:\\Music\\\"Best\" of\nline two\r\t caf\xc3\xa9 \xff\x01";
    // The text holds a valid UTF-8 pair (c3 a9) as well as a lone ff, which is not UTF-8, so the
    // store has to treat texts as plain bytes.
    Store.WriteText("Odd", odd);
    EXPECT_EQ(Store.ReadText("odd"), odd);
    // A second store with its own position gets the same bytes back, which rules out that the
    // first one merely remembered them.
    TSettingsStore other;
    ASSERT_TRUE(other.OpenPath("Software\\Tunaria", false));
    EXPECT_EQ(other.ReadText("ODD"), odd);
}

TEST_F(SettingsStoreTest, ErrorsCarryTheirTexts) {
    OnSettingsKey();
    Store.WriteText("WinPlay3", "/usr/bin/winplay3");
    Store.WriteInt("Left", 13);
    // Four bytes, the size of a DWORD, so the refusal must come from the type. The length is
    // passed explicitly because the text contains NULs.
    SetRaw("Blob", REG_BINARY, std::string("\x01\0\0\0", 4));
    // The opposite case: the type is right but two bytes are too few, and that counts as an
    // invalid type as well.
    SetRaw("Short", REG_DWORD, std::string("\x01\0", 2));

    struct Case {
        const char* what;
        std::function<void()> operation;
        const char* message;
    };
    // The message repeats the name as the caller spelled it: the value was written as 'Left', but
    // asking for 'left' names 'left'.
    const Case cases[] = {
        {"absent int", [&] { Store.ReadInt("ConsoleW"); }, "Failed to get data for 'ConsoleW'"},
        {"absent flag", [&] { Store.ReadFlag("ShowConsole"); }, "Failed to get data for 'ShowConsole'"},
        {"int of a text", [&] { Store.ReadInt("WinPlay3"); }, "Invalid data type for 'WinPlay3'"},
        {"flag of binary", [&] { Store.ReadFlag("Blob"); }, "Invalid data type for 'Blob'"},
        {"int of 2 bytes", [&] { Store.ReadInt("Short"); }, "Invalid data type for 'Short'"},
        {"text of an int", [&] { Store.ReadText("left"); }, "Invalid data type for 'left'"},
        {"text of binary", [&] { Store.ReadText("Blob"); }, "Invalid data type for 'Blob'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf(c.operation), c.message) << c.what;

    // With no current key nothing can be read or written.
    Store.ClosePath();
    // Without a current key numbers raise errors in both directions, while ReadText, HasValue,
    // CountValues and RemoveValue answer as if nothing were there.
    EXPECT_EQ(ErrorOf([&] { Store.WriteInt("Left", 1); }), "Failed to set data for 'Left'");
    EXPECT_EQ(ErrorOf([&] { Store.ReadInt("Left"); }), "Failed to get data for 'Left'");
    EXPECT_EQ(Store.ReadText("WinPlay3"), "");
    EXPECT_FALSE(Store.HasValue("Left"));
    EXPECT_EQ(Store.CountValues(), 0);
    EXPECT_FALSE(Store.RemoveValue("Left"));
}

TEST_F(SettingsStoreTest, AFailedWriteRaisesTheSetError) {
    OnSettingsKey();
    Store.WriteInt("Left", 13);
    // The settings folder becomes a plain file: every later write fails.
    std::filesystem::remove_all(Config.ConfigFolder());
    // The temporary stream is destroyed at the end of the statement, so the plain file is closed
    // and in place before the next write.
    std::ofstream(Config.ConfigFolder()) << "not a folder";
    try {
        Store.WriteText("Last Directory", "/home/ann");
        // Non-fatal, so the checks after this block still run.
        ADD_FAILURE() << "no error";
    } catch (const TSettingsFileError&) {
        ADD_FAILURE() << "a write failure is not a damaged file";
    } catch (const TSettingsError& e) {
        EXPECT_STREQ(e.what(), "Failed to set data for 'Last Directory'");
        // The message names the value and Detail gives the reason, which includes the path of the
        // registry file.
        EXPECT_NE(e.Detail().find(Config.FilePath()), std::string::npos) << e.Detail();
    }
    // Creating a key in the same situation reports false and raises nothing.
    EXPECT_FALSE(Store.OpenPath("\\Other", true));
    // A later read failure does not carry the earlier write's reason.
    try {
        Store.ReadInt("Left");
        ADD_FAILURE() << "no error";
    } catch (const TSettingsError& e) {
        EXPECT_STREQ(e.what(), "Failed to get data for 'Left'");
        EXPECT_EQ(e.Detail(), "");
    }
}

TEST_F(SettingsStoreTest, PositionsAsTheStartUpAndAlarmEditorDo) {
    EXPECT_FALSE(Store.HasKey("Software"));
    EXPECT_FALSE(Store.OpenPath("Software", false));
    // The create flag makes the difference to the line above, where the same path could not be
    // opened.
    ASSERT_TRUE(Store.OpenPath("Software", true));
    EXPECT_FALSE(Store.HasKey("Tunaria")); // a first run
    ASSERT_TRUE(Store.OpenPath("Tunaria", true));
    Store.WriteInt("Left", 13);

    // A failed open keeps the current key.
    EXPECT_FALSE(Store.OpenPath("Missing", false));
    EXPECT_EQ(Store.ReadInt("Left"), 13);

    ASSERT_TRUE(Store.OpenPath("Alarms", true));
    // The new key counts its own values; Left belongs to its parent and is not seen from here.
    EXPECT_EQ(Store.CountValues(), 0);
    Store.WriteText("Alarm 1", "one");
    EXPECT_FALSE(Store.HasValue("Left"));
    EXPECT_TRUE(Store.HasKey("\\Software\\Tunaria"));
    EXPECT_TRUE(Store.HasValue("Alarm 1")); // HasKey did not move the store

    Store.ClosePath();
    // After ClosePath the same relative steps lead from the root to Tunaria again, so Left is
    // readable and Alarms is found as a child.
    ASSERT_TRUE(Store.OpenPath("Software", false));
    ASSERT_TRUE(Store.OpenPath("Tunaria", false));
    EXPECT_EQ(Store.ReadInt("Left"), 13);
    EXPECT_TRUE(Store.HasKey("Alarms"));
    // Case and a trailing backslash make no difference to finding a key.
    EXPECT_TRUE(Store.HasKey("alarms\\"));

    // A leading backslash starts at the root, wherever the store stands.
    ASSERT_TRUE(Store.OpenPath("\\Software\\Tunaria\\Alarms", false));
    EXPECT_EQ(Store.ReadText("alarm 1"), "one");
    // A relative path with a leading backslash inside is not a root path.
    EXPECT_FALSE(Store.OpenPath("\\\\Software", true));
    // The store still stands at Alarms: a refused path keeps the position even when creating was
    // allowed.
    EXPECT_EQ(Store.ReadText("alarm 1"), "one");
}

TEST_F(SettingsStoreTest, CountsAndRemovesValues) {
    OnSettingsKey();
    ASSERT_TRUE(Store.OpenPath("Alarms", true));
    Store.WriteText("Alarm 1", "first");
    Store.WriteText("Alarm 2", "second");
    Store.WriteText("Alarm 3", "third");
    EXPECT_EQ(Store.CountValues(), 3);
    // Removal ignores case too. The second attempt returns false because the value is already
    // gone, and the count drops by one.
    EXPECT_TRUE(Store.RemoveValue("ALARM 2"));
    EXPECT_FALSE(Store.RemoveValue("Alarm 2"));
    EXPECT_EQ(Store.CountValues(), 2);
    Store.WriteText("Alarm 7", "stray");
    // Three values with number 2 missing: the reader's entry 2 is empty.
    int count = Store.CountValues();
    ASSERT_EQ(count, 3);
    std::vector<std::string> entries;
    // Walks the numbers 1 to 3, because the count is 3. The values present are 1, 3 and 7, so
    // number 2 reads as empty and 7 is never reached.
    for (int i = 1; i <= count; ++i)
        entries.push_back(Store.ReadText("Alarm " + std::to_string(i)));
    EXPECT_EQ(entries, (std::vector<std::string>{"first", "", "third"}));
}

TEST_F(SettingsStoreTest, ASecondProcessSeesTheValues) {
    OnSettingsKey();
    Store.WriteInt("Left", 13);
    // Read once before the child runs, so that a value remembered from this read would show up as
    // 13 further down.
    EXPECT_EQ(Store.ReadInt("Left"), 13);

    // The child changes what this process has just read, and reads what this one wrote.
    int code = RunInChild([] {
        // The child opens a store of its own and reports through its exit code, with 1 meaning
        // that it did not find the parent's value.
        TSettingsStore store;
        if (!store.OpenPath("\\Software\\Tunaria", false) || store.ReadInt("Left") != 13)
            return 1;
        store.WriteInt("Left", 99);
        store.WriteText("Last Directory", "/srv/music");
        return 0;
    });
    ASSERT_EQ(code, 0);
    // This store stayed open on its key throughout and still has to return the child's 99.
    EXPECT_EQ(Store.ReadInt("Left"), 99);
    EXPECT_EQ(Store.ReadText("Last Directory"), "/srv/music");
    // Left was overwritten and Last Directory added, which makes two.
    EXPECT_EQ(Store.CountValues(), 2);
}

TEST_F(SettingsStoreTest, ADamagedFileIsReportedByEveryOperation) {
    OnSettingsKey();
    Store.WriteInt("Left", 13);
    // The fifth line lacks its closing quote. The Left entry on the fourth line is well formed,
    // yet reading Left must fail as well.
    const std::string damaged = "REGEDIT4\n"
                                "\n"
                                "[HKEY_CURRENT_USER\\Software\\Tunaria]\n"
                                "\"Left\"=dword:0000000d\n"
                                "\"Last Directory\"=\"/home/ann\n";
    // Replaced while the store is open and positioned, so the damage has to be noticed on the next
    // operation and not just at opening.
    Config.WriteFile(damaged);
    const std::string expected =
        "file error: The registry file " + Config.FilePath() +
        " is damaged at line 5: the quoted text is not closed on its line. It is left as it "
        "is until it is repaired or removed.";

    // Includes calls that otherwise answer false, "" or 0 when something is missing; a damaged
    // file must not pass for an empty one. The writes and the removal come too, so the comparison
    // at the end means something.
    const std::function<void()> operations[] = {
        [&] { Store.OpenPath("\\Software", false); },
        [&] { Store.HasKey("Alarms"); },
        [&] { Store.HasValue("Left"); },
        [&] { Store.ReadText("Last Directory"); },
        [&] { Store.ReadInt("Left"); },
        [&] { Store.ReadFlag("Repeat"); },
        [&] { Store.WriteText("Last Directory", "/tmp"); },
        [&] { Store.WriteInt("Left", 1); },
        [&] { Store.WriteFlag("Repeat", true); },
        [&] { Store.CountValues(); },
        [&] { Store.RemoveValue("Left"); },
    };
    for (const auto& operation : operations)
        EXPECT_EQ(ErrorOf(operation), expected);
    // Compared byte for byte: the attempted writes and the removal have neither rewritten nor
    // repaired the file.
    EXPECT_EQ(Config.ReadFile(), damaged);
}

// What the central error box shows: a settings error's message with the registry's reason (the file and
// why) under it, names by the program's one rule; a damaged file's message once; any other error as it is.
TEST(ErrorBoxText, ShowsTheSettingsReasonUnderTheMessage) {
    // The path holds the single byte e9, which is not valid UTF-8 on its own. The expected text
    // has the character U+00E9 in its place, so the detail is converted for display and not merely
    // appended.
    const std::string detail =
        "The registry file /home/ann/caf\xe9/user.reg cannot be written: cannot write the temporary file: "
        "No space left on device.";
    const struct {
        const char* Name;
        // Each case throws a real exception, because what is shown depends on the exception's type
        // as well as its text.
        std::function<void()> Raise;
        std::string Shown;
    } cases[] = {
        {"a failed write", [&] { throw TSettingsError("Failed to set data for 'Toggle'", detail); },
         "Failed to set data for 'Toggle'\nThe registry file /home/ann/caf\u00e9/user.reg cannot be written: "
         "cannot write the temporary file: No space left on device."},
        {"no reason known", [] { throw TSettingsError("Failed to get data for 'Left'", ""); },
         "Failed to get data for 'Left'"},
        {"a damaged file",
         [] { throw TSettingsFileError("The registry file /x/user.reg is damaged at line 3."); },
         "The registry file /x/user.reg is damaged at line 3."},
        {"another error", [] { throw std::runtime_error("out of memory"); }, "out of memory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            c.Raise();
        } catch (const std::exception& e) {
            // The exception was caught by reference, so its actual type is still there for
            // ShownMessage to tell a settings error with a reason from any other.
            EXPECT_EQ(ShownMessage(e), c.Shown);
        }
    }
}

} // namespace
