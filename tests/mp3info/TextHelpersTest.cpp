/*
 * Checks helpers that split a path at its last slash and group digits in threes. Each returns a C
 * string in a buffer that its own next call overwrites, so a caller must use or copy a result
 * before calling the same helper again.
 */
#include "mp3info/TextHelpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

TEST(TextHelpers, SplitPathsAtTheLastSeparator) {
    struct Case {
        const char* Path;
        const char* Name;
        // Equals the whole path when there is no slash, and is empty when the only slash comes
        // first.
        const char* Folder;
    } cases[] = {
        {"/music/song.mp3", "song.mp3", "/music"},
        {"song.mp3", "song.mp3", "song.mp3"},
        {"/music/", "", "/music"},
        {"/song.mp3", "song.mp3", ""},
        {"", "", ""},
        {"C:\\MUSIC\\song.mp3", "C:\\MUSIC\\song.mp3", "C:\\MUSIC\\song.mp3"}, // not our separator
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Path);
        EXPECT_STREQ(FileNameOfPath(c.Path), c.Name);
        EXPECT_STREQ(FolderOfPath(c.Path), c.Folder);
    }
}

TEST(TextHelpers, GroupThousands) {
    struct Case {
        // INT_MIN has no positive int counterpart, so negating it as an int before grouping would
        // overflow.
        int Value;
        const char* Text;
    } cases[] = {{0, "0"},
                 {999, "999"},
                 {1000, "1,000"},
                 {12345, "12,345"},
                 {123456, "123,456"},
                 {1234567, "1,234,567"},
                 {INT_MAX, "2,147,483,647"},
                 {-1234, "-1,234"},
                 {INT_MIN, "-2,147,483,648"}};
    for (const Case& c : cases)
        EXPECT_STREQ(FormatThousands(c.Value), c.Text);
}

TEST(TextHelpers, EachFunctionKeepsItsOwnBuffer) {
    const char* first = FileNameOfPath("/a/one.mp3");
    const char* second = FileNameOfPath("/a/two.mp3");
    // Compares addresses, not text: the second call reused the buffer, so first now reads
    // "two.mp3".
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "two.mp3");
    FolderOfPath("/x/y/z.mp3");
    FormatThousands(1000);
    EXPECT_STREQ(first, "two.mp3");
}

TEST(TextHelpers, CutLongResultsWithinTheirBuffers) {
    const std::string longName(400, 'n');
    const std::string longFolder = "/" + std::string(400, 'f');
    // 254 of the 400 characters survive; with the NUL that takes 255 bytes.
    EXPECT_EQ(std::string(FileNameOfPath(("/dir/" + longName).c_str())), longName.substr(0, 254));
    EXPECT_EQ(std::string(FolderOfPath((longFolder + "/x.mp3").c_str())), longFolder.substr(0, 254));
    // The fallback for a path without a slash is cut too.
    EXPECT_EQ(std::string(FolderOfPath(longName.c_str())), longName.substr(0, 254));
}
