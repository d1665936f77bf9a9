#include "mp3info/TagWriter.h"

#include "TrackInfoChecks.h"
#include "tests/support/Mp3Fixture.h"
#include "tests/support/SmallFileSystem.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>

namespace {

std::vector<std::string> Reports;

// Copies text into a record field, cut to fit with its terminating NUL.
template <size_t N> void Put(char (&field)[N], const char* text) {
    const size_t n = std::min(std::strlen(text), N - 1);
    std::memcpy(field, text, n);
    field[n] = '\0';
}

void Remember(const char* text, const char* caption) {
    Reports.push_back(std::string(caption) + ": " + text);
}

class TagWriterTest : public testing::Test {
protected:
    void SetUp() override {
        Reports.clear();
        SetTagErrorReporter(Remember);
    }
    void TearDown() override { SetTagErrorReporter(nullptr); }

    static TTrackInfo Track(const char* song, const char* year, int genre) {
        TTrackInfo info{};
        Put(info.SongName, song);
        std::strcpy(info.Artist, "Artist");
        std::strcpy(info.Album, "Album");
        Put(info.Year, year);
        info.GenreIndex = genre;
        return info;
    }
    ScratchFolder Dir;
};

} // namespace

TEST_F(TagWriterTest, AppendsATagToATaglessFileAndReadsItBack) {
    const Bytes audio = FileBytes(1'000'000, {}, Mpeg1At128.Header);
    const std::string path = Dir.Write("plain.mp3", audio);
    TTrackInfo info = Track("Title", "1997", 17);
    std::strcpy(info.Comments, "");

    ASSERT_EQ(WriteTrackTag(info, path.c_str()), 1);
    const Bytes after = ReadFileBytes(path);
    ASSERT_EQ(after.size(), 1'000'128u);
    EXPECT_TRUE(std::equal(audio.begin(), audio.end(), after.begin()));
    EXPECT_EQ(Bytes(after.end() - 31, after.end() - 1), Bytes(30, 0)); // empty comment: zero bytes

    TTrackInfo back{};
    ASSERT_EQ(ReadTrackInfo(back, path.c_str()), tiTagFound);
    EXPECT_EQ(FieldsOf(back), (TagFields{"Title", "Artist", "Album", "1997", "", 17}));
    EXPECT_TRUE(Reports.empty());
}

TEST_F(TagWriterTest, OverwritesAnExistingTagInPlace) {
    Id3v1 old;
    old.Song = std::string(30, 'x');
    old.Comment = std::string(30, 'y');
    const Bytes before = FileBytes(5000, {}, Mpeg1At128.Header, Id3v1Bytes(old));
    const std::string path = Dir.Write("tagged.mp3", before);

    TTrackInfo info = Track("%s%d 100%", "19971", -1);
    std::strcpy(info.Comments, "c");
    ASSERT_EQ(WriteTrackTag(info, path.c_str()), 1);

    const Bytes after = ReadFileBytes(path);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_TRUE(std::equal(before.begin(), before.end() - 128, after.begin()));
    Id3v1 expected;
    expected.Song = "%s%d 100%";
    expected.Artist = "Artist";
    expected.Album = "Album";
    expected.Year = "1997";
    expected.Comment = "c";
    expected.Genre = 255;
    EXPECT_EQ(Bytes(after.end() - 128, after.end()), Id3v1Bytes(expected));
}

TEST_F(TagWriterTest, KeepsTheTrackNumberOfAnId3v11TagWhenTheCommentLeavesRoom) {
    Id3v1 old;
    old.Comment = std::string("old") + std::string(25, '\0') + '\0' + char(7); // track 7
    const Bytes before = FileBytes(3000, {}, Mpeg1At128.Header, Id3v1Bytes(old));
    struct Case {
        std::string Comment;
        uint8_t Byte29; // the comment's last byte after the write
    };
    const Case cases[] = {
        {"short", 7},
        {std::string(28, 'c'), 7}, // the most a v1.1 comment holds
        {std::string(29, 'c'), 0}, // no room: the comment wins
        {std::string(30, 'c'), 'c'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Comment.size());
        const std::string path = Dir.Write("v11.mp3", before);
        TTrackInfo info = Track("Song", "2001", 17);
        Put(info.Comments, c.Comment.c_str());
        ASSERT_EQ(WriteTrackTag(info, path.c_str()), 1);
        const Bytes after = ReadFileBytes(path);
        ASSERT_EQ(after.size(), before.size());
        EXPECT_TRUE(std::equal(before.begin(), before.end() - 128, after.begin()));
        EXPECT_EQ(after[after.size() - 128 + 97 + 29], c.Byte29);
    }
    // A plain v1.0 tag whose comment ends in a zero gains no track byte.
    Id3v1 plain;
    plain.Comment = std::string(29, 'p');
    const std::string path = Dir.Write("v10.mp3", FileBytes(3000, {}, {}, Id3v1Bytes(plain)));
    TTrackInfo info = Track("Song", "2001", 17);
    Put(info.Comments, "short");
    ASSERT_EQ(WriteTrackTag(info, path.c_str()), 1);
    EXPECT_EQ(ReadFileBytes(path).back(), 17);
    EXPECT_EQ(ReadFileBytes(path)[3000 - 128 + 97 + 29], 0);
}

