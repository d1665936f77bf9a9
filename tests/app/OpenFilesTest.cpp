// Files from outside: the command line of a second start, drops on the playlist, and what each does.
#include "FormsFixture.h"

#include "app/PlaylistItemModel.h"
#include "app/StatusBar.h"
#include "mpris/MprisState.h"

#include <QMimeData>
#include <QProcess>
#include <QTreeView>
#include <QUrl>

namespace {

// Each test starts with the windows up and start-up done, so this process is the running Tunaria
// that receives the files.
class OpenFilesTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        StoreLaterRun([](TSettingsStore& s) { s.WriteFlag("RememberPlaylist", false); });
        RunStartup(*MainForm, *Console);
    }
    bool NowPlaying(const QString& text) {
        return WaitUntil([&] { return MainPart<TStatusBar>("StatusBar1")->PanelText(3) == text; }, 10000);
    }
};

TEST_F(OpenFilesTest, ASecondStartHandsItsFilesOverAndTheFirstPlays) {
    WriteSilentMp3(Music("one.mp3"), 4000, Id3v1{.Song = "One"});
    WriteSilentMp3(Music("two.mp3"), 4000, Id3v1{.Song = "Two"});
    // The real program, taken from the test program's own folder.
    const QString program = QCoreApplication::applicationDirPath() + "/tunaria";
    QProcess second;
    // The second start runs inside the music folder, so "one.mp3" must be made a full path there.
    // The first would look for it in its own working directory.
    second.setWorkingDirectory(QString::fromStdString(MusicFolder().string()));
    // Relative paths are the second start's own.
    second.start(program, {"one.mp3", "two.mp3"});
    // The wait keeps this process's event loop running, so that it can take the files while the
    // second start is still alive.
    ASSERT_TRUE(WaitUntil([&] { return second.state() == QProcess::NotRunning; }, 10000));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    // The second start may be gone before its files are in the list, so the rows are awaited
    // separately.
    ASSERT_TRUE(WaitUntil([] { return TheSession->Playlist().RowCount() == 2; }))
        << TheSession->Playlist().RowCount() << " rows; "
        << (Dialogs.Messages.empty() ? std::string("no message") : Dialogs.Messages[0].Text);
    EXPECT_EQ(TheSession->Playlist().PlaylistPaths()[0], Music("one.mp3"));
    ASSERT_TRUE(NowPlaying("Playing... One (Track 1)"));
    EXPECT_TRUE(TheSession->Playback().Play().PlayingPlaylist); // several files: on through the list
    EXPECT_TRUE(MainForm->isVisible());
}

TEST_F(OpenFilesTest, EachKindDoesWhatItsMenuCommandDoes) {
    WriteSilentMp3(Music("single.mp3"), 4000, Id3v1{.Song = "Single"});
    TheSession->Playlists().OpenFiles({Music("single.mp3")}, true); // one file: as "Play Selected File"
    ASSERT_TRUE(NowPlaying("Playing... Single"));
    EXPECT_EQ(TheSession->Playlist().RowCount(), 1);
    EXPECT_FALSE(TheSession->Playback().Play().PlayingPlaylist);

    // The stream is a temporary, closed at the end of this statement, so the list is complete on
    // disk before it is opened.
    std::ofstream(Music("list.m3u"), std::ios::binary) << Music("single.mp3") << "\r\n";
    Dialogs.Answers = {idOk, idNo}; // the error box, then: the playlist has unsaved changes, do not save
    TheSession->Playlists().OpenFiles({Music("list.m3u"), Music("readme.txt")}, true);
    // The "(Track 1)" shows that the song now plays as a row of the opened list; the same file
    // opened alone above had none.
    ASSERT_TRUE(NowPlaying("Playing... Single (Track 1)"))
        << MainPart<TStatusBar>("StatusBar1")->PanelText(3).toStdString();
    ASSERT_EQ(Dialogs.Messages.size(), 2u);
    EXPECT_EQ(Dialogs.Messages[0].Caption, "Error"); // the file it cannot open
    EXPECT_NE(Dialogs.Messages[0].Text.find("readme.txt"), std::string::npos);
    EXPECT_EQ(TheSession->Playlist().PlaylistFileName(), Music("list.m3u"));

    TheSession->Playlists().OpenFiles({Music("missing.pls")}, true); // what the menu's import shows
    // Messages keeps counting through the test: two came from the step before, so this is the
    // third.
    ASSERT_EQ(Dialogs.Messages.size(), 3u);
    EXPECT_EQ(Dialogs.Messages[2].Text, "Cannot open file " + Music("missing.pls"));
}

TEST_F(OpenFilesTest, DroppedFilesAndFoldersJoinThePlaylist) {
    std::filesystem::create_directories(MusicFolder() / "album");
    // Written as 2 before 1, so the order expected below cannot come from the order in which the
    // files were made.
    WriteSilentMp3(Music("album/2.mp3"), 100);
    WriteSilentMp3(Music("album/1.mp3"), 100);
    WriteSilentMp3(Music("loose \xE9.mp3"), 100);
    QMimeData data;
    // fromEncoded takes the percent-encoded URL as it is. Passing the path through a QString would
    // lose the lone byte E9, which is not valid UTF-8.
    data.setUrls({QUrl::fromEncoded(QByteArray::fromStdString(FileUrl(Music("loose \xE9.mp3")))),
                  QUrl::fromEncoded(QByteArray::fromStdString(FileUrl(Music("album"))))});
    QAbstractItemModel* rows = MainPart<QTreeView>("ListView1")->model();
    // Row and column -1 with no parent are what Qt passes for a drop on the view itself and not
    // between rows.
    ASSERT_TRUE(rows->canDropMimeData(&data, Qt::CopyAction, -1, -1, {}));
    ASSERT_TRUE(rows->dropMimeData(&data, Qt::CopyAction, -1, -1, {}));
    ASSERT_TRUE(WaitUntil([] { return TheSession->Playlist().RowCount() == 3; }));
    // The dropped items keep their order, and the folder is replaced by its files, sorted by name.
    EXPECT_EQ(
        TheSession->Playlist().PlaylistPaths(),
        (std::vector<std::string>{Music("loose \xE9.mp3"), Music("album/1.mp3"), Music("album/2.mp3")}));
    EXPECT_FALSE(TheSession->Playback().Play().Playing); // a drop adds, it does not play

    QMimeData text;
    text.setText("not a file");
    // Data without URLs is refused before any drop, so dragged text does not count as files.
    EXPECT_FALSE(rows->canDropMimeData(&text, Qt::CopyAction, -1, -1, {}));
}

} // namespace
