// The cover file of the media controls: written once under a name from its bytes, found again, and
// nothing for a track without one.
#include "mpris/CoverFile.h"

#include "tests/support/Mp3Fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(CoverFiles, WritesEachCoverOnceAndRemembersTheLastTrack) {
    ScratchFolder dir;
    Bytes body{0, 'i', 'm', 'a', 'g', 'e', '/', 'p', 'n', 'g', 0, 3, 0};
    const Bytes image{0x89, 'P', 'N', 'G', 1, 2, 3};
    body.insert(body.end(), image.begin(), image.end());
    const std::string a = dir.Write("a.mp3", Mp3Bytes(Id3v2Bytes({4, {{"APIC", body}}}), 5000));
    const std::string b = dir.Write("b.mp3", Mp3Bytes(Id3v2Bytes({3, {{"APIC", body}}}), 5000));
    const std::string none = dir.Write("none.mp3", Mp3Bytes(Id3v2TitleTag(4, "t"), 5000));

    CoverFiles covers(dir.File("cache/covers"));
    const std::string file = covers.For(a);
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(file.substr(0, dir.File("cache/covers/").size()), dir.File("cache/covers/"));
    EXPECT_EQ(file.substr(file.size() - 4), ".png");
    EXPECT_EQ(ReadFileBytes(file), image);
    struct stat first {};
    stat(file.c_str(), &first);
    EXPECT_EQ(first.st_mode & 0777, 0600u);

    // The same picture in another file: the same cover file, not written again.
    EXPECT_EQ(covers.For(b), file);
    struct stat again {};
    stat(file.c_str(), &again);
    EXPECT_EQ(again.st_ino, first.st_ino);

    EXPECT_EQ(covers.For(none), "");
    EXPECT_EQ(covers.For(dir.File("missing.mp3")), "");
    EXPECT_EQ(FolderEntries(dir.File("cache/covers")).size(), 1u);
}
