// Playlist files on disk: byte-exact output, round trips, and writes that fail without harm.
#include "PlaylistTestSupport.h"

#include "playlist/PlaylistFiles.h"
#include "playlist/PlaylistText.h"
#include "tests/support/PlaylistRows.h"
#include "tests/support/SmallFileSystem.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Checks how playlists reach the disk and come back: M3U saving and opening, PLS import and
// export, HTML export, and the atomic text writer beneath them. Most tests write a list into a
// scratch folder, open it in a model, edit or save it, and compare the resulting bytes with text
// built by hand. Others make the write fail through resource limits, a full disk or file
// permissions, and check that the former file, the folder and the model are left as they were. Two
// fixtures supply the tracks: a plain pair, and a list in the style of another player whose line
// order several tests index into.
constexpr int64_t BytesPerSecond = 16'000;
using namespace std::string_literals;

// Two tracks: a tagged one whose texts need escaping, and an untagged one with "&" in its name.
struct TwoTracks {
    TwoTracks() {
        // At 16,000 bytes per second 4,000,000 bytes last 250 s, shown as 4:10. The ampersand, the
        // angle brackets and the genre, which the HTML page prints as R&B, all need escaping
        // there.
        tagged = WriteSizedMp3(folder.File("t.mp3"), 4'000'000,
                               Id3v1{"Song", "Band", "Best & Worst", "1997", "<b>hi</b>", 14});
        // 1,048,576 bytes come to 65.5 s, which counts as 65, so the pair totals 315 s or 05:15.
        untagged = WriteSizedMp3(folder.File("b&c.mp3"), 1'048'576);
    }
    ScratchFolder folder;
    std::string tagged, untagged;
};

TEST(M3uFile, SaveAsWritesEveryEntryWithCrLfAndTakesTheName) {
    TwoTracks t;
    PlaylistModel model;
    model.AddFiles({t.tagged, t.untagged});
    // The name is given without an extension; ".m3u" is added, and the completed name comes back
    // in the result and becomes the model's own.
    const PlaylistResult result = model.SaveAs(t.folder.File("party"));
    ASSERT_EQ(result.Outcome, PlaylistOutcome::Done);
    EXPECT_EQ(result.FileName, t.folder.File("party.m3u"));
    EXPECT_EQ(ReadFileText(t.folder.File("party.m3u")), t.tagged + "\r\n" + t.untagged + "\r\n");
    EXPECT_EQ(model.PlaylistFileName(), t.folder.File("party.m3u"));
    EXPECT_EQ(model.PlaylistTitle(), "Current Playlist - party.m3u");
    EXPECT_FALSE(model.PlaylistModified());
}

TEST(M3uFile, SaveNeedsANameOnlyWhileUntitled) {
    TwoTracks t;
    PlaylistModel model;
    model.AddFiles({t.tagged});
    EXPECT_EQ(model.Save().Outcome, PlaylistOutcome::NeedsFileName);
    EXPECT_TRUE(model.PlaylistModified());
    // A save that still needs a name must not have created any file.
    EXPECT_EQ(FolderEntries(t.folder.Path()), (std::vector<std::string>{"b&c.mp3", "t.mp3"}));

    // The extension test is case-sensitive: ".M3U" does not count as ".m3u", so a second one is
    // appended.
    model.SaveAs(t.folder.File("list.M3U"));
    EXPECT_EQ(model.PlaylistFileName(), t.folder.File("list.M3U.m3u"));
    model.AddFiles({t.untagged});
    const PlaylistResult saved = model.Save();
    EXPECT_EQ(saved.Outcome, PlaylistOutcome::Done);
    EXPECT_EQ(ReadFileText(t.folder.File("list.M3U.m3u")), t.tagged + "\r\n" + t.untagged + "\r\n");
    EXPECT_FALSE(model.PlaylistModified());
    EXPECT_EQ(model.PlaylistTitle(), "Current Playlist - list.M3U.m3u");
}

TEST(M3uFile, RoundTripKeepsEveryEntryAndRow) {
    TwoTracks t;
    // The name starts with a blank and holds the single byte E9, which is not valid UTF-8. The
    // path must keep that byte for the file to be found, while the caption shows it converted to
    // the two bytes C3 A9.
    const std::string odd = WriteSizedMp3(t.folder.File(" blank \xe9 name.mp3"), 10 * BytesPerSecond);
    const std::string absent = "/no/such/drive/track.mp3";
    // Mixes all three line ends and a blank line. The zero byte ends the last entry, and the s
    // suffix is needed to carry it into the string; a plain literal would stop there.
    const std::string list = t.folder.Write("in.m3u", t.tagged + "\n\n" + absent + "\r" + odd + "\r\n" +
                                                          t.untagged + "\0ignored"s);
    PlaylistModel first;
    const PlaylistResult opened = first.OpenPlaylist(list);
    ASSERT_EQ(opened.Outcome, PlaylistOutcome::Done);
    // 250 + 10 + 65 = 325 s; the absent track adds nothing because no "#EXTINF" line gives it a
    // time.
    EXPECT_EQ(opened.Status.PlaylistTime, " Playlist Time: 05:25");
    EXPECT_EQ(first.PlaylistPaths(), (std::vector<std::string>{t.tagged, absent, odd, t.untagged}));
    EXPECT_EQ(Captions(first), (std::vector<std::string>{"01 - Song", "02 - track.mp3",
                                                         "03 -  blank \xC3\xA9 name.mp3", "04 - b&c.mp3"}));
    EXPECT_EQ(first.PlaylistTitle(), "Current Playlist - in.m3u");
    EXPECT_EQ(first.PlaylistFileName(), list);

    ASSERT_EQ(first.SaveAs(t.folder.File("out.m3u")).Outcome, PlaylistOutcome::Done);
    PlaylistModel second;
    second.OpenPlaylist(t.folder.File("out.m3u"));
    EXPECT_EQ(second.PlaylistPaths(), first.PlaylistPaths());
    EXPECT_EQ(second.Rows(), first.Rows());
    EXPECT_EQ(second.PlaylistSeconds(), first.PlaylistSeconds());
}

