// Files, error texts, time and libraries.
#include "platform/System.h"
#include "platform/Library.h"
#include "tests/support/TestDesktop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

namespace {

// Exercises the Windows-style calls for files, error texts, times and libraries, and compares
// their results with the C and C++ libraries. Last errors are expected to be errno values such as
// ENOENT, which FormatMessageA turns into the strerror text. The file tests each work in a new
// folder made by SetUp and use the two small helpers to fill files and read them back. The clock
// test changes the time zone of the whole process and undoes that at its end.
std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = scratchFolder() + "/" + uniqueName("files");
        std::filesystem::create_directory(folder);
    }
    std::string folder;
};

TEST_F(FilesTest, MoveFileRenamesButNeverReplacesAnExistingTarget) {
    std::string song = folder + "/song.mp3";
    std::string other = folder + "/other.mp3";
    writeFile(song, "song");
    writeFile(other, "other");

    // Cleared first, so the EEXIST below must come from the refused move.
    SetLastError(0);
    EXPECT_FALSE(MoveFileA(song.c_str(), other.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(EEXIST));
    EXPECT_EQ(readAll(song), "song");
    EXPECT_EQ(readAll(other), "other");

    char text[256];
    // The error is still the one of the refused move. The returned length leaves out the
    // terminating zero, so it equals strlen of the text.
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                  GetLastError(), 0, text, 255, nullptr);
    EXPECT_EQ(length, std::strlen(std::strerror(EEXIST)));
    EXPECT_STREQ(text, std::strerror(EEXIST));

    std::string renamed = folder + "/track01.mp3";
    EXPECT_TRUE(MoveFileA(song.c_str(), renamed.c_str()));
    EXPECT_EQ(readAll(renamed), "song");
    EXPECT_FALSE(std::filesystem::exists(song));

    // The song was renamed just above, so now the source is what is missing.
    EXPECT_FALSE(MoveFileA(song.c_str(), (folder + "/again.mp3").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ENOENT));
    EXPECT_FALSE(MoveFileA(renamed.c_str(), (folder + "/").c_str())) << "an empty new name";
    EXPECT_TRUE(std::filesystem::exists(renamed));
}

// A second delete of the same file reports ENOENT, and a folder is refused and stays.
TEST_F(FilesTest, DeleteFileRemovesFilesOnly) {
    std::string file = folder + "/gone.mp3";
    writeFile(file, "x");
    EXPECT_TRUE(DeleteFileA(file.c_str()));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(DeleteFileA(file.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ENOENT));
    EXPECT_FALSE(DeleteFileA(folder.c_str()));
    EXPECT_TRUE(std::filesystem::exists(folder));
}

// The result has two meanings: on success the length without the terminating zero, and for a
// buffer too small the size needed with it, hence size() + 1. A missing file gives 0.
TEST_F(FilesTest, ShortPathIsThePathItselfForAnExistingFile) {
    std::string file = folder + "/A Long Name With Blanks.mp3";
    writeFile(file, "x");
    char buffer[255];
    EXPECT_EQ(GetShortPathNameA(file.c_str(), buffer, sizeof buffer), file.size());
    EXPECT_EQ(buffer, file);
    char tiny[4] = "abc";
    EXPECT_EQ(GetShortPathNameA(file.c_str(), tiny, sizeof tiny), file.size() + 1) << "the size it needs";
    EXPECT_STREQ(tiny, "abc") << "a buffer too small is left alone";
    EXPECT_EQ(GetShortPathNameA((folder + "/missing.mp3").c_str(), buffer, sizeof buffer), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ENOENT));
}

// Eight bytes hold seven characters and the terminating zero, and the result counts the seven.
// Without FORMAT_MESSAGE_FROM_SYSTEM there is no text to find and the result is 0.
TEST(FormatMessage, CutsTheTextToTheBuffer) {
    char text[8];
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ENOENT, 0, text, sizeof text, nullptr), 7u);
    EXPECT_EQ(std::string(text), std::string(std::strerror(ENOENT)).substr(0, 7));
    EXPECT_EQ(FormatMessageA(0, nullptr, ENOENT, 0, text, sizeof text, nullptr), 0u) << "only system texts";
}

// 29 February 2024 at the given time.
SYSTEMTIME At(WORD hour, WORD minute, WORD second) {
    return {.wYear = 2024,
            .wMonth = 2,
            .wDayOfWeek = 0,
            .wDay = 29,
            .wHour = hour,
            .wMinute = minute,
            .wSecond = second,
            .wMilliseconds = 0};
}