TEST_F(TagWriterTest, CutsTextsToTheirFields) {
    const std::string path = Dir.Write("cut.mp3", FileBytes(500, {}, {}));
    TTrackInfo info{};
    // Arrays filled to the brim with no NUL at all: the writer takes the field's width, never more.
    std::memset(info.SongName, 'a', sizeof info.SongName);
    std::memset(info.Artist, 'b', sizeof info.Artist);
    std::memcpy(info.Year, "19971", sizeof info.Year);
    info.GenreIndex = 300; // only the low byte is written
    ASSERT_EQ(WriteTrackTag(info, path.c_str()), 1);
    const Bytes file = ReadFileBytes(path);
    const Bytes tag(file.end() - 128, file.end());
    EXPECT_EQ(Bytes(tag.begin() + 3, tag.begin() + 33), Bytes(30, 'a'));
    EXPECT_EQ(Bytes(tag.begin() + 33, tag.begin() + 63), Bytes(30, 'b'));
    EXPECT_EQ(Bytes(tag.begin() + 93, tag.begin() + 97), (Bytes{'1', '9', '9', '7'}));
    EXPECT_EQ(tag[127], 300 & 0xFF);
}

TEST_F(TagWriterTest, ReportsAFileThatCannotBeOpenedForWriting) {
    for (const std::string& path : {Dir.File("missing.mp3"), Dir.Path()}) {
        Reports.clear();
        EXPECT_EQ(WriteTrackTag(Track("x", "", 0), path.c_str()), 3);
        const std::string reason = path == Dir.Path() ? "Is a directory" : "No such file or directory";
        EXPECT_EQ(Reports, std::vector<std::string>{"Error: Unable to open MP3 file for write!\n" + path +
                                                    " (" + reason + ")"});
    }
    EXPECT_FALSE(std::filesystem::exists(Dir.File("missing.mp3")));

    SetTagErrorReporter(nullptr); // no reporter: still a clean failure
    EXPECT_EQ(WriteTrackTag(Track("x", "", 0), Dir.File("missing.mp3").c_str()), 3);
}

TEST_F(TagWriterTest, AFileThatCannotGrowIsLeftAsItWas) {
    const Bytes before = FileBytes(3000, {}, Mpeg1At128.Header);
    const std::string path = Dir.Write("full.mp3", before);
    // A child limited to the file's present size cannot add the tag (as on a full disk).
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{3000, 3000};
        setrlimit(RLIMIT_FSIZE, &limit);
        Reports.clear();
        const int result = WriteTrackTag(Track("x", "", 0), path.c_str());
        const std::string expected =
            "Error: Unable to write the tag of MP3 file " + path + " (File too large)";
        _exit(result == 3 && Reports == std::vector<std::string>{expected} ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadFileBytes(path), before);
}