// A playlist another program wrote: a header, "#EXTINF" lines, entries relative to its folder, a
// "file:" URL, Windows separators, an absent track and a closing comment.
struct ExtendedList {
    ExtendedList() {
        std::filesystem::create_directories(folder.File("lists/sub"));
        std::filesystem::create_directories(folder.File("lists/win"));
        std::filesystem::create_directories(folder.File("music"));
        relative = WriteSizedMp3(folder.File("lists/sub/rel.mp3"), 10 * BytesPerSecond,
                                 Id3v1{"Tagged", "T", "", "", "", 0});
        url = WriteSizedMp3(folder.File("music/caf\xC3\xA9 & co.mp3"), 20 * BytesPerSecond);
        backslashed = WriteSizedMp3(folder.File("lists/win/back.mp3"), 30 * BytesPerSecond);
        full = WriteSizedMp3(folder.File("music/full.mp3"), 40 * BytesPerSecond);
        // Tests address these lines by index: 3, 8 and 10 are the relative entries and 6 is the
        // URL. Inserting a line shifts them. The first "#EXTINF" disagrees with the tag of its
        // track on purpose, to show which one wins.
        lines = {"#EXTM3U",
                 "#PLAYLIST:Party",
                 "#EXTINF:10,Someone - Ignored For The Tag",
                 "sub/rel.mp3",
                 "#EXTINF:20,Caf\xC3\xA9 - Song",
                 "#EXTALB:Live",
                 "file://" + folder.Path() + "/music/caf%C3%A9%20%26%20co.mp3",
                 "#EXTINF:30,Win - Back",
                 "win\\back.mp3",
                 "#EXTINF:95,Lost - Track",
                 "gone\\missing.mp3",
                 full,
                 "# saved by another player"};
    }
    // Joins the lines with one line end after each, the last included; start takes a byte order
    // mark when a test wants one.
    std::string Text(const std::string& lineEnd, const std::string& start = "") const {
        std::string text = start;
        for (const std::string& line : lines)
            text += line + lineEnd;
        return text;
    }
    ScratchFolder folder;
    std::string relative, url, backslashed, full;
    std::vector<std::string> lines;
};

TEST(M3uFile, ExtendedFileRoundTripsByteForByte) {
    ExtendedList e;
    const std::string written = e.Text("\r\n");
    const std::string list = e.folder.Write("lists/party.m3u", written);
    PlaylistModel model;
    ASSERT_EQ(model.OpenPlaylist(list).Outcome, PlaylistOutcome::Done);
    // Relative entries are resolved against the folder of the playlist. Backslashes turn into
    // slashes where that finds a file, as for back.mp3; the absent track keeps its backslash.
    EXPECT_EQ(model.PlaylistPaths(),
              (std::vector<std::string>{e.relative, e.url, e.backslashed,
                                        e.folder.File("lists/gone\\missing.mp3"), e.full}));
    // The tag beats the "#EXTINF" text for the first row. Without a tag the part after " - " is
    // used, and without either the file name.
    EXPECT_EQ(Captions(model), (std::vector<std::string>{"01 - Tagged", "02 - Song", "03 - Back",
                                                         "04 - Track", "05 - full.mp3"}));
    // The 95 s come from the "#EXTINF" line, since the track itself is absent.
    EXPECT_EQ(model.PlaylistSeconds(), 10 + 20 + 30 + 95 + 40);

    ASSERT_EQ(model.Save().Outcome, PlaylistOutcome::Done);
    EXPECT_EQ(ReadFileText(list), written);
    // The copy goes into the same folder, so the relative entries still hold and can be written
    // unchanged. Compare the save into another folder, where they cannot.
    ASSERT_EQ(model.SaveAs(e.folder.File("lists/copy.m3u")).Outcome, PlaylistOutcome::Done);
    EXPECT_EQ(ReadFileText(e.folder.File("lists/copy.m3u")), written);

    // An entry added here is written as today: its full path and CR LF, before the closing lines.
    model.AddFiles({e.full});
    // SaveAs made copy.m3u the model's file, so this save goes there and not to party.m3u.
    ASSERT_EQ(model.Save().Outcome, PlaylistOutcome::Done);
    std::string expected = written;
    expected.insert(expected.rfind("# saved"), e.full + "\r\n");
    EXPECT_EQ(ReadFileText(e.folder.File("lists/copy.m3u")), expected);
}