// A single letter prints a number as it is and a doubled one pads it to two digits; h counts to 12
// and H to 24. Quoted text is copied, with '' inside it giving one quote, and t is the first
// letter of the tt mark. Hour 0 becomes 12 AM, 12 stays 12 PM and 13 becomes 1 PM.
TEST(TimeFormat, TwelveHourClockPicture) {
    struct Case {
        WORD hour, minute, second;
        const char* picture;
        const char* expected;
    };
    const Case cases[] = {
        {0, 5, 9, "h':'mm':'ss tt", "12:05:09 AM"},
        {9, 30, 0, "h':'mm':'ss tt", "9:30:00 AM"},
        {11, 59, 59, "h':'mm':'ss tt", "11:59:59 AM"},
        {12, 0, 0, "h':'mm':'ss tt", "12:00:00 PM"},
        {13, 7, 8, "h':'mm':'ss tt", "1:07:08 PM"},
        {23, 59, 59, "h':'mm':'ss tt", "11:59:59 PM"},
        {9, 5, 1, "hh:mm:ss t", "09:05:01 A"},
        {21, 5, 1, "HH'h'mm", "21h05"},
        {7, 3, 0, "H:m:s", "7:3:0"},
        {7, 3, 0, "'it''s' h", "it's 7"},
        {7, 3, 0, nullptr, "7:03:00 AM"},
    };
    for (const Case& c : cases) {
        SYSTEMTIME t = At(c.hour, c.minute, c.second);
        char buffer[255];
        int written = GetTimeFormatA(LOCALE_SYSTEM_DEFAULT, 0, &t, c.picture, buffer, sizeof buffer);
        EXPECT_STREQ(buffer, c.expected) << (c.picture != nullptr ? c.picture : "(default)");
        // The count includes the terminating zero: "9:30:00 AM" has ten characters and gives 11.
        EXPECT_EQ(written, static_cast<int>(std::strlen(c.expected)) + 1);
    }
}

TEST(TimeFormat, SizesAndErrors) {
    SYSTEMTIME t = At(13, 7, 8);
    // A size of 0 asks for the space needed: "1:07:08 PM" is ten characters, so 11 with the zero.
    // The ten-byte buffer below is therefore one byte short and gives ERANGE.
    EXPECT_EQ(GetTimeFormatA(LOCALE_SYSTEM_DEFAULT, 0, &t, "h':'mm':'ss tt", nullptr, 0), 11);
    char small[10];
    EXPECT_EQ(GetTimeFormatA(LOCALE_SYSTEM_DEFAULT, 0, &t, "h':'mm':'ss tt", small, sizeof small), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERANGE));
    char buffer[64];
    // The quote is never closed, so the picture is rejected.
    EXPECT_EQ(GetTimeFormatA(LOCALE_SYSTEM_DEFAULT, 0, &t, "h 'open", buffer, sizeof buffer), 0);
    // Hours run from 0 to 23, which makes 24 the first value to be refused.
    SYSTEMTIME bad = At(24, 0, 0);
    EXPECT_EQ(GetTimeFormatA(LOCALE_SYSTEM_DEFAULT, 0, &bad, "h", buffer, sizeof buffer), 0);
    EXPECT_GT(GetTimeFormatA(LOCALE_SYSTEM_DEFAULT, 0, nullptr, "HH", buffer, sizeof buffer), 0) << "now";
}

TEST(Clock, SystemTimeIsUtcAndLocalTimeFollowsTheZone) {
    // The zone is fixed for the test: five hours behind UTC, no summer time.
    setenv("TZ", "XST5", 1);
    tzset();
    for (int attempt = 0; attempt < 3; ++attempt) {
        time_t before = time(nullptr);
        SYSTEMTIME utc{};
        SYSTEMTIME local{};
        GetSystemTime(&utc);
        GetLocalTime(&local);
        // The same second before and after means both clock reads fell into it, so the one value
        // in before can stand for both.
        if (time(nullptr) != before) {
            continue; // a second boundary passed in between
        }
        tm expected{};
        gmtime_r(&before, &expected);
        // tm counts years from 1900 and months from 0, SYSTEMTIME uses the full year and months
        // from 1.
        EXPECT_EQ(utc.wYear, expected.tm_year + 1900);
        EXPECT_EQ(utc.wMonth, expected.tm_mon + 1);
        EXPECT_EQ(utc.wDay, expected.tm_mday);
        EXPECT_EQ(utc.wDayOfWeek, expected.tm_wday);
        EXPECT_EQ(utc.wHour, expected.tm_hour);
        EXPECT_EQ(utc.wMinute, expected.tm_min);
        EXPECT_LT(utc.wMilliseconds, 1000);
        // Adding 24 keeps the value from going negative: 02:00 UTC gives (2 + 24 - 5) % 24 = 21,
        // the evening before.
        EXPECT_EQ(local.wHour, (expected.tm_hour + 24 - 5) % 24);
        break;
    }
    // The C library must be told with tzset after the variable is gone, or later local times could
    // still use the test zone.
    unsetenv("TZ");
    tzset();
}

// The extension is accepted in either case and both spellings lead to the same module. Looking a
// module up takes no reference, so the single FreeLibrary matching the single load must unload it.
// A null name stands for the program itself.
TEST(Libraries, WindowsNamesMapToSharedLibrariesBesideTheProgram) {
    EXPECT_EQ(GetModuleHandleA("platform_test_hook.dll"), nullptr) << "not loaded yet";
    HMODULE module = LoadLibraryA("platform_test_hook.DLL");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(GetModuleHandleA("platform_test_hook.dll"), module);
    EXPECT_NE(GetProcAddress(module, "WitnessHook"), nullptr);
    EXPECT_EQ(GetProcAddress(module, "NoSuchExport"), nullptr);
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_EQ(GetModuleHandleA("platform_test_hook.dll"), nullptr) << "GetModuleHandleA counted no load";
    EXPECT_EQ(LoadLibraryA("no_such_library.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ENOENT));
    EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
}

} // namespace