// On a disk that is full: a tag that needs new room fails with the file's name and the system's reason and
// leaves the file byte for byte; overwriting a tag needs no room and still succeeds, changing only the last
// 128 bytes. (Without the right to mount, AFileThatCannotGrowIsLeftAsItWas's size limit stands in.)
TEST_F(TagWriterTest, OnAFullDiskNoHalfTagIsLeftAndTheUserLearnsWhy) {
    SmallFileSystem disk(300 * 1024);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why();
    // Whole pages, so the appended tag needs a page of its own.
    const Bytes tagless = FileBytes(8192, {}, Mpeg1At128.Header);
    const Bytes tagged = FileBytes(8192, {}, Mpeg1At128.Header, Id3v1Bytes({.Song = "Old", .Genre = 3}));
    const std::string plain = WriteFile(disk.File("plain.mp3"), tagless);
    const std::string withTag = WriteFile(disk.File("tagged.mp3"), tagged);
    disk.Fill();

    EXPECT_EQ(WriteTrackTag(Track("New", "2001", 5), plain.c_str()), 3);
    EXPECT_EQ(ReadFileBytes(plain), tagless);
    EXPECT_EQ(Reports, std::vector<std::string>{"Error: Unable to write the tag of MP3 file " + plain +
                                                " (No space left on device)"});

    Reports.clear();
    EXPECT_EQ(WriteTrackTag(Track("New", "2001", 5), withTag.c_str()), 1);
    const Bytes after = ReadFileBytes(withTag);
    ASSERT_EQ(after.size(), tagged.size());
    EXPECT_TRUE(std::equal(after.begin(), after.end() - 128, tagged.begin()));
    EXPECT_EQ(Bytes(after.end() - 128, after.end() - 125), (Bytes{'T', 'A', 'G'}));
    EXPECT_EQ(Bytes(after.end() - 125, after.end() - 122), (Bytes{'N', 'e', 'w'}));
    EXPECT_TRUE(Reports.empty());
}

// The tag goes in by a copy renamed over the file (a kill leaves the old file or the new one), which keeps
// the file's mode, owner, names and links; where a copy would lose one of them the tag is written in place.
TEST_F(TagWriterTest, ReplacesTheFileByACopyWhereItCanAndKeepsWhatTheFileWas) {
    enum class Arrange { Plain, HardLink, SymbolicLink, OtherOwner };
    const struct {
        const char* Name;
        Arrange Before;
        bool NewFile; // replaced by a copy (another inode), or written in place
    } cases[] = {
        {"a file of its own", Arrange::Plain, true},
        {"a file with a second name", Arrange::HardLink, false},
        {"a symbolic link to the file", Arrange::SymbolicLink, true},
        {"another user's file (root tags it)", Arrange::OtherOwner, true},
    };
    const Bytes before = FileBytes(20'000, {}, Mpeg1At128.Header, Id3v1Bytes({.Song = "Old"}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Before == Arrange::OtherOwner && geteuid() != 0)
            continue; // only root may give a file away
        ScratchFolder folder;
        const std::string file = folder.Write("song.mp3", before);
        chmod(file.c_str(), 0640);
        std::string path = file;
        if (c.Before == Arrange::HardLink) {
            ASSERT_EQ(link(file.c_str(), folder.File("second.mp3").c_str()), 0);
        }
        if (c.Before == Arrange::SymbolicLink) {
            path = folder.File("link.mp3");
            ASSERT_EQ(symlink(file.c_str(), path.c_str()), 0);
        }
        if (c.Before == Arrange::OtherOwner) {
            ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
        }
        struct stat old {};
        ASSERT_EQ(stat(file.c_str(), &old), 0);

        ASSERT_EQ(WriteTrackTag(Track("New", "2001", 5), path.c_str()), 1);
        struct stat now {};
        ASSERT_EQ(stat(file.c_str(), &now), 0);
        EXPECT_EQ(now.st_ino != old.st_ino, c.NewFile);
        EXPECT_EQ(now.st_mode & 07777, 0640u);
        EXPECT_EQ(now.st_uid, old.st_uid);
        EXPECT_EQ(now.st_gid, old.st_gid);
        const Bytes after = ReadFileBytes(path);
        ASSERT_EQ(after.size(), before.size());
        EXPECT_TRUE(std::equal(before.begin(), before.end() - 128, after.begin()));
        EXPECT_EQ(Bytes(after.end() - 125, after.end() - 122), (Bytes{'N', 'e', 'w'}));
        if (c.Before == Arrange::HardLink) {
            EXPECT_EQ(ReadFileBytes(folder.File("second.mp3")), after);
        }
        if (c.Before == Arrange::SymbolicLink) {
            struct stat link {};
            ASSERT_EQ(lstat(path.c_str(), &link), 0);
            EXPECT_TRUE(S_ISLNK(link.st_mode));
        }
        std::vector<std::string> names{"song.mp3"};
        if (c.Before == Arrange::HardLink)
            names.insert(names.begin(), "second.mp3");
        if (c.Before == Arrange::SymbolicLink)
            names.insert(names.begin(), "link.mp3");
        EXPECT_EQ(FolderEntries(folder.Path()), names) << "a temporary file stayed behind";
        EXPECT_TRUE(Reports.empty());
    }
}