TEST(M3uFile, LineEndsAndByteOrderMark) {
    // A file is written back with its own line ends, entries added too; a byte order mark stays.
    struct Case {
        const char* Name;
        const char* File;
        std::string LineEnd, Start;
    };
    const Case cases[] = {
        {"LF", "party.m3u", "\n", ""},
        {"lone CR", "party.m3u", "\r", ""},
        {"byte order mark", "party.m3u8", "\r\n", std::string(Utf8ByteOrderMark)},
        {"byte order mark and LF", "party.m3u8", "\n", std::string(Utf8ByteOrderMark)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ExtendedList e;
        const std::string list = e.folder.Write(std::string("lists/") + c.File, e.Text(c.LineEnd, c.Start));
        PlaylistModel model;
        model.OpenPlaylist(list);
        // With a byte order mark in front, the first line must still be recognised as a "#" line
        // and not be taken for an entry.
        EXPECT_EQ(model.PlaylistPaths()[0], e.relative);
        EXPECT_EQ(model.CellText(1, 0), "02 - Song");
        ASSERT_EQ(model.Save().Outcome, PlaylistOutcome::Done);
        EXPECT_EQ(ReadFileText(list), e.Text(c.LineEnd, c.Start));
        model.AddFiles({e.full});
        ASSERT_EQ(model.Save().Outcome, PlaylistOutcome::Done);
        std::string expected = e.Text(c.LineEnd, c.Start);
        // The added entry has to take the line end already in use in the file, not CR LF
        // regardless.
        expected.insert(expected.rfind("# saved"), e.full + c.LineEnd);
        EXPECT_EQ(ReadFileText(list), expected);
    }
    // An entry that begins with the mark's bytes, moved to the top, still reads back whole.
    {
        ScratchFolder folder;
        // In the second line the three bytes EF BB BF belong to the entry. Once moved to the top
        // they look like a byte order mark, and without them the line would read as a "#" comment;
        // the save has to write something that still reads back as two entries.
        const std::string list = folder.Write("odd.m3u", "/a.mp3\n\xEF\xBB\xBF#b.mp3\n");
        PlaylistModel model;
        model.OpenPlaylist(list);
        PlayState idle{-1, false, false};
        model.MoveUp(1, idle);
        ASSERT_EQ(model.Save().Outcome, PlaylistOutcome::Done);
        PlaylistModel again;
        again.OpenPlaylist(list);
        EXPECT_EQ(again.PlaylistPaths(), model.PlaylistPaths());
        EXPECT_EQ(again.PlaylistPaths().size(), 2u);
    }
    // A byte order mark before a plain path is no part of it.
    TwoTracks t;
    PlaylistModel model;
    model.OpenPlaylist(t.folder.Write("bom.m3u", std::string(Utf8ByteOrderMark) + t.tagged + "\n"));
    EXPECT_EQ(model.PlaylistPaths(), std::vector<std::string>{t.tagged});
    EXPECT_EQ(Captions(model), std::vector<std::string>{"01 - Song"});
}

TEST(M3uFile, SavedElsewhereRelativeEntriesAreWrittenInFull) {
    ExtendedList e;
    const std::string list = e.folder.Write("lists/party.m3u", e.Text("\r\n"));
    PlaylistModel model;
    model.OpenPlaylist(list);
    std::filesystem::create_directories(e.folder.File("elsewhere"));
    ASSERT_EQ(model.SaveAs(e.folder.File("elsewhere/party")).Outcome, PlaylistOutcome::Done);
    std::vector<std::string> lines = e.lines;
    // Only the relative entries change. The URL and the full path mean the same from any folder,
    // and the "#" lines are copied as they are. The absent track is also resolved against the old
    // folder, or the copy would look for it in a new place.
    lines[3] = e.relative;
    lines[8] = e.backslashed;
    lines[10] = e.folder.File("lists/gone\\missing.mp3");
    std::string expected;
    for (const std::string& line : lines)
        expected += line + "\r\n";
    EXPECT_EQ(ReadFileText(e.folder.File("elsewhere/party.m3u")), expected);

    // The copy finds every track the original found, and saves as it was written from now on.
    PlaylistModel copy;
    copy.OpenPlaylist(e.folder.File("elsewhere/party.m3u"));
    EXPECT_EQ(copy.PlaylistPaths(), model.PlaylistPaths());
    EXPECT_EQ(copy.Rows(), model.Rows());
    // The model now belongs to the new file, and saving again must repeat the full paths instead
    // of going back to the relative forms.
    ASSERT_EQ(model.Save().Outcome, PlaylistOutcome::Done);
    EXPECT_EQ(ReadFileText(e.folder.File("elsewhere/party.m3u")), expected);
}

TEST(M3uFile, EditedEntriesTakeTheirLinesAlong) {
    ExtendedList e;
    const std::string list = e.folder.Write("lists/party.m3u", e.Text("\r\n"));
    // Saves over the list and parses the result, so each step below checks what is on disk and not
    // the model's own idea of it.
    const auto saved = [&](PlaylistModel& model) {
        EXPECT_EQ(model.Save().Outcome, PlaylistOutcome::Done);
        return ParseM3u(ReadFileText(list));
    };
    const M3uFile original = ParseM3u(e.Text("\r\n"));
    PlaylistModel model;
    model.OpenPlaylist(list);
    std::map<std::string, std::string> titleOf;
    // Drops the five characters of the number prefix, "01 - ", leaving a title that can be
    // compared after the row has moved.
    for (int row = 0; row < model.RowCount(); ++row)
        titleOf[model.Path(row)] = model.CellText(row, 0).substr(5);
    // With no current track, any row may be removed or moved and the shuffle pins none.
    PlayState idle{-1, false, false};

    model.MoveDown(0, idle); // the first entry leaves the header behind
    M3uFile file = saved(model);
    EXPECT_TRUE(ReadFileText(list).starts_with("#EXTM3U\r\n#PLAYLIST:Party\r\n#EXTINF:20,"))
        << ReadFileText(list);
    EXPECT_EQ(file.Header, original.Header);
    // Each entry travels with the lines in Before at the same index, so the two swapped entries
    // must show swapped Before texts, while Header and After stay in place.
    EXPECT_EQ(file.Entries[0], original.Entries[1]);
    EXPECT_EQ(file.Before[0], original.Before[1]);
    EXPECT_EQ(file.Entries[1], original.Entries[0]);
    EXPECT_EQ(file.Before[1], original.Before[0]);
    EXPECT_EQ(file.After, original.After);

    model.RemoveFile(1, idle); // the former first entry, its "#EXTINF" with it
    file = saved(model);
    // The former first entry sits at row 1 after the move, so removing that row leaves the
    // original entries from index 1 on, in their old order.
    EXPECT_EQ(file.Entries, (std::vector<std::string>(original.Entries.begin() + 1, original.Entries.end())));
    EXPECT_EQ(file.Before, (std::vector<std::string>(original.Before.begin() + 1, original.Before.end())));
    EXPECT_EQ(file.Header, original.Header);
    EXPECT_EQ(ReadFileText(list).find("Ignored For The Tag"), std::string::npos);

    // No seed is set here; the checks hold for whatever order results, by looking up each saved
    // entry in the original list. That needs the entry texts to be distinct.
    for (int round = 0; round < 10; ++round) {
        model.Shuffle(idle);
        file = saved(model);
        EXPECT_EQ(file.Header, original.Header);
        EXPECT_EQ(file.After, original.After);
        for (size_t i = 0; i < file.Entries.size(); ++i) {
            const size_t was =
                size_t(std::find(original.Entries.begin(), original.Entries.end(), file.Entries[i]) -
                       original.Entries.begin());
            // Guards the index on the next line: an entry not found would give a position past the
            // end.
            ASSERT_LT(was, original.Entries.size());
            EXPECT_EQ(file.Before[i], original.Before[was]) << file.Entries[i];
            // The row goes along too.
            EXPECT_EQ(model.CellText(int(i), 0).substr(5), titleOf[model.Path(int(i))]);
        }
    }

    // Emptied, the file keeps its header and closing lines.
    while (model.RowCount() > 0)
        model.RemoveFile(0, idle);
    saved(model);
    // With all entries gone their own "#" lines go too, and only the text before the first and
    // after the last remains.
    EXPECT_EQ(ReadFileText(list), original.Header + original.After);
}

TEST(M3uFile, RefreshAndCleanUpKeepEachEntrysLines) {
    ExtendedList e;
    const std::string written = e.Text("\r\n");
    const std::string list = e.folder.Write("lists/party.m3u", written);
    PlaylistModel model;
    model.OpenPlaylist(list);
    // A refresh rebuilds the rows; the lines kept for each entry must survive it, so the save
    // still matches byte for byte.
    model.RefreshList();
    ASSERT_EQ(model.Save().Outcome, PlaylistOutcome::Done);
    EXPECT_EQ(ReadFileText(list), written);

    PlayState idle{-1, false, false};
    ASSERT_EQ(model.RemoveMissingFiles(idle).RemovedRows, 1); // "gone\missing.mp3" and its "#EXTINF"
    ASSERT_EQ(model.Save().Outcome, PlaylistOutcome::Done);
    std::vector<std::string> kept = e.lines;
    // Erases up to but not including the full path, which removes exactly two lines: the "#EXTINF"
    // line and its absent entry.
    kept.erase(std::find(kept.begin(), kept.end(), "#EXTINF:95,Lost - Track"),
               std::find(kept.begin(), kept.end(), e.full));
    std::string expected;
    for (const std::string& line : kept)
        expected += line + "\r\n";
    EXPECT_EQ(ReadFileText(list), expected);
}

TEST(M3uFile, PlainPlaylistsAreWrittenBackAsTheyWere) {
    // Files of full paths without "#" lines, whatever their line ends, blank lines and byte
    // order mark, are written back byte for byte.
    ScratchFolder folder;
    std::filesystem::create_directories(folder.File("d"));
    const std::vector<std::string> existing = {
        WriteSizedMp3(folder.File("d/one.mp3"), BytesPerSecond),
        WriteSizedMp3(folder.File("d/two \xE9.mp3"), 2 * BytesPerSecond)};
    std::mt19937 random(20240611);
    // Returns a number from 0 to n - 1. n must be at least 1, since 0 would wrap around to the
    // largest size_t.
    const auto pick = [&](size_t n) {
        return size_t(std::uniform_int_distribution<size_t>(0, n - 1)(random));
    };
    const std::string lineEnds[] = {"\r\n", "\n", "\r"};
    for (int round = 0; round < 60; ++round) {
        std::vector<std::string> paths;
        const size_t count = pick(7);
        for (size_t i = 0; i < count; ++i) {
            // Half the draws fall to default, which makes up a random absolute path; the other
            // half split between real files and the backslash form.
            switch (pick(4)) {
            case 0:
                paths.push_back(existing[pick(2)]);
                break;
            case 1: // Windows separators that would find a file with slashes: written as they were
                paths.push_back(folder.Path() + "/d\\one.mp3");
                break;
            default: {
                std::string path = "/";
                for (size_t length = 1 + pick(20); length > 0; --length) {
                    // Zero is left out because a zero byte ends reading. CR and LF are replaced
                    // just below, as they would split the entry in two. The leading slash keeps
                    // the path absolute and stops it from starting with "#" or a byte order mark.
                    char c = char(1 + pick(255));
                    if (c == '\r' || c == '\n')
                        c = '/';
                    path += c;
                }
                paths.push_back(path);
            }
            }
        }
        const bool mark = pick(4) == 0;
        std::string text = mark ? std::string(Utf8ByteOrderMark) : "";
        for (const std::string& path : paths) {
            // One entry in three gets one or two blank lines before it, each with its own random
            // line end, so a single file may mix all three kinds.
            for (size_t blanks = pick(3) == 0 ? 1 + pick(2) : 0; blanks > 0; --blanks)
                text += lineEnds[pick(3)];
            text += path;
            // Compares addresses and not texts, because the same path can occur twice. Half of the
            // files with entries thus end without a final line end, which must be kept as well.
            if (&path != &paths.back() || pick(2) == 0)
                text += lineEnds[pick(3)];
        }
        // Prints the generated text on failure, so that a failing round can be repeated by hand.
        SCOPED_TRACE(testing::PrintToString(text));
        const std::string list = folder.Write("plain.m3u", text);
        PlaylistModel model;
        ASSERT_EQ(model.OpenPlaylist(list).Outcome, PlaylistOutcome::Done);
        ASSERT_EQ(model.RowCount(), int(paths.size()));
        ASSERT_EQ(model.Save().Outcome, PlaylistOutcome::Done);
        ASSERT_EQ(ReadFileText(list), text);
    }
}

TEST(M3uFile, OpenFailureChangesNothing) {
    TwoTracks t;
    PlaylistModel model;
    model.OpenPlaylist(t.folder.Write("a.m3u", t.tagged + "\r\n"));
    // Leaves an unsaved change behind, so the loop can show that a failed open keeps the modified
    // flag as well as the rows and the file name.
    model.AddFiles({t.untagged});
    const auto paths = model.PlaylistPaths();
    // Two ways to fail: a file that does not exist, and a folder, which exists but cannot be read
    // as a playlist.
    for (const std::string& bad : {t.folder.File("missing.m3u"), t.folder.Path()}) {
        const PlaylistResult result = model.OpenPlaylist(bad);
        EXPECT_EQ(result.Outcome, PlaylistOutcome::Failed);
        EXPECT_EQ(result.Message, "Cannot open file " + bad);
        EXPECT_NE(result.Error, 0);
        EXPECT_EQ(model.PlaylistPaths(), paths);
        EXPECT_EQ(model.RowCount(), 2);
        EXPECT_EQ(model.PlaylistFileName(), t.folder.File("a.m3u"));
        EXPECT_TRUE(model.PlaylistModified());
    }
}

TEST(PlsFile, ExportIsByteExactAndRoundTrips) {
    TwoTracks t;
    PlaylistModel model;
    model.OpenPlaylist(t.folder.Write("party.m3u", t.tagged + "\r\n" + t.untagged + "\r\n"));
    // As with M3U, ".PLS" is not taken for the extension, and ".pls" is added.
    const PlaylistResult exported = model.ExportPls(t.folder.File("mix.PLS"));
    ASSERT_EQ(exported.Outcome, PlaylistOutcome::Done);
    EXPECT_EQ(exported.FileName, t.folder.File("mix.PLS.pls"));
    EXPECT_EQ(ReadFileText(exported.FileName),
              "[playlist]\r\nNumberOfEntries=2\r\nFile1=" + t.tagged + "\r\nFile2=" + t.untagged + "\r\n");
    // Exporting changes nothing in the playlist.
    EXPECT_EQ(model.PlaylistFileName(), t.folder.File("party.m3u"));
    EXPECT_EQ(model.PlaylistTitle(), "Current Playlist - party.m3u");

    PlaylistModel imported;
    // Gives the importing model a row of its own first: the import must replace it, not append to
    // it.
    imported.AddFiles({t.tagged});
    const PlaylistResult result = imported.ImportPls(exported.FileName);
    ASSERT_EQ(result.Outcome, PlaylistOutcome::Done);
    EXPECT_EQ(imported.PlaylistPaths(), model.PlaylistPaths());
    EXPECT_EQ(imported.Rows(), model.Rows());
    // An imported playlist stays untitled, so PLS content is not later saved over as M3U, although
    // the window title shows the name of the PLS file.
    EXPECT_EQ(imported.PlaylistFileName(), "");
    EXPECT_EQ(imported.PlaylistTitle(), "Current Playlist - mix.PLS.pls");
    EXPECT_FALSE(imported.PlaylistModified());
    EXPECT_EQ(result.Status.PlaylistTime, " Playlist Time: 05:15");
}

TEST(PlsFile, ImportWithAGapNumbersRowsInOrder) {
    TwoTracks t;
    // Keys are matched without regard to case, and the order comes from their numbers, not from
    // their place in the file. File2 is missing, yet the rows are numbered 01 and 02 without a
    // hole.
    const std::string pls = t.folder.Write("party.pls", "numberofentries=3\r\nfile3=" + t.untagged +
                                                            "\r\nFILE1=" + t.tagged + "\r\n");
    PlaylistModel model;
    model.ImportPls(pls);
    EXPECT_EQ(Captions(model), (std::vector<std::string>{"01 - Song", "02 - b&c.mp3"}));
    EXPECT_EQ(model.PlaylistTitle(), "Current Playlist - party.pls");
    EXPECT_EQ(model.Save().Outcome, PlaylistOutcome::NeedsFileName);

    const PlaylistResult failed = model.ImportPls(t.folder.File("none.pls"));
    EXPECT_EQ(failed.Outcome, PlaylistOutcome::Failed);
    EXPECT_EQ(failed.Message, "Cannot open file " + t.folder.File("none.pls"));
    EXPECT_EQ(model.RowCount(), 2);
}

TEST(PlsFile, RelativeEntriesAreFoundBesideIt) {
    ExtendedList e;
    const std::string pls = e.folder.Write(
        "lists/party.pls", "[playlist]\r\nNumberOfEntries=4\r\n"
                           "File1=sub/rel.mp3\r\nFile2=" +
                               e.lines[6] + "\r\nFile3=win\\back.mp3\r\nFile4=" + e.full + "\r\n");
    PlaylistModel model;
    ASSERT_EQ(model.ImportPls(pls).Outcome, PlaylistOutcome::Done);
    EXPECT_EQ(model.PlaylistPaths(), (std::vector<std::string>{e.relative, e.url, e.backslashed, e.full}));
    EXPECT_EQ(model.PlaylistSeconds(), 100);
    // Exported, and saved as M3U, the untitled playlist names its tracks in full.
    ASSERT_EQ(model.ExportPls(e.folder.File("out")).Outcome, PlaylistOutcome::Done);
    // The import does not keep the relative spellings, unlike an opened M3U file. Even a save into
    // the lists folder names the tracks in full.
    EXPECT_EQ(ReadFileText(e.folder.File("out.pls")), FormatPls(model.PlaylistPaths()));
    ASSERT_EQ(model.SaveAs(e.folder.File("lists/out")).Outcome, PlaylistOutcome::Done);
    EXPECT_EQ(ReadFileText(e.folder.File("lists/out.m3u")), FormatM3u(model.PlaylistPaths()));
}

TEST(Exports, EmptyPlaylistWritesNothing) {
    ScratchFolder folder;
    PlaylistModel model;
    EXPECT_FALSE(model.CanExport());
    EXPECT_EQ(model.ExportPls(folder.File("x")).Outcome, PlaylistOutcome::NothingToDo);
    // Asking for an export anyway is harmless: the outcome is NothingToDo and the folder stays
    // empty.
    EXPECT_EQ(model.ExportHtml(folder.File("x"), LocalDateTime{}).Outcome, PlaylistOutcome::NothingToDo);
    EXPECT_TRUE(FolderEntries(folder.Path()).empty());
}

TEST(HtmlFile, PageIsByteExactAndEscaped) {
    TwoTracks t;
    PlaylistModel model;
    model.OpenPlaylist(t.folder.Write("party.m3u", t.tagged + "\r\n" + t.untagged + "\r\n"));
    // Passing the time in keeps the page repeatable. The values after the date are the weekday and
    // then hour, minute and second: 5 gives Friday, and 15, 4, 5 give 3:04:05 PM.
    const PlaylistResult result = model.ExportHtml(t.folder.File("list.htm"),
                                                   LocalDateTime{1997, 6, 6, 5, 15, 4, 5}, "https://x.test/");
    ASSERT_EQ(result.Outcome, PlaylistOutcome::Done);
    EXPECT_EQ(result.FileName, t.folder.File("list.htm.html"));
    // The opening and closing markup shared by the data cells. For the untagged track, artist,
    // album, genre, comment and year are this pair with nothing between, so the columns stay
    // aligned.
    const std::string cell = "<TD><FONT FACE=\"Arial\" SIZE=1>&nbsp<B> ";
    const std::string end = "</B></FONT></TD>\r\n";
    const std::string expected =
        "<HTML>\r\n<HEAD>\r\n<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
        "charset=utf-8\">\r\n<TITLE>MP3 Playlist - Created with Tunaria</TITLE>\r\n</HEAD>\r\n"
        "<BODY BGCOLOR=#FFFFFF TEXT=#000000>\r\n<CENTER>\r\n"
        "<FONT FACE=\"Arial\" SIZE=5><B><U>MP3 Playlist:</U> party.m3u </B></FONT><BR>\r\n"
        "<FONT FACE=\"Arial\" SIZE=1><I><B>Created on Friday, June 6, 1997 at 3:04:05 "
        "PM</B></I></FONT><BR><BR>\r\n"
        "<TABLE WIDTH=700 BORDER=1 CELLPADDING=0 CELLSPACING=0>\r\n<TR>\r\n<TD WIDTH=20>&nbsp &nbsp "
        "#</TD>\r\n"
        "<TD WIDTH=150><FONT FACE=\"Arial\" SIZE=1>&nbsp<B> Song Name:</B></FONT></TD>\r\n"
        "<TD WIDTH=150><FONT FACE=\"Arial\" SIZE=1>&nbsp<B> Artist:</B></FONT></TD>\r\n"
        "<TD WIDTH=150><FONT FACE=\"Arial\" SIZE=1>&nbsp<B> Album:</B></FONT></TD>\r\n"
        "<TD WIDTH=60><FONT FACE=\"Arial\" SIZE=1>&nbsp<B> Bitrate:</B></FONT></TD>\r\n"
        "<TD WIDTH=80><FONT FACE=\"Arial\" SIZE=1>&nbsp<B> Genre: </B></FONT></TD>\r\n"
        "<TD WIDTH=125><FONT FACE=\"Arial\" SIZE=1>&nbsp<B> Comments:</B></FONT></TD>\r\n"
        "<TD WIDTH=50><FONT FACE=\"Arial\" SIZE=1>&nbsp<B> Year:</B></FONT></TD>\r\n"
        "<TD WIDTH=50><FONT FACE=\"Arial\" SIZE=1>&nbsp<B> Time:</B></FONT></TD>\r\n</TR>\r\n"
        "<TR>\r\n<TD ALIGN=CENTER><FONT FACE=\"Arial\" SIZE=1>&nbsp<B> 01 </B></FONT></TD>\r\n" +
        cell + "- Song" + end + cell + "Band" + end + cell + "Best &amp; Worst" + end + cell + "128 kBit" +
        end + cell + "R&amp;B" + end + cell + "&lt;b&gt;hi&lt;/b&gt;" + end + cell + "1997" + end + cell +
        "4:10" + end +
        "</TR>\r\n"
        "<TR>\r\n<TD ALIGN=CENTER><FONT FACE=\"Arial\" SIZE=1>&nbsp<B> 02 </B></FONT></TD>\r\n" +
        cell + "- b&amp;c.mp3" + end + cell + end + cell + end + cell + "128 kBit" + end + cell + end + cell +
        end + cell + end + cell + "1:05" + end +
        "</TR>\r\n</TABLE>\r\n<BR>\r\n</CENTER>\r\n"
        "<FONT FACE=\"Arial\" SIZE=1>Created with <A HREF=\"https://x.test/\">Tunaria</A>.\r\n"
        "</BODY>\r\n</HTML>\r\n";
    EXPECT_EQ(ReadFileText(result.FileName), expected);
    EXPECT_FALSE(model.PlaylistModified());
}

// Sets a resource limit for the length of a test and puts it back afterwards.
class LimitFor {
public:
    // Lowers only the soft limit. The hard limit is left alone, since an ordinary process could
    // not raise it again to restore the old state.
    LimitFor(int resource, rlim_t soft) : resource_(resource) {
        getrlimit(resource_, &old_);
        rlimit limit = old_;
        limit.rlim_cur = soft;
        setrlimit(resource_, &limit);
    }
    ~LimitFor() { setrlimit(resource_, &old_); }

private:
    int resource_;
    rlimit old_{};
};

// The lowest free descriptor: with the limit there, no file can be opened.
rlim_t LowestFreeDescriptor() {
    // POSIX hands out the lowest free number. The limit is one above the highest number allowed:
    // if this returns 5, then 0 to 4 are in use, and a limit of 5 leaves none to open.
    const int fd = ::open("/dev/null", O_RDONLY);
    ::close(fd);
    return rlim_t(fd);
}

// Runs SaveAs against four obstacles and checks the error code, the message, the folder and the
// model after each one.
TEST(AtomicWrite, FailedSaveLeavesTheFormerFileWhole) {
    enum class Limit { None, NoFreeDescriptor, FileSize16 };
    struct Case {
        const char* Name;
        const char* Target; // in the test folder
        Limit Arrange;
        int Error;
        // The wording tells the stages apart: "Cannot create file " when no file could be made or
        // put in place, "Cannot write file " when the data was refused.
        const char* Text; // the file could not be made, or it was and its data could not be written
    };
    const Case cases[] = {
        {"temporary file cannot be created", "list.m3u", Limit::NoFreeDescriptor, EMFILE,
         "Cannot create file "},
        {"the disk refuses the data", "list.m3u", Limit::FileSize16, EFBIG, "Cannot write file "},
        {"target is a folder", "folder.m3u", Limit::None, EISDIR, "Cannot create file "},
        {"folder does not exist", "absent/list.m3u", Limit::None, ENOENT, "Cannot create file "},
    };
    // The default action of SIGXFSZ ends the process; ignored, the write returns EFBIG, which is
    // the error the second case expects.
    std::signal(SIGXFSZ, SIG_IGN); // a write past the size limit fails instead of ending the test
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ScratchFolder folder;
        const std::string former = folder.Write("list.m3u", "/old/one.mp3\r\n/old/two.mp3\r\n");
        std::filesystem::create_directory(folder.File("folder.m3u"));
        // A file inside makes sure the folder is neither replaced nor emptied by a save aimed at
        // its name.
        folder.Write("folder.m3u/inside", "kept");
        PlaylistModel model;
        model.OpenPlaylist(former);
        model.AddFiles({}); // modified, rows unchanged
        // The rows differ from those on disk, so a save that did get through would show up as
        // changed bytes in the former file.
        LoadPlaylistRows(model, {"/new/entry/with/a/long/name/number/one.mp3", "/new/two.mp3"});

        PlaylistResult result;
        {
            // The inner scope lifts the limit before the checks run, since they open files
            // themselves and would fail under it.
            std::optional<LimitFor> limit;
            if (c.Arrange == Limit::NoFreeDescriptor)
                limit.emplace(RLIMIT_NOFILE, LowestFreeDescriptor());
            else if (c.Arrange == Limit::FileSize16)
                limit.emplace(RLIMIT_FSIZE, 16);
            result = model.SaveAs(folder.File(c.Target));
        }
        EXPECT_EQ(result.Outcome, PlaylistOutcome::Failed);
        EXPECT_EQ(result.Error, c.Error) << std::strerror(result.Error);
        EXPECT_EQ(result.Message, c.Text + folder.File(c.Target) + " (" + std::strerror(c.Error) + ")");
        EXPECT_EQ(ReadFileText(former), "/old/one.mp3\r\n/old/two.mp3\r\n");
        EXPECT_EQ(ReadFileText(folder.File("folder.m3u/inside")), "kept");
        // An exact listing also catches a temporary file left behind, whatever its name.
        EXPECT_EQ(FolderEntries(folder.Path()), (std::vector<std::string>{"folder.m3u", "list.m3u"}));
        EXPECT_EQ(model.PlaylistFileName(), former);
        EXPECT_EQ(model.PlaylistTitle(), "Current Playlist - list.m3u");
        EXPECT_TRUE(model.PlaylistModified());
    }
}

