// Entries relative to the playlist's folder: the text from two resolved paths, the paths resolved
// through links and "..", and saves that write them.
#include "PlaylistTestSupport.h"

#include "playlist/PlaylistFiles.h"
#include "playlist/PlaylistText.h"
#include "playlist/PortablePaths.h"

#include <filesystem>

namespace {

TEST(PortablePaths, TextFromTheFolderToTheFile) {
    struct Case {
        const char *File, *Folder;
        bool SameFileSystem;
        const char* Text;
    };
    const Case cases[] = {
        {"/m/lists/a.mp3", "/m/lists", true, "a.mp3"},
        {"/m/lists/sub/a.mp3", "/m/lists", true, "sub/a.mp3"},
        {"/m/music/a.mp3", "/m/lists", true, "../music/a.mp3"}, // a sibling folder
        {"/m/a.mp3", "/m/lists", true, "../a.mp3"},             // the parent
        {"/m/a.mp3", "/m/lists/x/y", true, "../../../a.mp3"},
        {"/m/listsx/a.mp3", "/m/lists", true, "../listsx/a.mp3"}, // parts, not letters
        {"/a.mp3", "/", true, "a.mp3"},
        {"/m/a.mp3", "/", true, "m/a.mp3"},
        {"/x/a.mp3", "/m/lists", true, "../../x/a.mp3"},
        {"/media/usb/a.mp3", "/m/lists", false, "/media/usb/a.mp3"}, // another file system
        {"/m/lists/#1.mp3", "/m/lists", true, "./#1.mp3"},           // not a "#" line
        {"/m/lists/file:/a.mp3", "/m/lists", true, "./file:/a.mp3"}, // not a URL
    };
    for (const Case& c : cases) {
        const std::string text = RelativeEntryText(c.File, c.Folder, c.SameFileSystem);
        EXPECT_EQ(text, c.Text) << c.File << " from " << c.Folder;
        // Read back from a playlist in the folder, the entry names the file.
        EXPECT_EQ(std::filesystem::path(EntryPath(text, c.Folder, [](const std::string&) { return false; }))
                      .lexically_normal(),
                  std::filesystem::path(c.File));
    }
}

TEST(PortablePaths, ResolvedThroughLinksAndDots) {
    ScratchFolder scratch;
    const std::string root = ResolvedPath(scratch.Path());
    std::filesystem::create_directories(root + "/real/music");
    std::filesystem::create_directories(root + "/real/lists");
    std::filesystem::create_directory_symlink(root + "/real/music", root + "/music");
    std::filesystem::create_directory_symlink(root + "/real/lists", root + "/lists");
    const std::string track = WriteFile(root + "/real/music/a.mp3", "x");

    struct Case {
        std::string Path, Resolved;
    };
    const Case cases[] = {
        {root + "/music/a.mp3", track},
        {root + "/real/lists/../music/./a.mp3", track},
        {root + "/music/gone/../b.mp3", root + "/real/music/b.mp3"}, // "gone" is missing: taken by its text
        {root + "/music/missing.mp3", root + "/real/music/missing.mp3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolvedPath(c.Path), c.Resolved) << c.Path;

    // A playlist in the linked folder of lists reaches the music through the real folders.
    const PortableEntries entries(root + "/lists");
    EXPECT_EQ(entries.Text(root + "/music/a.mp3"), "../music/a.mp3");
    EXPECT_EQ(entries.Text(root + "/music/missing.mp3"), "../music/missing.mp3");
    EXPECT_TRUE(FileExists(EntryPath("../music/a.mp3", root + "/lists", FileExists)));
}

TEST(PortablePaths, SavesWriteEntriesRelativeOnlyWhenAsked) {
    ScratchFolder scratch;
    const std::string root = ResolvedPath(scratch.Path());
    std::filesystem::create_directories(root + "/lists");
    struct {
        std::string tagged, untagged;
    } t{WriteSizedMp3(root + "/t.mp3", 4'000, Id3v1{"Song", "Band", "", "", "", 1}),
        WriteSizedMp3(root + "/#b.mp3", 2'000)};
    const auto fill = [&](PlaylistModel& model) { model.AddFiles({t.tagged, t.untagged}); };
    const std::string taggedName = "t.mp3", untaggedName = "#b.mp3";

    PlaylistModel plain;
    fill(plain);
    ASSERT_EQ(plain.SaveAs(root + "/lists/full").Outcome, PlaylistOutcome::Done);
    EXPECT_EQ(ReadFileText(root + "/lists/full.m3u"), t.tagged + "\r\n" + t.untagged + "\r\n");

    PlaylistModel portable;
    fill(portable);
    ASSERT_EQ(portable.SaveAs(root + "/lists/portable", true).Outcome, PlaylistOutcome::Done);
    const std::string relative = "../" + taggedName + "\r\n../" + untaggedName + "\r\n";
    EXPECT_EQ(ReadFileText(root + "/lists/portable.m3u"), relative);

    // Opened, the relative entries find their files; saved again, they are written as they were.
    PlaylistModel again;
    ASSERT_EQ(again.OpenPlaylist(root + "/lists/portable.m3u").Outcome, PlaylistOutcome::Done);
    EXPECT_EQ(Captions(again), Captions(portable));
    ASSERT_EQ(again.Save().Outcome, PlaylistOutcome::Done);
    EXPECT_EQ(ReadFileText(root + "/lists/portable.m3u"), relative);

    // Entries a file holds as full paths keep them; an entry added is written relative.
    PlaylistModel full;
    ASSERT_EQ(full.OpenPlaylist(root + "/lists/full.m3u").Outcome, PlaylistOutcome::Done);
    full.AddFiles({t.tagged});
    ASSERT_EQ(full.Save(true).Outcome, PlaylistOutcome::Done);
    EXPECT_EQ(ReadFileText(root + "/lists/full.m3u"),
              t.tagged + "\r\n" + t.untagged + "\r\n../" + taggedName + "\r\n");

    // Saved elsewhere, relative entries are found from the new folder.
    ASSERT_EQ(again.SaveAs(root + "/moved", true).Outcome, PlaylistOutcome::Done);
    EXPECT_EQ(ReadFileText(root + "/moved.m3u"), taggedName + "\r\n./" + untaggedName + "\r\n");
}

} // namespace
