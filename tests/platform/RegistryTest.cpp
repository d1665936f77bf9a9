// The registry calls: their Windows contract, the file they keep, and a damaged or unwritable file.
#include "platform/Registry.h"
#include "platform/RegistryFile.h"
#include "tests/support/ScratchEnvironment.h"
#include "tests/support/SmallFileSystem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// Runs the registry calls within one process against a scratch settings folder and checks both the
// returned codes and the text left in the file. Create and Open wrap the calls and record the
// handles they obtain, while SetText, SetDword and Get turn C++ values into stored bytes and back.
// A test typically changes something through one handle, then looks at it through a query, the
// file's text or RegLastErrorText. GoogleTest builds a new fixture for each test, so neither file
// content nor handles carry over.
class RegistryTest : public ::testing::Test {
protected:
    // Runs even when a fatal assertion ended the test body, and before the members are destroyed,
    // so the handles are closed while Config still exists.
    void TearDown() override {
        for (HKEY key : Opened)
            RegCloseKey(key);
    }

    // The check inside is non-fatal because a fatal assertion cannot be used in a function that
    // returns a value; after a failure the test goes on with whatever key holds. Pass disposition
    // to learn whether the key was created or already there.
    HKEY Create(HKEY base, const char* path, DWORD* disposition = nullptr) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExA(base, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                                  &key, disposition),
                  ERROR_SUCCESS)
            << path;
        Opened.push_back(key);
        return key;
    }

    // Hands the result back unchecked, so that tests can expect particular failures.
    LSTATUS Open(HKEY base, const char* path, HKEY& key, REGSAM rights = KEY_ALL_ACCESS) {
        // Reset first, so a failed open cannot leave a handle from an earlier call in the caller's
        // variable.
        key = nullptr;
        LSTATUS result = RegOpenKeyExA(base, path, 0, rights, &key);
        if (result == ERROR_SUCCESS)
            Opened.push_back(key);
        return result;
    }

    // The size passed is the string's own length without a terminating NUL, so "abc" is stored as
    // 3 bytes. Zero bytes inside the text survive, which lets REG_BINARY data go through here too.
    static LSTATUS SetText(HKEY key, const char* name, const std::string& text, DWORD type = REG_SZ) {
        return RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(text.data()),
                              static_cast<DWORD>(text.size()));
    }
    static LSTATUS SetDword(HKEY key, const char* name, DWORD value) {
        // The bytes are built by shifting, lowest first, so they do not depend on the host's byte
        // order: 359 is 0x167 and gives 67 01 00 00.
        const BYTE data[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8),
                              static_cast<BYTE>(value >> 16), static_cast<BYTE>(value >> 24)};
        return RegSetValueExA(key, name, 0, REG_DWORD, data, 4);
    }
    // The value's bytes and type, or the failing result.
    static LSTATUS Get(HKEY key, const char* name, std::string& data, DWORD& type) {
        // Two calls: the first, with a null buffer, learns only the size, and the second fills a
        // string of exactly that size.
        DWORD size = 0;
        LSTATUS result = RegQueryValueExA(key, name, nullptr, &type, nullptr, &size);
        if (result != ERROR_SUCCESS)
            return result;
        data.assign(size, '\0');
        return RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
    }
    static DWORD ValueCount(HKEY key) {
        // A start value that no test expects, so a call that succeeds without writing the count is
        // noticed.
        DWORD count = 12345;
        EXPECT_EQ(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, nullptr,
                                   nullptr, nullptr, nullptr),
                  ERROR_SUCCESS);
        return count;
    }

    ScratchRegistry Config;
    // Handles for TearDown to close. One that a test closes itself must stay out of this list, or
    // it would be closed twice.
    std::vector<HKEY> Opened;
};