// A disk that fills up part way through the write: every playlist file write fails, names the file and the
// system's reason, leaves the former file byte for byte and no temporary file, and the playlist stays
// unsaved and changed. (Without the right to mount, FailedSaveLeavesTheFormerFileWhole's size limit stands
// in.)
TEST(FullDisk, EachPlaylistWriteFailsWithFileAndReasonAndKeepsTheFormerFile) {
    SmallFileSystem disk(300 * 1024);
    // Mounting needs rights that a normal test run may lack, so the test is skipped with the
    // reason instead of failing.
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why();
    using Write = std::function<PlaylistResult(PlaylistModel&, const std::string&)>;
    // Each case is one way of writing a file. The plain save ignores the path it is given, because
    // the model already knows its file.
    const struct {
        const char* Name;
        const char* Target;
        Write Run;
    } cases[] = {
        {"save", "list.m3u", [](PlaylistModel& m, const std::string&) { return m.Save(); }},
        {"save as another file", "other.m3u",
         [](PlaylistModel& m, const std::string& p) { return m.SaveAs(p); }},
        {"export PLS", "list.pls", [](PlaylistModel& m, const std::string& p) { return m.ExportPls(p); }},
        {"export HTML", "list.html",
         [](PlaylistModel& m, const std::string& p) {
             return m.ExportHtml(p, LocalDateTime{2024, 1, 2, 3, 4, 5, 2});
         }},
    };
    std::vector<std::string> rows;
    // As M3U the 400 rows come to about 21,900 bytes, more than five times the 4096 left free, so
    // the disk fills part way through the data.
    for (int i = 0; i < 400; ++i)
        rows.push_back("/music/a rather long folder name/track number " + std::to_string(i) + ".mp3");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string playlist = WriteFile(disk.File("list.m3u"), "/old/one.mp3\r\n/old/two.mp3\r\n");
        const std::string target = disk.File(c.Target);
        // For plain save the target is the playlist itself, already written above; the others get
        // a former file of their own to protect.
        if (target != playlist)
            WriteFile(target, "former contents\r\n");
        const Bytes former = ReadFileBytes(target);
        PlaylistModel model;
        model.OpenPlaylist(playlist);
        model.AddFiles({});            // modified, rows unchanged
        LoadPlaylistRows(model, rows); // far more than the page left free
        ASSERT_TRUE(model.PlaylistModified());
        // Comes after the files above are in place, since they need room too. From here on only a
        // small write can succeed.
        disk.Fill(4096);

        const PlaylistResult result = c.Run(model, target);
        EXPECT_EQ(result.Outcome, PlaylistOutcome::Failed);
        EXPECT_EQ(result.Error, ENOSPC) << std::strerror(result.Error);
        EXPECT_EQ(result.Message, "Cannot write file " + target + " (No space left on device)");
        EXPECT_EQ(ReadFileBytes(target), former);
        std::vector<std::string> expected{".filler", "list.m3u"};
        if (target != playlist)
            expected.push_back(c.Target);
        // The listing is compared in sorted order, and the target's place differs by case:
        // list.html sorts before list.m3u, other.m3u after it.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(FolderEntries(disk.Path()), expected) << "a temporary file stayed behind";
        EXPECT_TRUE(model.PlaylistModified());
        EXPECT_EQ(model.PlaylistFileName(), playlist);
        EXPECT_EQ(model.RowCount(), 400);

        // Shows that the failure came from the lack of room alone and left the model usable for a
        // second try.
        std::filesystem::remove(disk.File(".filler")); // room again: the same playlist now saves
        EXPECT_EQ(c.Run(model, target).Outcome, PlaylistOutcome::Done);
        // Clears the disk for the next case. After a plain save both names are the same file, and
        // the second remove then simply finds nothing, which is not an error.
        std::filesystem::remove(target);
        std::filesystem::remove(playlist);
    }
}

