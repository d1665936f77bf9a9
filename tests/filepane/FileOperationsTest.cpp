// The file pane's decisions on real files: folder listings by their bytes, the tag editor's texts and
// what its OK writes, rename within a folder.
#include "filepane/FileOperations.h"
#include "filepane/Folders.h"
#include "filepane/OpenedFiles.h"
#include "mp3info/TagWriter.h"
#include "mp3info/TextEncoding.h"
#include "tests/support/Mp3Fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

namespace {

// Opens `path` in the tag editor as the program does, applies `edits` and writes the tag.
void EditTag(const std::string& path, const TagEdits& edits) {
    // An ASSERT in a helper returns from the helper alone; the calling test runs on, already
    // marked as failed.
    TTrackInfo info{};
    // An untagged file must pass here too, since confirming the dialog on one adds a tag. The
    // edits then go on top of what was read, not on a blank record: they carry no track number,
    // yet the number must survive.
    ASSERT_NE(ReadTrackInfo(info, path.c_str()), tiCannotOpen);
    ApplyTagEdits(info, edits);
    ASSERT_EQ(WriteTrackTag(info, path.c_str()), 1);
}

// The edits of a dialog opened on `path` and confirmed without a change.
TagEdits Unchanged(const std::string& path) {
    TTrackInfo info{};
    const int result = ReadTrackInfo(info, path.c_str());
    const TagEditorView view = MakeTagEditorView(path, result, info);
    // The list is positional. Five of the six members are texts, so a swapped pair would still
    // compile and land in the wrong fields.
    return {view.SongName, view.Artist, view.Album, view.Year, view.Comments, view.Genre};
}

} // namespace

