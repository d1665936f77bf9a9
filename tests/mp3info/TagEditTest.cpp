// The lossless tag writer: what an edit changes and everything it leaves byte for byte, in place
// and grown, and the failures that leave the file as it was.
#include "mp3info/TagEdit.h"
#include "mp3info/Id3v2.h"
#include "mp3info/MpegHeader.h"
#include "mp3info/TrackInfo.h"

#include "tests/support/Mp3Fixture.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

namespace {

// Does two jobs: the snowman does not exist in Latin-1, so the title needs a Unicode encoding, and
// the length shows the ID3v1 cut, which ends at "beyon".
const std::string LongTitle = "A very long modern title beyond thirty bytes \xE2\x98\x83";

Bytes Ape() {
    // An APEv2 tag at the end: one item and the footer.
    Bytes item{5, 0, 0, 0, 0, 0, 0, 0, 'T', 'i', 't', 'l', 'e', 0, 'a', 'p', 'e', 'v', '2'};
    Bytes footer{'A', 'P', 'E', 'T', 'A', 'G', 'E', 'X', 0xD0, 0x07, 0, 0};
    // The APEv2 size covers the items and the 32-byte footer, here 19 + 32 = 51, and is stored
    // little-endian, unlike the sizes in ID3v2.
    const uint32_t size = uint32_t(item.size() + 32);
    for (int i = 0; i < 4; ++i)
        footer.push_back(uint8_t(size >> (8 * i)));
    footer.insert(footer.end(), {1, 0, 0, 0, 0, 0, 0, 0});
    footer.insert(footer.end(), 8, 0);
    return Join({item, footer});
}

// A tag as people have them: texts, comments in two languages, ReplayGain, lyrics, private and
// unknown frames, a picture.
Id3v2Tag RichTag(int version, size_t padding) {
    // Only the frame ID depends on the version; the body is the same UTF-16 text in both. The year
    // needs this, as TDRC in 2.4 and TYER in 2.3.
    const auto text = [version](const char* v4, const char* v3, std::string_view t) {
        return Id3v2Frame{version == 4 ? v4 : v3, TextBody(Id3v2Encoding::Utf16LeBom, t)};
    };
    // An APIC body: encoding, MIME type with its terminator, picture type 3 (front cover) and an
    // empty description. The 20,000 bytes added next take the frame size past 127, where the
    // synchsafe sizes of 2.4 and the plain ones of 2.3 differ.
    Bytes picture{0, 'i', 'm', 'a', 'g', 'e', '/', 'p', 'n', 'g', 0, 3, 0};
    picture.resize(picture.size() + 20'000, 0x89);
    // The two COMM frames differ in their description: the empty one is the comment an edit
    // replaces, "Notes" has to survive. PRIV contains FF FB 90, the start of a valid audio frame
    // header, inside the tag.
    return {version,
            {text("TIT2", "TIT2", "Old title"),
             text("TPE1", "TPE1", "Artist"),
             text("TALB", "TALB", "Album"),
             text("TDRC", "TYER", "1999"),
             {"COMM", CommentBody(Id3v2Encoding::Latin1, "", "plain comment")},
             {"COMM", CommentBody(Id3v2Encoding::Utf16LeBom, "Notes", "deutsche Notiz")},
             {"TXXX", Join({{0}, Bytes{'R', 'E', 'P', 'L', 'A', 'Y', 'G', 'A', 'I', 'N', 0, '-', '6'}})},
             {version == 4 ? "RVA2" : "RVAD", Bytes{'t', 'r', 'a', 'c', 'k', 0, 1, 0xFF, 0x00, 0}},
             {"USLT", Join({{0, 'e', 'n', 'g', 0}, Bytes(300, 'l')})},
             {"PRIV", Bytes{'o', 'w', 'n', 'e', 'r', 0, 0xFF, 0xFB, 0x90}},
             {"XYZW", Bytes{1, 2, 3}, 0x40},
             {"APIC", picture}},
            {},
            padding};
}

// One kind of file to edit. Padding is the spare room in the ID3v2 tag and decides whether the
// test expects an edit in place.
struct Layout {
    const char* Name;
    int Version; // 0: no ID3v2 tag
    size_t Padding;
    bool Id3v1, ApeTag;
};

Bytes FileOf(const Layout& l, const Bytes& audio) {
    const Bytes v2 = l.Version == 0 ? Bytes{} : Id3v2Bytes(RichTag(l.Version, l.Padding));
    const Bytes v1 = l.Id3v1 ? Id3v1Bytes({.Song = "v1 song", .Artist = "v1 artist", .Genre = 17}) : Bytes{};
    // The order matters: ID3v2 is looked for at the start and ID3v1 in the last 128 bytes, so the
    // APEv2 tag goes between the audio and ID3v1.
    return Join({v2, audio, l.ApeTag ? Ape() : Bytes{}, v1});
}

// Every frame of the tag at the start of `file`, as stored.
std::vector<std::tuple<std::string, uint8_t, Bytes>> FramesOf(const Bytes& file) {
    const uint32_t size = Id3v2TagSize(file.data(), file.size());
    Id3v2StoredTag stored;
    std::vector<uint8_t> undone;
    std::vector<std::tuple<std::string, uint8_t, Bytes>> frames;
    // No tag and an unreadable tag both give an empty list, so a caller that needs frames has to
    // check for them.
    if (size == 0 || !ReadId3v2Frames(std::span(file.data(), size), stored, undone))
        return frames;
    // The bodies are copied, so the result outlives `stored`, `undone` and a temporary passed as
    // `file`.
    for (const Id3v2StoredFrame& f : stored.Frames)
        frames.emplace_back(f.Id, f.Format, Bytes(f.Body.begin(), f.Body.end()));
    return frames;
}

// Tells a file rewritten in place from one replaced by another file under the same name: only the
// first keeps its inode.
ino_t InodeOf(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_ino;
}

// Covers replacing (title, comment), clearing with an empty text (album) and adding (album artist,
// track). Artist is never assigned, so the tests can see that an unset field is left alone.
TagEdit TheEdit() {
    TagEdit edit;
    edit[TagField::Title] = LongTitle;
    edit[TagField::Album] = "";
    edit[TagField::AlbumArtist] = "Various Artists";
    edit[TagField::Track] = "4/10";
    edit[TagField::Comment] = "new comment";
    return edit;
}

} // namespace

TEST(WriteTrackTags, ChangesWhatIsEditedAndKeepsEverythingElseByteForByte) {
    ScratchFolder dir;
    Bytes audio = Mp3Bytes({}, 50'000);
    // The edit adds more than clearing the album frees, so a tag without padding has to grow. The
    // rows set that against tags with room, with and without the tags at the file's end.
    const Layout layouts[] = {
        {"2.3 with padding", 3, 4096, false, false},
        {"2.3 without padding, ID3v1", 3, 0, true, false},
        {"2.4 with padding, APEv2 and ID3v1", 4, 4096, true, true},
        {"2.4 without padding, APEv2", 4, 0, false, true},
        {"no ID3v2 tag, ID3v1", 0, 0, true, false},
        {"no tag at all", 0, 0, false, false},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.Name);
        const Bytes before = FileOf(l, audio);
        const std::string path = dir.Write("edit.mp3", before);
        // Set by hand so that a replacement file created with some other mode shows up below.
        chmod(path.c_str(), 0640);
        const ino_t inode = InodeOf(path);
        const TagWriteResult result = WriteTrackTags(path, TheEdit());
        ASSERT_TRUE(result.Ok()) << result.Message;
        const Bytes after = ReadFileBytes(path);

        // In place exactly when the tag had the room; the file keeps its mode either way.
        EXPECT_EQ(result.InPlace, l.Padding > 0);
        EXPECT_EQ(InodeOf(path) == inode, l.Padding > 0);
        struct stat st {};
        stat(path.c_str(), &st);
        // The mask drops the file type bits and keeps the permissions with setuid, setgid and
        // sticky.
        EXPECT_EQ(st.st_mode & 07777, 0640u);

        // The audio and the APEv2 tag are the same bytes; an ID3v1 tag stays where it was.
        const size_t oldTag = Id3v2TagSize(before.data(), before.size());
        const size_t newTag = Id3v2TagSize(after.data(), after.size());
        // An ID3v1 tag is rewritten with the new texts, so its 128 bytes are left out of the
        // comparison.
        const size_t tail = l.Id3v1 ? 128 : 0;
        // Also shows that no ID3v1 tag was added or dropped. It has to be an ASSERT: std::equal
        // below takes no end for `after` and relies on the lengths matching.
        ASSERT_EQ(after.size() - newTag, before.size() - oldTag);
        EXPECT_TRUE(std::equal(before.begin() + ptrdiff_t(oldTag), before.end() - ptrdiff_t(tail),
                               after.begin() + ptrdiff_t(newTag)));

        // The texts as set; the unedited ones as they were.
        TTrackInfo info{};
        TrackTags tags;
        ASSERT_EQ(ReadShownTrackInfo(info, path.c_str(), &tags), tiTagFound);
        EXPECT_EQ(tags[TagField::Title], LongTitle);
        EXPECT_EQ(tags[TagField::Album], "");
        EXPECT_EQ(tags[TagField::AlbumArtist], "Various Artists");
        EXPECT_EQ(tags[TagField::Track], "4/10");
        EXPECT_EQ(tags[TagField::Comment], "new comment");
        // Without an ID3v2 tag the artist comes from ID3v1. The frame comparison at the end of the
        // loop shows that it is not copied into the new ID3v2 tag, which may hold edited frames
        // only.
        EXPECT_EQ(tags[TagField::Artist], l.Version ? "Artist" : l.Id3v1 ? "v1 artist" : "");
        EXPECT_EQ(tags.Id3v2Version, l.Version ? l.Version : 4);
        EXPECT_EQ(tags.HasId3v1, l.Id3v1);
        if (l.Id3v1) {
            // Rewritten from the new texts, cut as ID3v1 cuts them.
            EXPECT_EQ(std::string(info.SongName), LongTitle.substr(0, 30));
            // ID3v1.1 has one byte for the track, so "4/10" leaves 4 and the total is lost.
            EXPECT_EQ(after[after.size() - 128 + 126], 4); // the track number of ID3v1.1
            TTrackInfo v1{};
            ASSERT_EQ(ReadTrackInfo(v1, path.c_str()), tiTagFound);
            EXPECT_STREQ(v1.Album, "");
        }

        // Every frame not edited, byte for byte, in its order.
        const auto edited = [](const std::string& id, const Bytes& body) {
            // A COMM body starts with one encoding byte and three language bytes, so body[4] == 0
            // means an empty description in Latin-1 or UTF-8. The "Notes" comment has the first
            // byte of its UTF-16 mark there, 0xFF, and counts as kept.
            return id == "TIT2" || id == "TALB" || id == "TPE2" || id == "TRCK" ||
                   (id == "COMM" && body.size() > 4 && body[4] == 0);
        };
        std::vector<std::tuple<std::string, uint8_t, Bytes>> kept, now;
        for (const auto& f : FramesOf(before))
            if (!edited(std::get<0>(f), std::get<2>(f)))
                kept.push_back(f);
        for (const auto& f : FramesOf(after))
            if (!edited(std::get<0>(f), std::get<2>(f)))
                now.push_back(f);
        // Compares ID, format byte and body in order, so a lost, doubled, moved or re-encoded
        // frame fails. For layouts without an ID3v2 tag both lists must be empty.
        EXPECT_EQ(now, kept);
    }
}

TEST(WriteTrackTags, KeepsTheVersionAndChoosesEncodingsItCanHold) {
    ScratchFolder dir;
    const Bytes audio = Mp3Bytes({}, 5000);
    // An empty Tag means a file without one. TitleEncoding is the first byte of a text frame: 0 is
    // Latin-1, 1 UTF-16 with a byte order mark, 3 UTF-8, which 2.3 does not have.
    struct Case {
        const char* Name;
        Bytes Tag;
        TagWriteOptions Options;
        int Version;
        uint8_t TitleEncoding;
    } cases[] = {
        {"2.3 stays 2.3, UTF-16 for a snowman", Id3v2TitleTag(3, "x"), {}, 3, 1},
        {"2.4 stays 2.4, UTF-8", Id3v2TitleTag(4, "x"), {}, 4, 3},
        {"2.2 becomes 2.4", Id3v2TitleTag(2, "x"), {}, 4, 3},
        {"a new tag is 2.4", {}, {}, 4, 3},
        {"a new tag is 2.3 when asked", {}, {.NewTagsAsId3v23 = true}, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = dir.Write("v.mp3", Join({c.Tag, audio}));
        TagEdit edit;
        edit[TagField::Title] = "Snow \xE2\x98\x83";
        // Unlike the snowman, é exists in Latin-1, so one 2.3 tag ends up with two encodings: each
        // text gets its own.
        edit[TagField::Artist] = "Caf\xC3\xA9";
        ASSERT_TRUE(WriteTrackTags(path, edit, c.Options).Ok());
        const Bytes after = ReadFileBytes(path);
        // Byte 3 follows "ID3" and holds the major version.
        EXPECT_EQ(after[3], c.Version);
        const auto frames = FramesOf(after);
        // A missing frame would pass this loop unnoticed; the texts read back after it catch that.
        for (const auto& [id, format, body] : frames) {
            if (id == "TIT2") {
                EXPECT_EQ(body[0], c.TitleEncoding);
            }
            if (id == "TPE1") {
                EXPECT_EQ(body[0], c.Version == 3 ? 0 : 3); // Latin-1 holds "Café"
            }
        }
        TTrackInfo info{};
        TrackTags tags;
        ReadShownTrackInfo(info, path.c_str(), &tags);
        EXPECT_EQ(tags[TagField::Title], "Snow \xE2\x98\x83");
        EXPECT_EQ(tags[TagField::Artist], "Caf\xC3\xA9");
        EXPECT_FALSE(tags.HasId3v1);
    }
    // "Also write ID3v1 tags" adds one; a year is never held twice.
    const std::string path = dir.Write(
        "v1.mp3", Join({Id3v2Bytes({3, {{"TDRC", TextBody(Id3v2Encoding::Latin1, "1990")}}}), audio}));
    // The tag on disk is 2.3 but holds its year as TDRC, a 2.4 frame ID. The edit has to replace
    // that frame and not just add TYER beside it.
    TagEdit edit;
    edit[TagField::Year] = "2001";
    edit[TagField::Genre] = "Jazz";
    ASSERT_TRUE(WriteTrackTags(path, edit, {.AlsoId3v1 = true}).Ok());
    TTrackInfo v1{};
    ASSERT_EQ(ReadTrackInfo(v1, path.c_str()), tiTagFound);
    EXPECT_STREQ(v1.Year, "2001");
    EXPECT_EQ(v1.GenreIndex, 8);
    const auto frames = FramesOf(ReadFileBytes(path));
    // One frame for the year and one for the genre; a TDRC left behind would make three.
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(std::get<0>(frames[0]), "TYER");
}

TEST(WriteTrackTags, SetsAndRemovesTheCover) {
    ScratchFolder dir;
    const Bytes audio = Mp3Bytes({}, 5000);
    // The two pictures differ in the type byte after the MIME type: 4 here, 3 for the front cover
    // below, which is the one that Set replaces.
    const Bytes other{0, 'i', 'm', 'a', 'g', 'e', '/', 'g', 'i', 'f', 0, 4, 0, 'G', 'I', 'F'};
    const Bytes front{0, 'i', 'm', 'a', 'g', 'e', '/', 'g', 'i', 'f', 0, 3, 0, 'O', 'L', 'D'};
    const std::string path =
        dir.Write("c.mp3", Join({Id3v2Bytes({4, {{"APIC", other}, {"APIC", front}}, {}, 100}), audio}));
    TagEdit set;
    set.Picture = TagEdit::PictureChange::Set;
    // Starts with the eight-byte PNG signature, which ImageMime recognises. At 508 bytes the
    // picture does not fit into the 100 bytes of padding, so this edit has to grow the tag.
    set.PictureBytes = "\x89PNG\r\n\x1A\n" + std::string(500, 'p');
    set.PictureMime = ImageMime(set.PictureBytes);
    ASSERT_EQ(set.PictureMime, "image/png");
    ASSERT_TRUE(WriteTrackTags(path, set).Ok());
    std::string mime, bytes;
    ASSERT_TRUE(ReadTagPicture(path.c_str(), mime, bytes));
    EXPECT_EQ(mime, "image/png");
    EXPECT_EQ(bytes, set.PictureBytes);
    EXPECT_EQ(FramesOf(ReadFileBytes(path)).size(), 2u); // the old front cover went, the other stays

    // Works on the file as the first half left it, with the new cover and the type 4 picture both
    // inside. Afterwards no picture may be reported.
    TagEdit remove;
    remove.Picture = TagEdit::PictureChange::Remove;
    ASSERT_TRUE(WriteTrackTags(path, remove).Ok());
    TTrackInfo info{};
    TrackTags tags;
    ReadShownTrackInfo(info, path.c_str(), &tags);
    EXPECT_FALSE(tags.Picture.Present);
    // The type is read from the leading bytes, and unknown data gives an empty string.
    EXPECT_EQ(ImageMime("GIF89a..."), "image/gif");
    EXPECT_EQ(ImageMime("\xFF\xD8\xFF\xE0"), "image/jpeg");
    EXPECT_EQ(ImageMime("text"), "");
}

TEST(WriteTrackTags, RefusesWhatItCannotWriteAndLeavesTheFileWhole) {
    ScratchFolder dir;
    const Bytes audio = Mp3Bytes({}, 5000);
    // Byte 6 is the highest of the four size bytes, so 0x7F there claims 127 * 2097152 = 266338304
    // bytes in a file of a few thousand.
    Bytes lying = Id3v2Bytes({4, {{"TIT2", TextBody(Id3v2Encoding::Utf8, "t")}}});
    lying[6] = 0x7F; // a size far beyond the file
    struct Case {
        const char* Name;
        std::string Path;
        Bytes Content; // written first unless empty
        int Error;
        const char* Why;
    } cases[] = {
        {"missing", dir.File("missing.mp3"), {}, ENOENT, "No such file or directory"},
        {"a folder", dir.Path(), {}, EISDIR, "Is a directory"},
        {"not an MP3", dir.File("text.mp3"), Bytes(4000, 'a'), EINVAL, "it is not an MP3 file"},
        {"a tag larger than the file", dir.File("lying.mp3"), Join({lying, audio}), EINVAL,
         "its ID3v2 tag claims more bytes than the file holds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        if (!c.Content.empty())
            WriteFile(c.Path, c.Content);
        const TagWriteResult result = WriteTrackTags(c.Path, TheEdit());
        EXPECT_EQ(result.Error, c.Error);
        // The first two rows end in the system's text for the error code. The EINVAL rows need a
        // reason of their own, since "Invalid argument" would not tell the user what is wrong.
        EXPECT_EQ(result.Message, "Unable to write the tags of " + c.Path + ": " + c.Why + ".");
        if (!c.Content.empty()) {
            EXPECT_EQ(ReadFileBytes(c.Path), c.Content);
        }
    }
    // Shows that a refused edit neither creates the missing file nor leaves a temporary one
    // behind.
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"lying.mp3", "text.mp3"}));

