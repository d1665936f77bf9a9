// The Library tab as a user works it: the folders chosen, the scan, a query typed, two results added to
// the playlist (Insert and the context menu's command go through the library's commands to the
// session), one played by Enter; then its pictures, empty, with results and while a scan runs.
#include "FormsFixture.h"

#include "app/LibraryFolders.h"
#include "app/LibraryItemModel.h"
#include "app/LibraryTab.h"
#include "app/MainForm.h"
#include "app/SettingsStore.h"
#include "tests/library/LibraryFixture.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {

class LibraryTabTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        MainForm->Core().OpenSettings(std::make_unique<TSettingsStore>());
        PositionOnSettingsKey(MainForm->Core().Settings(), true);
        WriteLibraryFolders(MainForm->Core().Settings(), {});
        Write(MainForm->Core().Settings(), WatchLibrarySetting, false);
        const std::string folder = Music("songs");
        WriteSong(folder + "/Highway.mp3",
                  {"Highway Song", "Äsa Band", "Roads", "", "1979", "2", "", "Rock"});
        WriteSong(folder + "/Back.mp3", {"Back Roads", "Äsa Band", "Roads", "", "1979", "1", "", "Rock"});
        WriteSong(folder + "/Blue.mp3", {"Blue Note", "Coltrane", "Giant", "", "1960", "1", "", "Jazz"});
        AgeFiles(folder);
        Folder = RealFolder(folder);
    }
    TLibraryTab& Tab() { return MainForm->Library(); }
    QString Count() { return PartOf<QLabel>(&Tab(), "LibraryCount")->text(); }
    QTableView* List() { return PartOf<QTableView>(&Tab(), "LibraryList"); }

    // The folders chosen in "Library Folders", as a user adds them.
    void ChooseFolders() {
        Tab().Start();
        OnNextModal([this](QWidget* modal) {
            auto* dialog = static_cast<TLibraryFolders*>(modal);
            dialog->ChooseFolder = [this] { return Folder; };
            PartOf<QPushButton>(dialog, "btnAddFolder")->click();
            EXPECT_EQ(PartOf<QListWidget>(dialog, "lstFolders")->count(), 1);
            RenderForReview(*dialog, "library-folders.png");
            PartOf<QPushButton>(dialog, "butOK")->click();
        });
        PartOf<QAction>(MainForm, "mnuLibraryFolders")->trigger();
    }

    std::string Folder;
};

TEST_F(LibraryTabTest, TypeAQueryAddTwoResultsToThePlaylistAndPlayOne) {
    MainForm->show();
    auto* tabs = PartOf<QTabWidget>(MainForm, "PageControl1");
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(1), "Library");
    tabs->setCurrentIndex(1);
    ChooseFolders();
    ASSERT_TRUE(WaitUntil([&] { return Count() == "3 tracks in the library"; }, 10000))
        << Count().toStdString();
    EXPECT_EQ(ReadLibraryFolders(MainForm->Core().Settings()), std::vector<std::string>{Folder});

    auto* search = PartOf<QLineEdit>(&Tab(), "LibrarySearch");
    search->setFocus();
    QTest::keyClicks(search, "asa ro");
    ASSERT_TRUE(WaitUntil([&] { return Count() == "2 tracks match"; })) << Count().toStdString();
    // Artist, album, then track order: "Back Roads" is track 1.
    EXPECT_EQ(List()->model()->index(0, 0).data().toString(), "Back Roads");
    EXPECT_EQ(List()->model()->index(1, 0).data().toString(), "Highway Song");
    EXPECT_EQ(List()->model()->index(0, 5).data().toString(), "Back.mp3");

    // Insert adds the selected tracks.
    List()->setFocus();
    List()->selectAll();
    QTest::keyClick(List(), Qt::Key_Insert);
    ASSERT_TRUE(WaitUntil([&] { return TheSession->Playlist().Rows().size() == 2; }));
    EXPECT_EQ(TheSession->Playlist().Path(0), Folder + "/Back.mp3");
    // The context menu's command adds again.
    PartOf<QAction>(&Tab(), "mnuLibraryAdd")->trigger();
    ASSERT_TRUE(WaitUntil([&] { return TheSession->Playlist().Rows().size() == 4; }));

    // Enter plays the current track as the file box's Play does.
    List()->setCurrentIndex(List()->model()->index(1, 0));
    QTest::keyClick(List(), Qt::Key_Return);
    EXPECT_TRUE(
        WaitUntil([&] { return TheSession->Playback().CurrentFile() == Folder + "/Highway.mp3"; }, 10000));

    // A query with no match says so; clearing it shows every track again.
    search->setText("zzz");
    EXPECT_TRUE(WaitUntil([&] { return Count() == "No track matches"; }));
    search->clear();
    EXPECT_TRUE(WaitUntil([&] { return Count() == "3 tracks in the library"; }));
}