TEST_F(RegistryTest, KeysAreCreatedOpenedAndComparedWithoutCase) {
    // Makes sure the calls really work on the scratch file before the test changes anything.
    EXPECT_EQ(RegFilePath(), Config.FilePath());
    DWORD disposition = 0;
    HKEY tunaria = Create(HKEY_CURRENT_USER, "Software\\Tunaria", &disposition);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    // Differs in case and ends in a backslash, yet names the same key. A leading or a doubled
    // backslash is refused further down.
    Create(HKEY_CURRENT_USER, "SOFTWARE\\tunaria\\", &disposition);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);

    HKEY key = nullptr;
    EXPECT_EQ(Open(HKEY_CURRENT_USER, "software\\TUNARIA", key), ERROR_SUCCESS);
    EXPECT_EQ(Open(HKEY_CURRENT_USER, "Software\\Missing", key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Open(HKEY_CURRENT_USER, "\\Software", key), ERROR_BAD_PATHNAME);
    EXPECT_EQ(Open(HKEY_CURRENT_USER, "Software\\\\Tunaria", key), ERROR_BAD_PATHNAME);

    // Relative to an open key; an empty sub-key opens the key again.
    HKEY alarms = Create(tunaria, "Alarms", &disposition);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    EXPECT_EQ(Open(HKEY_CURRENT_USER, "Software\\Tunaria\\ALARMS", key), ERROR_SUCCESS);
    EXPECT_EQ(Open(alarms, "", key), ERROR_SUCCESS);
    // Written through one handle and read back through another, with the value name in the other
    // case.
    EXPECT_EQ(SetText(key, "x", "seen through the other handle"), ERROR_SUCCESS);
    std::string data;
    DWORD type = 0;
    EXPECT_EQ(Get(alarms, "X", data, type), ERROR_SUCCESS);

    // The key names keep the spelling they were created with.
    EXPECT_NE(Config.ReadFile().find("[HKEY_CURRENT_USER\\Software\\Tunaria\\Alarms]\n"), std::string::npos);

    HKEY closed = nullptr;
    // Opened directly rather than through Open, because the test closes this handle itself.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &closed), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(closed), ERROR_SUCCESS);
    // A handle that was closed is recognized as such: a second close and a query both report it as
    // invalid.
    EXPECT_EQ(RegCloseKey(closed), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryValueExA(closed, "x", nullptr, nullptr, nullptr, nullptr), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
}

TEST_F(RegistryTest, QueryValueFollowsTheSizeContract) {
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Tunaria");
    ASSERT_EQ(SetText(key, "Name", "abc"), ERROR_SUCCESS);

    DWORD type = 0;
    DWORD size = 0;
    // A null buffer with a size pointer asks for the size alone and counts as success, even though
    // size came in as 0.
    EXPECT_EQ(RegQueryValueExA(key, "name", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 3u);

    // Filled with a known letter, so that any byte the call writes shows.
    char buffer[8] = "zzzzzzz";
    // One byte too few for "abc": the call reports the needed 3 in size and leaves the buffer
    // untouched, with no partial copy.
    size = 2;
    EXPECT_EQ(RegQueryValueExA(key, "Name", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, 3u);
    EXPECT_STREQ(buffer, "zzzzzzz");

    // The size is both input and output, so it has to be set to the buffer's room again before
    // each call.
    size = sizeof buffer;
    EXPECT_EQ(RegQueryValueExA(key, "NAME", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(size, 3u);
    // Looks one byte past the data: the fourth is still z, so no terminating NUL was added.
    EXPECT_EQ(std::string(buffer, 4), "abcz");

    EXPECT_EQ(RegQueryValueExA(key, "Absent", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    // A buffer without a size is refused, since the call could not know how much room there is.
    EXPECT_EQ(RegQueryValueExA(key, "Name", nullptr, &type, reinterpret_cast<BYTE*>(buffer), nullptr),
              ERROR_INVALID_PARAMETER);

    // A terminating NUL is stored only when counted.
    ASSERT_EQ(RegSetValueExA(key, "WithNul", 0, REG_SZ, reinterpret_cast<const BYTE*>("abc"), 4),
              ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExA(key, "WithNul", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 4u);

    // The default value: a null or empty name.
    ASSERT_EQ(SetText(key, nullptr, "default"), ERROR_SUCCESS);
    std::string data;
    EXPECT_EQ(Get(key, "", data, type), ERROR_SUCCESS);
    EXPECT_EQ(data, "default");
    // In the file the default value is written as a bare @ instead of a quoted name.
    EXPECT_NE(Config.ReadFile().find("\n@=\"default\"\n"), std::string::npos);

    // Null data is refused when the size claims there is a byte to read.
    EXPECT_EQ(RegSetValueExA(key, "x", 0, REG_BINARY, nullptr, 1), ERROR_INVALID_PARAMETER);
    // One character over the longest name allowed.
    std::string tooLong(REG_MAX_VALUE_NAME + 1, 'n');
    EXPECT_EQ(SetText(key, tooLong.c_str(), "x"), ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryTest, EachKindIsOnDiskInItsTextForm) {
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Tunaria");
    ASSERT_EQ(SetText(key, "WinPlay3", "/usr/bin/winplay3"), ERROR_SUCCESS);
    ASSERT_EQ(SetText(key, "Music", "$HOME\\\"Music\"", REG_EXPAND_SZ), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(key, "Left", 13), ERROR_SUCCESS);
    // Converted to unsigned, -2 wraps to 0xfffffffe, which is the form expected in the file.
    ASSERT_EQ(SetDword(key, "Top", static_cast<DWORD>(-2)), ERROR_SUCCESS);
    // The explicit length is needed because the data starts with a zero byte; without it the
    // string would be empty.
    ASSERT_EQ(SetText(key, "Blob", std::string("\x00\x7f\xff", 3), REG_BINARY), ERROR_SUCCESS);

    // Every call has written the file before returning.
    EXPECT_EQ(Config.ReadFile(), "REGEDIT4\n"
                                 "\n"
                                 "[HKEY_CURRENT_USER\\Software]\n"
                                 "\n"
                                 "[HKEY_CURRENT_USER\\Software\\Tunaria]\n"
                                 "\"WinPlay3\"=\"/usr/bin/winplay3\"\n"
                                 "\"Music\"=str(2):\"$HOME\\\\\\\"Music\\\"\"\n"
                                 "\"Left\"=dword:0000000d\n"
                                 "\"Top\"=dword:fffffffe\n"
                                 "\"Blob\"=hex:00,7f,ff\n"
                                 "\n");
    // Only the owner may read and write the file; the mask leaves just the permission bits to
    // compare.
    EXPECT_EQ(std::filesystem::status(Config.FilePath()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    struct Expect {
        const char* name;
        DWORD type;
        std::string data;
    };
    // The names are spelled in another case than when stored, and the numbers are expected as
    // their four bytes, lowest first: 13 reads back as 0d 00 00 00.
    const Expect expected[] = {
        {"winplay3", REG_SZ, "/usr/bin/winplay3"},
        {"MUSIC", REG_EXPAND_SZ, "$HOME\\\"Music\""},
        {"left", REG_DWORD, std::string("\x0d\0\0\0", 4)},
        {"top", REG_DWORD, std::string("\xfe\xff\xff\xff", 4)},
        {"blob", REG_BINARY, std::string("\x00\x7f\xff", 3)},
    };
    for (const Expect& e : expected) {
        std::string data;
        DWORD type = 0;
        EXPECT_EQ(Get(key, e.name, data, type), ERROR_SUCCESS) << e.name;
        EXPECT_EQ(type, e.type) << e.name;
        EXPECT_EQ(data, e.data) << e.name;
    }
}

TEST_F(RegistryTest, ValueNamesIgnoreCaseAndKeepTheirSpelling) {
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Tunaria");
    ASSERT_EQ(SetDword(key, "ListCol1", 100), ERROR_SUCCESS);
    // Same name in another case: this replaces the number but not the spelling, so one value
    // remains, named ListCol1 and holding 359, or 0x167.
    ASSERT_EQ(SetDword(key, "LISTCOL1", 359), ERROR_SUCCESS);
    EXPECT_EQ(ValueCount(key), 1u);
    std::string data;
    DWORD type = 0;
    ASSERT_EQ(Get(key, "listcol1", data, type), ERROR_SUCCESS);
    EXPECT_EQ(data, std::string("\x67\x01\0\0", 4));
    EXPECT_NE(Config.ReadFile().find("\"ListCol1\"=dword:00000167\n"), std::string::npos);
}

TEST_F(RegistryTest, InfoAndDeleteValue) {
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Tunaria");
    Create(key, "Alarms");
    EXPECT_EQ(ValueCount(key), 0u);
    ASSERT_EQ(SetText(key, "Alarm 1", "12345"), ERROR_SUCCESS);
    ASSERT_EQ(SetText(key, "Alarm 10", "1"), ERROR_SUCCESS);

    DWORD subKeys = 0, maxSubKey = 0, values = 0, maxName = 0, maxData = 0;
    // Filled beforehand to show that the call itself empties the class name and sets its length to
    // 0.
    char className[4] = "abc";
    DWORD classLength = sizeof className;
    DWORD fileTime[2] = {7, 7};
    ASSERT_EQ(RegQueryInfoKeyA(key, className, &classLength, nullptr, &subKeys, &maxSubKey, nullptr, &values,
                               &maxName, &maxData, nullptr, fileTime),
              ERROR_SUCCESS);
    // The lengths leave out a terminating NUL: "Alarms" has 6 characters, "Alarm 10" has 8, and
    // the longest data, "12345", has 5 bytes.
    EXPECT_EQ(subKeys, 1u);
    EXPECT_EQ(maxSubKey, 6u);
    EXPECT_EQ(values, 2u);
    EXPECT_EQ(maxName, 8u);
    EXPECT_EQ(maxData, 5u);
    EXPECT_EQ(classLength, 0u);
    EXPECT_STREQ(className, "");

    EXPECT_EQ(RegDeleteValueA(key, "alarm 1"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueA(key, "Alarm 1"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(ValueCount(key), 1u);
    // The closing quote in the search matters: without it the remaining "Alarm 10" would match as
    // well.
    EXPECT_EQ(Config.ReadFile().find("Alarm 1\""), std::string::npos);
}

TEST_F(RegistryTest, RightsOfAHandleAreEnforced) {
    Create(HKEY_CURRENT_USER, "Software\\Tunaria\\Alarms");
    HKEY reader = nullptr;
    ASSERT_EQ(Open(HKEY_CURRENT_USER, "Software\\Tunaria", reader, KEY_READ), ERROR_SUCCESS);
    // The rights belong to the handle, fixed when it was opened, not to the key.
    EXPECT_EQ(SetDword(reader, "Left", 1), ERROR_ACCESS_DENIED);
    // No value "Left" exists at this point, so being denied rather than not found shows that the
    // rights are checked before the name is looked up.
    EXPECT_EQ(RegDeleteValueA(reader, "Left"), ERROR_ACCESS_DENIED);
    HKEY sub = nullptr;
    EXPECT_EQ(RegCreateKeyExA(reader, "New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
              ERROR_ACCESS_DENIED);
    // Opening an existing sub-key needs no right on the parent.
    EXPECT_EQ(RegCreateKeyExA(reader, "Alarms", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
              ERROR_SUCCESS);
    // Came from a direct call, so it has to be recorded by hand for TearDown.
    Opened.push_back(sub);

    // The reverse case: a handle opened only for setting values can write one but not read it
    // back.
    HKEY writer = nullptr;
    ASSERT_EQ(Open(HKEY_CURRENT_USER, "Software\\Tunaria", writer, KEY_SET_VALUE), ERROR_SUCCESS);
    EXPECT_EQ(SetDword(writer, "Left", 1), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExA(writer, "Left", nullptr, nullptr, nullptr, nullptr), ERROR_ACCESS_DENIED);
}

TEST_F(RegistryTest, ADamagedFileIsReportedAndNeverOverwritten) {
    const std::string damaged = "REGEDIT4\n"
                                "\n"
                                "[HKEY_CURRENT_USER\\Software\\Tunaria]\n"
                                "\"Left\"=dword:0000000d\n"
                                "\"Top\"=dword:zz\n";
    Config.WriteFile(damaged);
    // The fifth line is the one with "zz", which is not a hexadecimal number; the lines before it
    // are well formed, so the message must point exactly there.
    const std::string where = Config.FilePath() + " is damaged at line 5";

    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Tunaria", 0, KEY_ALL_ACCESS, &key),
              ERROR_REGISTRY_CORRUPT);
    EXPECT_NE(std::string(RegLastErrorText()).find(where), std::string::npos) << RegLastErrorText();
    EXPECT_EQ(
        RegCreateKeyExA(HKEY_CURRENT_USER, "Other", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_REGISTRY_CORRUPT);
    // Uses the predefined key directly, since no other key can be opened while the file is
    // damaged.
    EXPECT_EQ(SetDword(HKEY_CURRENT_USER, "Left", 1), ERROR_REGISTRY_CORRUPT);
    EXPECT_NE(std::string(RegLastErrorText()).find(where), std::string::npos) << RegLastErrorText();
    EXPECT_EQ(RegDeleteValueA(HKEY_CURRENT_USER, "Left"), ERROR_REGISTRY_CORRUPT);
    EXPECT_EQ(RegQueryValueExA(HKEY_CURRENT_USER, "Left", nullptr, nullptr, nullptr, nullptr),
              ERROR_REGISTRY_CORRUPT);
    // After all the refused changes the file is still the same byte for byte, so it can be
    // repaired by hand.
    EXPECT_EQ(Config.ReadFile(), damaged);

    // Once repaired by hand, the file is read again.
    Config.WriteFile("REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Tunaria]\n\"Top\"=dword:00000037\n");
    ASSERT_EQ(Open(HKEY_CURRENT_USER, "Software\\Tunaria", key), ERROR_SUCCESS);
    // The successful open leaves no error text behind from the earlier failures.
    EXPECT_STREQ(RegLastErrorText(), "");
    std::string data;
    DWORD type = 0;
    EXPECT_EQ(Get(key, "Top", data, type), ERROR_SUCCESS);
    EXPECT_EQ(data, std::string("\x37\0\0\0", 4));
}

TEST_F(RegistryTest, AFileThatCannotBeReadIsReported) {
    std::filesystem::create_directories(Config.FilePath()); // a folder where the file belongs
    // A file that exists but cannot be read gives an I/O error, unlike a missing one, which reads
    // as having no values.
    EXPECT_EQ(RegQueryValueExA(HKEY_CURRENT_USER, "Left", nullptr, nullptr, nullptr, nullptr),
              ERROR_REGISTRY_IO_FAILED);
    EXPECT_NE(std::string(RegLastErrorText()).find(Config.FilePath()), std::string::npos)
        << RegLastErrorText();
    EXPECT_EQ(SetDword(HKEY_CURRENT_USER, "Left", 1), ERROR_REGISTRY_IO_FAILED);
    // The failed change has not replaced the folder with a file.
    EXPECT_TRUE(std::filesystem::is_directory(Config.FilePath()));
}

TEST_F(RegistryTest, AFailedWriteLeavesNothingBehind) {
    // The settings folder is taken by a plain file: nothing can be written, and reads find nothing.
    std::ofstream(Config.ConfigFolder()) << "not a folder";
    HKEY key = nullptr;
    // With a plain file in the folder's place, the registry file counts as missing rather than
    // unreadable.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_ALL_ACCESS, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_NE(
        RegCreateKeyExA(HKEY_CURRENT_USER, "Software", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    EXPECT_NE(SetDword(HKEY_CURRENT_USER, "Left", 1), ERROR_SUCCESS);
    EXPECT_NE(std::string(RegLastErrorText()).find(Config.FilePath()), std::string::npos)
        << RegLastErrorText();
    // The refused value must not linger in memory either: a query still does not find it.
    EXPECT_EQ(RegQueryValueExA(HKEY_CURRENT_USER, "Left", nullptr, nullptr, nullptr, nullptr),
              ERROR_FILE_NOT_FOUND);
}

// A disk that fills up part way through the write: the change fails with the file's name and the system's
// reason, the file stays byte for byte, no temporary file stays, and the settings read as before.
TEST_F(RegistryTest, OnAFullDiskAWriteFailsWithFileAndReasonAndTheFormerFileStays) {
    SmallFileSystem disk(300 * 1024);
    // Where the small file system cannot be mounted, the test is skipped with the reason instead
    // of failing.
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why();
    Environment environment;
    // From here on the registry file lies on the small disk, no longer in the fixture's scratch
    // folder.
    environment.Set("XDG_CONFIG_HOME", disk.Path());
    const std::string path = disk.File("tunaria/user.reg");
    // Stored while there is still room, so that a former file exists for the failing write to
    // preserve.
    ASSERT_EQ(SetDword(HKEY_CURRENT_USER, "Left", 13), ERROR_SUCCESS);
    const Bytes former = ReadFileBytes(path);
    ASSERT_FALSE(former.empty());
    disk.Fill(4096);

    EXPECT_EQ(SetText(HKEY_CURRENT_USER, "Big", std::string(64 * 1024, 'x')), ERROR_DISK_FULL);
    const std::string text = RegLastErrorText();
    // A find limited to position 0 tests for a prefix: the message has to start with the file's
    // full path.
    EXPECT_EQ(text.rfind("The registry file " + path + " cannot be written: ", 0), 0u) << text;
    EXPECT_NE(text.find("No space left on device"), std::string::npos) << text;
    EXPECT_EQ(ReadFileBytes(path), former);
    EXPECT_EQ(FolderEntries(disk.File("tunaria")), std::vector<std::string>{"user.reg"});
    std::string data;
    DWORD type = 0;
    // The value whose write failed is not visible to readers, while the earlier one still is.
    EXPECT_EQ(Get(HKEY_CURRENT_USER, "Big", data, type), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(Get(HKEY_CURRENT_USER, "Left", data, type), ERROR_SUCCESS);
    EXPECT_EQ(data, std::string("\x0d\0\0\0", 4));
}

TEST_F(RegistryTest, AnUnchangedValueLeavesAHandEditedFileAlone) {
    // The comment line and the short "dword:d" would both disappear if the file were written anew,
    // so they reveal any rewrite.
    const std::string edited = "REGEDIT4\n; kept by hand\n[HKEY_CURRENT_USER\\Software]\n\"Left\"=dword:d\n";
    Config.WriteFile(edited);
    HKEY key = nullptr;
    ASSERT_EQ(Open(HKEY_CURRENT_USER, "Software", key), ERROR_SUCCESS);
    // Hexadecimal d is 13 and the name differs only in case, so nothing changes and the file is
    // not written.
    EXPECT_EQ(SetDword(key, "LEFT", 13), ERROR_SUCCESS);
    EXPECT_EQ(Config.ReadFile(), edited);
    EXPECT_EQ(SetDword(key, "Left", 14), ERROR_SUCCESS);
    // A real change writes the whole file in its standard form: the comment is gone, the number
    // has eight digits, and blank lines separate the sections.
    EXPECT_EQ(Config.ReadFile(), "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software]\n\"Left\"=dword:0000000e\n\n");
}

} // namespace