TEST(AtomicWrite, ReplacedFileKeepsItsModeAndLinksStayLinks) {
    ScratchFolder folder;
    const std::string target = folder.Write("real.m3u", "old\r\n");
    ::chmod(target.c_str(), 0640);
    // The link target is relative, so it is looked up beside the link. Replacing by rename at the
    // link's own path would turn the link into a plain file, so the write has to go to the file it
    // points to.
    std::filesystem::create_symlink("real.m3u", folder.File("link.m3u"));
    int error = 0;
    ASSERT_TRUE(WriteTextFileAtomic(folder.File("link.m3u"), "new\r\n", error)) << std::strerror(error);
    EXPECT_TRUE(std::filesystem::is_symlink(folder.File("link.m3u")));
    EXPECT_EQ(ReadFileText(target), "new\r\n");
    struct stat info {};
    ::stat(target.c_str(), &info);
    // The mask drops the file type bits and keeps the permissions, which must carry over from the
    // replaced file.
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    // The umask can only be read by setting it, so a value is put in and the old one restored at
    // once. A new file must get the ordinary permissions: with a umask of 022, 0666 becomes 0644.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    ASSERT_TRUE(WriteTextFileAtomic(folder.File("fresh.m3u"), "", error));
    ::stat(folder.File("fresh.m3u").c_str(), &info);
    EXPECT_EQ(info.st_mode & 07777, 0666u & ~mask);
    EXPECT_EQ(ReadFileText(folder.File("fresh.m3u")), "");
    EXPECT_EQ(FolderEntries(folder.Path()), (std::vector<std::string>{"fresh.m3u", "link.m3u", "real.m3u"}));
}