TEST_F(LibraryTabTest, TheWindowHoldsOnlyTheTracksItShows) {
    Tab().Start();
    ASSERT_TRUE(WaitUntil([&] { return Count() == "0 tracks in the library"; }, 10000))
        << Count().toStdString();
    LibraryStore store(LibraryStore::DefaultFile());
    store.Begin();
    for (int i = 0; i < 20000; ++i) {
        StoredTrack track;
        track.Path = "/m/" + std::to_string(i) + ".mp3";
        track.Title = "Song " + std::to_string(i);
        store.Put(track);
    }
    store.Commit();
    Tab().TracksChanged();
    ASSERT_TRUE(
        WaitUntil([&] { return Count() == QLocale().toString(20000) + " tracks in the library"; }));
    MainForm->show();
    PartOf<QTabWidget>(MainForm, "PageControl1")->setCurrentIndex(1);
    QApplication::processEvents();
    const auto* model = PartOf<TLibraryItemModel>(&Tab(), "LibraryModel");
    EXPECT_GT(model->CachedTracks(), 0u);
    EXPECT_LE(model->CachedTracks(), 64u); // a screenful, not twenty thousand
}

// The tab's pictures at this run's scale: empty, with a search's results, while a scan runs.
TEST_F(LibraryTabTest, Screenshots) {
    const int scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                          ? int(std::lround(qEnvironmentVariable("QT_SCALE_FACTOR").toDouble() * 100))
                          : 100;
    MainForm->show();
    PartOf<QTabWidget>(MainForm, "PageControl1")->setCurrentIndex(1);
    Tab().Start();
    ASSERT_TRUE(WaitUntil([&] { return Count() == "0 tracks in the library"; }, 10000));
    QApplication::processEvents();
    RenderForReview(*MainForm, QString("library-empty-%1.png").arg(scale));

    PositionOnSettingsKey(MainForm->Core().Settings(), true);
    WriteLibraryFolders(MainForm->Core().Settings(), {Folder});
    PartOf<QPushButton>(&Tab(), "LibraryScanButton")->click();
    ASSERT_TRUE(WaitUntil([&] { return Count() == "3 tracks in the library"; }, 10000));
    PartOf<QLineEdit>(&Tab(), "LibrarySearch")->setText("roads");
    ASSERT_TRUE(WaitUntil([&] { return Count() == "2 tracks match"; }));
    List()->selectRow(0);
    QApplication::processEvents();
    RenderForReview(*MainForm, QString("library-results-%1.png").arg(scale));

    // A scan part way, as its progress reaches the tab.
    LibraryScanProgress progress;
    progress.Found = 48210;
    progress.Walked = true;
    progress.ToRead = 48210;
    progress.Read = 17388;
    Tab().ScanProgress(progress);
    QApplication::processEvents();
    EXPECT_TRUE(PartOf<QProgressBar>(&Tab(), "LibraryProgress")->isVisible());
    EXPECT_EQ(PartOf<QPushButton>(&Tab(), "LibraryScanButton")->text(), "Cancel");
    RenderForReview(*MainForm, QString("library-scanning-%1.png").arg(scale));
}

} // namespace