TEST(Folders, ListByTheBytesTheFileSystemHolds) {
    ScratchFolder dir;
    // \xE9 is é as one Latin-1 byte, which is not valid UTF-8; the listing must hand it back
    // unconverted, or the path would no longer open the file. "x.Mp3.bak" has the extension in the
    // middle only and must not match, while "A.MP3" must match whatever its case.
    for (const char* name : {"b.mp3", "caf\xE9.mp3", "A.MP3", ".hidden.mp3", "notes.txt", "x.Mp3.bak"})
        dir.Write(name, Bytes{1});
    ASSERT_EQ(mkdir(dir.File("Sub").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(dir.File("\xE9t\xE9").c_str(), 0700), 0);
    ASSERT_EQ(symlink(dir.File("Sub").c_str(), dir.File("link").c_str()), 0);

    const FolderListing listing = ListFolder(dir.Path(), "*.mp3");
    EXPECT_EQ(listing.Files, (std::vector<std::string>{".hidden.mp3", "A.MP3", "b.mp3", "caf\xE9.mp3"}));
    // This list pins the order: "link" before "Sub" ignores case, as plain byte order would put S
    // (0x53) before l (0x6C). 0xE9 comes last, so bytes count as unsigned. A link to a folder is
    // listed as a folder.
    EXPECT_EQ(listing.Folders, (std::vector<std::string>{"link", "Sub", "\xE9t\xE9"}));
    EXPECT_TRUE(ListFolder(dir.File("none"), "*").Files.empty());
}

TEST(Folders, CleanFolderResolvesByText) {
    // The parts are resolved from left to right: in "/a/./b/../c" the dot is dropped and ".."
    // takes back b, leaving a and c. At the root ".." has nothing to take back, so "/../.." stays
    // "/".
    const struct {
        const char* In;
        const char* Out;
    } cases[] = {{"/", "/"},      {"//music//", "/music"}, {"/a/./b/../c", "/a/c"},
                 {"/../..", "/"}, {"/a/b/", "/a/b"},       {"/caf\xE9/", "/caf\xE9"}};
    for (const auto& c : cases)
        EXPECT_EQ(CleanFolder(c.In), c.Out) << c.In;
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    // A relative path starts from the working folder: "sub" is added and ".." removes it again,
    // though no such folder was made.
    EXPECT_EQ(CleanFolder("sub/.."), here);
    EXPECT_EQ(ParentFolder("/a/b"), "/a");
    EXPECT_EQ(ParentFolder("/a"), "/");
    // The root is its own parent, so going up repeatedly ends there.
    EXPECT_EQ(ParentFolder("/"), "/");
    EXPECT_EQ(JoinPath("/", "x"), "/x");
    EXPECT_EQ(JoinPath("/a", "x"), "/a/x");
}

TEST(TagEditor, ShowsSizeBitrateAndTheTagAsItIs) {
    // One MB is 1,048,576 bytes here: 3,456,789 / 1,048,576 = 3.2967, rounded to 3.30 and not cut
    // to 3.29.
    EXPECT_EQ(TagEditorSizeText(3'456'789), "3.30MB (3,456,789 bytes)");
    EXPECT_EQ(TagEditorSizeText(0), "0.00MB (0 bytes)");
    EXPECT_EQ(TagEditorSizeText(1'048'576), "1.00MB (1,048,576 bytes)");

    ScratchFolder dir;
    const std::string tagged = dir.Write(
        "caf\xE9.mp3", FileBytes(3'456'789, {}, Mpeg1At128.Header,
                                 Id3v1Bytes({"Caf\xE9 & Bar", "Q & A", "Alb", "1997", "Note", 14})));
    TTrackInfo info{};
    const TagEditorView view = MakeTagEditorView(tagged, ReadTrackInfo(info, tagged.c_str()), info);
    // The name on disk has the single byte E9, the view its UTF-8 form C3 A9. The tag's song name
    // is converted the same way below.
    EXPECT_EQ(view.FileName, "caf\xC3\xA9.mp3");
    EXPECT_EQ(view.Location, dir.Path());
    EXPECT_EQ(view.Size, "3.30MB (3,456,789 bytes)");
    EXPECT_EQ(view.Bitrate, "128 kBit");
    EXPECT_TRUE(view.HasTag);
    EXPECT_EQ(view.SongName, "Caf\xC3\xA9 & Bar");
    EXPECT_EQ(view.Artist, "Q & A");
    EXPECT_EQ(view.Year, "1997");
    EXPECT_EQ(view.Genre, 14);
    EXPECT_EQ(GenreListEntry(14), "R&B");

    const std::string odd =
        dir.Write("odd.mp3", FileBytes(5000, {}, Mpeg1At128.Header, Id3v1Bytes({"S", "", "", "", "", 60})));
    // Genre byte 60 is shown as -1, the same value an untagged file gets, and not as the 14 that
    // info held from the file before.
    EXPECT_EQ(MakeTagEditorView(odd, ReadTrackInfo(info, odd.c_str()), info).Genre, -1);

    const std::string plain = dir.Write("plain.mp3", FileBytes(5000, {}, Mpeg1At128.Header));
    // A zeroed record of its own, so no text of the two tagged files can show up in the untagged
    // view.
    TTrackInfo fresh{};
    const TagEditorView untagged = MakeTagEditorView(plain, ReadTrackInfo(fresh, plain.c_str()), fresh);
    EXPECT_FALSE(untagged.HasTag);
    EXPECT_EQ(untagged.SongName + untagged.Artist + untagged.Comments, "");
    EXPECT_EQ(untagged.Genre, -1);
}

TEST(TagEditor, OkWritesOnlyTheTagAndKeepsWhatWasNotChanged) {
    ScratchFolder dir;
    // The song name holds é as Latin-1, the artist as UTF-8, and the album ends in two spaces. A
    // write that re-encoded or trimmed unchanged texts would alter at least one of them.
    Id3v1 old{"Caf\xE9", "Caf\xC3\xA9", "Alb  ", "2001", "v1.1", 17};
    // Fills the comment field to its 30 bytes as ID3v1.1 lays it out: 4 of text, 24 zeros, the
    // zero that marks a track number, then the number. The std::string must stand on the left, or
    // the two chars would be added as integers.
    old.Comment += std::string(24, '\0') + '\0' + char(5); // track 5
    const Bytes before = FileBytes(40'000, {}, Mpeg1At128.Header, Id3v1Bytes(old));

    // Opened and confirmed without a change: the same bytes, in either encoding, track number kept.
    const std::string same = dir.Write("same.mp3", before);
    EditTag(same, Unchanged(same));
    EXPECT_EQ(ReadFileBytes(same), before);

    // Edited: only the last 128 bytes change; texts cut to their fields in the tag encoding.
    const std::string edited = dir.Write("edited.mp3", before);
    TagEdits edits = Unchanged(edited);
    // Ten more than the 30 bytes of the field, so the end is cut off.
    edits.SongName = std::string(40, 'n');
    edits.Artist = "\xC3\x89lodie";   // fits Windows-1252
    edits.Album = "\xCE\xB1\xCE\xB2"; // does not: UTF-8
    edits.Year = "19971";
    edits.Comments = "new";
    // No genre chosen; it is stored as byte 255.
    edits.Genre = -1;
    EditTag(edited, edits);
    const Bytes after = ReadFileBytes(edited);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_TRUE(std::equal(before.begin(), before.end() - 128, after.begin()));
    Id3v1 expected{std::string(30, 'n'), "\xC9lodie", "\xCE\xB1\xCE\xB2", "1997", "new", 255};
    // 3 + 26 + 1 = 30: the track number is back in the last byte, and the zeros prove that nothing
    // of the longer "v1.1" is left behind "new".
    expected.Comment += std::string(26, '\0') + char(5);
    EXPECT_EQ(Bytes(after.end() - 128, after.end()), Id3v1Bytes(expected));

    // A file without a tag grows by one: empty texts and genre 255.
    const Bytes plain = FileBytes(20'000, {}, Mpeg1At128.Header);
    const std::string untagged = dir.Write("plain.mp3", plain);
    EditTag(untagged, Unchanged(untagged));
    const Bytes grown = ReadFileBytes(untagged);
    ASSERT_EQ(grown.size(), plain.size() + 128);
    EXPECT_TRUE(std::equal(plain.begin(), plain.end(), grown.begin()));
    EXPECT_EQ(Bytes(grown.end() - 128, grown.end()), Id3v1Bytes({"", "", "", "", "", 255}));
}

TEST(TagEditor, ATagInTheChosenCodepageIsShownAndWrittenBackInIt) {
    // The codepage is shared by the whole process, so it must be set before the tag is read and
    // stay set until it is written.
    SetTagCodepage(TagCodepage::Cyrillic);
    ScratchFolder dir;
    const std::string kino = "\xCA\xE8\xED\xEE"; // Кино in Windows-1251
    const Bytes before =
        FileBytes(8'000, {}, Mpeg1At128.Header, Id3v1Bytes({kino, kino, "", "1982", "", 17}));
    const std::string path = dir.Write("kino.mp3", before);
    TagEdits edits = Unchanged(path);
    // Four letters of one byte each in the tag become two bytes each in the dialog.
    EXPECT_EQ(edits.SongName, "\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE");
    edits.Artist = "\xD0\x92\xD0\xB8\xD0\xBA\xD1\x82\xD0\xBE\xD1\x80"; // Виктор, typed
    edits.Album = "\xCE\xB1";                                          // a Greek alpha: UTF-8
    EditTag(path, edits);
    // Put back for the tests that expect Windows-1252. The checks follow it, and a failed ASSERT
    // inside EditTag cannot skip it.
    SetTagCodepage(TagCodepage::Western);
    const Bytes after = ReadFileBytes(path);
    EXPECT_EQ(Bytes(after.end() - 128, after.end()),
              Id3v1Bytes({kino, "\xC2\xE8\xEA\xF2\xEE\xF0", "\xCE\xB1", "1982", "", 17}));
}

TEST(TagEditor, YearBoxKeys) {
    // Besides digits the box takes "?" for an unknown figure, and backspace, which arrives as a
    // key like the others and would stop working if refused.
    for (char32_t key : {U'0', U'9', U'?', U'\b'})
        EXPECT_TRUE(YearKeyAllowed(key)) << int(key);
    // U+0663 is a digit to Unicode, but the box takes ASCII digits only. Keys are printed as
    // numbers because some are control characters.
    for (char32_t key : {U'a', U' ', U'-', U'\r', U'\x663' /* an Arabic-Indic digit */})
        EXPECT_FALSE(YearKeyAllowed(key)) << int(key);
}

TEST(Rename, WithinTheFolderOnlyAndNeverOverAnotherFile) {
    ScratchFolder dir;
    const Bytes song{1, 2, 3};
    // An empty Message is found in any text, so the rows that succeed do not check the message.
    const struct {
        const char* NewName;
        bool Renamed;
        const char* Message; // a part of it
    } cases[] = {
        {"track01.mp3", true, ""},
        {"notes.txt", true, ""},
        {"caf\xC3\xA9 2.mp3", true, ""},
        {"other.mp3", false, "File exists"},
        {"", false, "type the new name"},
        {"../escaped.mp3", false, "cannot contain \"/\""},
        {"sub/x.mp3", false, "cannot contain \"/\""},
        {".", false, "is not a file name"},
        {"..", false, "is not a file name"},
    };
    // The folder must exist, so that "sub/x.mp3" is refused for its slash and not for a missing
    // target.
    ASSERT_EQ(mkdir(dir.File("sub").c_str(), 0700), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.NewName);
        // Both files are written anew in each pass, since a successful row moves the first one
        // away.
        const std::string path = dir.Write("caf\xE9.mp3", song);
        dir.Write("other.mp3", Bytes{9});
        const RenameOutcome outcome = RenameInFolder(path, c.NewName);
        EXPECT_EQ(outcome.Renamed, c.Renamed);
        EXPECT_NE(outcome.Message.find(c.Message), std::string::npos) << outcome.Message;
        if (c.Renamed) {
            // The new name is used byte for byte: "caf\xC3\xA9 2.mp3" stays UTF-8 although the old
            // name had the Latin-1 byte.
            EXPECT_EQ(outcome.NewPath, dir.File(c.NewName));
            EXPECT_EQ(ReadFileBytes(outcome.NewPath), song);
            EXPECT_NE(access(path.c_str(), F_OK), 0);
            std::filesystem::remove(outcome.NewPath);
        } else {
            // After a refusal both files must be intact; an overwritten other.mp3 would hold 1, 2,
            // 3 instead of 9.
            EXPECT_EQ(ReadFileBytes(path), song);
            EXPECT_EQ(ReadFileBytes(dir.File("other.mp3")), Bytes{9});
        }
    }
    // "../escaped.mp3" would have landed beside the scratch folder, so the search is in its
    // parent.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir.Path()).parent_path() / "escaped.mp3"));
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("sub")));

    // Too long for the file system: its own message.
    const std::string path = dir.Write("long.mp3", song);
    // 304 bytes, while common Linux file systems allow 255 in a name.
    const RenameOutcome tooLong = RenameInFolder(path, std::string(300, 'x') + ".mp3");
    EXPECT_FALSE(tooLong.Renamed);
    EXPECT_EQ(tooLong.Message, std::strerror(ENAMETOOLONG));
    EXPECT_EQ(ReadFileBytes(path), song);
    EXPECT_EQ(FirstLine("first\r\nsecond"), "first");
    EXPECT_EQ(FirstLine("one"), "one");
}

TEST(OpenedFiles, SortedByWhatTheProgramDoesWithThem) {
    ScratchFolder dir;
    for (const char* name : {"b.mp3", "A.MP3", "notes.txt", "list.M3U8", "x.pls"})
        dir.Write(name, Bytes{1});
    ASSERT_EQ(mkdir(dir.File("album").c_str(), 0700), 0);
    // 2.mp3 is written before 1.mp3, so the expected order cannot come from the order of creation.
    for (const char* name : {"album/2.mp3", "album/1.mp3", "album/cover.jpg"})
        dir.Write(name, Bytes{1});
    const OpenedFiles opened = SortOpened({dir.File("b.mp3"), dir.File("album"), dir.File("list.M3U8"),
                                           dir.File("notes.txt"), dir.File("x.pls"), dir.File("A.MP3")});
    // Paths keep the order in which they were given, b.mp3 before A.MP3; only the songs found in a
    // folder are sorted, and they take the folder's place.
    EXPECT_EQ(opened.Mp3s, (std::vector<std::string>{dir.File("b.mp3"), dir.File("album/1.mp3"),
                                                     dir.File("album/2.mp3"), dir.File("A.MP3")}));
    EXPECT_EQ(opened.Playlists, (std::vector<std::string>{dir.File("list.M3U8"), dir.File("x.pls")}));
    // Only a file given by itself is reported as ignored; cover.jpg inside the album is passed
    // over silently.
    EXPECT_EQ(opened.Ignored, std::vector<std::string>{dir.File("notes.txt")});
    EXPECT_EQ(KindOfOpened("/gone/song.Mp3"), OpenedKind::Mp3); // by name when it is not there
}

TEST(OpenedFiles, PathsTravelInBatchesWhole) {
    const std::vector<std::string> paths{"/a/one.mp3", "/b/caf\xE9.mp3", std::string(30, 'x'), "",
                                         "/c/3.mp3"};
    // With a limit of 32 the 30-byte path cannot share a batch with a neighbour, so the list has
    // to be split around it.
    const std::vector<std::string> batches = PackPaths(paths, 32);
    std::vector<std::string> back;
    for (const std::string& batch : batches) {
        EXPECT_LE(batch.size(), 32u);
        for (const std::string& path : UnpackPaths(batch))
            back.push_back(path);
    }
    // The order holds across batches, and the empty path is dropped.
    EXPECT_EQ(back,
              (std::vector<std::string>{"/a/one.mp3", "/b/caf\xE9.mp3", std::string(30, 'x'), "/c/3.mp3"}));
    EXPECT_TRUE(PackPaths({std::string(40, 'y')}, 32).empty()); // too long to travel: left out, never cut
    EXPECT_TRUE(UnpackPaths("").empty());
}