    if (geteuid() != 0) { // the superuser writes read-only files and folders all the same
        // The folder stays writable, and replacing a file by rename needs only that. The edit must
        // respect the file's own mode all the same.
        const std::string readOnly = dir.Write("ro.mp3", Join({Id3v2TitleTag(4, "t"), audio}));
        chmod(readOnly.c_str(), 0444);
        EXPECT_EQ(WriteTrackTags(readOnly, TheEdit()).Error, EACCES);
    }
}

TEST(WriteTrackTags, AGrowthThatFailsLeavesTheOldFileAndNoTemporaryOne) {
    ScratchFolder dir;
    const Bytes before = Join({Id3v2TitleTag(3, "t"), Mp3Bytes({}, 20'000)});
    const std::string path = dir.Write("grow.mp3", before);
    // A child limited below the new file's size fails half way through it (as on a full disk).
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The limit is set in a child because an ordinary process cannot raise a hard limit again, and
    // the later tests would inherit it.
    if (child == 0) {
        // By default SIGXFSZ kills the process. Ignored, it lets the write return EFBIG, which is
        // the error under test.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{10'000, 10'000};
        setrlimit(RLIMIT_FSIZE, &limit);
        const TagWriteResult result = WriteTrackTags(path, TheEdit());
        // A failed EXPECT in the child would not reach the parent, so the exit status carries the
        // verdict. _exit also keeps the child from returning into the test and destroying its copy
        // of `dir` while the parent still needs the folder.
        _exit(result.Error == EFBIG &&
                      result.Message == "Unable to write the tags of " + path + ": File too large."
                  ? 0
                  : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Without WIFEXITED a child killed by a signal could be misread as a success.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadFileBytes(path), before);
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"grow.mp3"});
}

TEST(WriteTrackTags, EditsThroughALinkAndLeavesAnEmptyEditAlone) {
    ScratchFolder dir;
    const Bytes before = Join({Id3v2TitleTag(4, "t"), Mp3Bytes({}, 5000)});
    const std::string target = dir.Write("target.mp3", before);
    ASSERT_EQ(symlink(target.c_str(), dir.File("link.mp3").c_str()), 0);
    ASSERT_TRUE(WriteTrackTags(dir.File("link.mp3"), TheEdit()).Ok());
    struct stat st {};
    // lstat looks at the link itself, where stat would follow it. Replacing the file under the
    // link's name would turn the link into a regular file and leave the target with its old title;
    // both are checked.
    ASSERT_EQ(lstat(dir.File("link.mp3").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    TTrackInfo info{};
    TrackTags tags;
    ReadShownTrackInfo(info, target.c_str(), &tags);
    EXPECT_EQ(tags[TagField::Title], LongTitle);

    // Taken after the edit above, so it compares an already written tag with itself: an edit
    // without changes succeeds and alters no byte.
    const Bytes now = ReadFileBytes(target);
    EXPECT_TRUE(WriteTrackTags(target, TagEdit{}).Ok());
    EXPECT_EQ(ReadFileBytes(target), now);
}