TEST(AtomicWrite, AFileTheUserMayNotWriteIsNotReplaced) {
    ScratchFolder folder;
    const std::string target = folder.Write("locked.m3u", "old\r\n");
    ::chmod(target.c_str(), 0444);
    ::chmod(folder.Path().c_str(), 0777); // the folder itself would allow the rename
    // Root may write anything, so the write is tried by an ordinary user when the test runs as root.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first, because after setuid the process may no longer change it. Exit
        // code 2 means the rights could not be dropped, 1 that the write did not fail with EACCES.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        int error = 0;
        // Renaming a new file over the old one needs rights to the folder only, so the writer has
        // to test the target's own permissions to refuse here. The child ends with _exit, which
        // skips the destructors and exit handlers that belong to the parent.
        const bool written = WriteTextFileAtomic(target, "new\r\n", error);
        ::_exit(!written && error == EACCES ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadFileText(target), "old\r\n");
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"locked.m3u"});
}

TEST(AtomicWrite, ReadReportsWhatWentWrong) {
    ScratchFolder folder;
    std::string text = "unchanged";
    int error = 0;
    EXPECT_FALSE(ReadTextFile(folder.File("none"), text, error));
    EXPECT_EQ(error, ENOENT);
    EXPECT_FALSE(ReadTextFile(folder.Path(), text, error));
    EXPECT_EQ(error, EISDIR);
    // Opening a pipe for reading normally waits for a writer, and none exists here, so a plain
    // open would hang the test.
    ASSERT_EQ(::mkfifo(folder.File("fifo").c_str(), 0600), 0);
    EXPECT_FALSE(ReadTextFile(folder.File("fifo"), text, error)); // neither hangs nor reads
    EXPECT_EQ(error, EINVAL);
    // Checked after all three failures: a failed read must leave the caller's text as it was.
    EXPECT_EQ(text, "unchanged");
    // Long enough that a reader working in pieces has to join them correctly.
    const std::string big(200'000, 'x');
    folder.Write("big", big);
    EXPECT_TRUE(ReadTextFile(folder.File("big"), text, error));
    EXPECT_EQ(text, big);
}

} // namespace
