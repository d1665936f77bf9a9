// Long loads in the main window: the progress in the status bar, Cancel and Escape, changes and
// commands that come while a load runs, closing mid-way. The reads wait at a gate the test opens,
// so every load here is a long one.
#include "FormsFixture.h"

#include "app/Console.h"
#include "app/PlaylistItemModel.h"
#include "app/StatusBar.h"
#include "filepane/FileBoxes.h"
#include "filepane/OpenedFiles.h"
#include "playlist/PlaylistText.h"
#include "tests/support/ReadGate.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QItemSelectionModel>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <fstream>

namespace {

// ALongLoadShowsItsProgressTakesNoInputAndEndsWithTheRowsOfTheSerialRead and
// FilesFromASecondStartWaitForTheLoadThenJoinThePlaylist spell this count out in texts, "12 of 30"
// and "31 - Extra", so a new value has to be carried over there.
constexpr int BigCount = 30;
// Must stay below BigCount: with 12 of 30 reads through, the progress comes to rest at 12, and the
// polling hook has time to see it.
constexpr int LetThrough = 12; // reads the gate lets through before the test acts

// Acts once, from within the load, when the status bar shows `done` rows built.
void WhenProgressShows(int done, std::function<void()> act) {
    // The load runs inside the command that started it, so the test can't act after the call
    // returns. A timer gets its turn whenever the load handles events.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, done, act] {
        const TStatusBar* bar = MainPart<TStatusBar>("StatusBar1");
        // The value alone is not enough: with `done` at 0 it could match a bar that is not shown,
        // before the load has begun.
        if (bar->ProgressShown() && bar->ProgressBar1->value() == done) {
            // Stopped before act() runs, because act() may handle events itself, and a further
            // timeout would then enter it a second time.
            poll->stop();
            poll->deleteLater();
            act();
        }
    });
    poll->start(10);
}

// What the window shows of the playlist, for comparing before and after a command.
struct Shown {
    // WhatTheWindowShows fills these by position, so a field added or moved here has to be added
    // or moved there too.
    std::vector<PlaylistRow> Rows;
    std::vector<std::string> Paths;
    int32_t Seconds;
    bool Modified;
    QString TabCaption;
    QStringList Panels;
    int ConsoleTracks;
    // Compares member by member, so a new field takes part in the before-and-after check by
    // itself.
    bool operator==(const Shown&) const = default;
};

Shown WhatTheWindowShows() {
    // Panels starts empty in the braces and is filled by the loop below.
    Shown shown{TheSession->Playlist().Rows(),
                TheSession->Playlist().PlaylistPaths(),
                TheSession->Playlist().PlaylistSeconds(),
                TheSession->Playlist().PlaylistModified(),
                MainPart<QTabWidget>("PageControl1")->tabText(0),
                {},
                ConsolePart<QComboBox>("cmbTrack")->count()};
    for (int i = 0; i < MainPart<TStatusBar>("StatusBar1")->PanelCount(); ++i)
        shown.Panels << MainPart<TStatusBar>("StatusBar1")->PanelText(i);
    return shown;
}

class LoadingTest : public FormsTest {
public:
    // The settings are stored before RunStartup so that it finds them. The gate goes in last, so
    // nothing in start-up waits at it.
    void SetUp() override {
        FormsTest::SetUp();
        StoreLaterRun([](TSettingsStore& s) { s.WriteText("Last Playlist", ""); });
        RunStartup(*MainForm, *Console);
        std::string m3u;
        for (int i = 0; i < BigCount; ++i) {
            big_.push_back(Music("big" + std::to_string(i) + ".mp3"));
            // Title and frame count both follow the index (40 frames for file 0, 69 for file 29),
            // so rows built out of order would differ from the serial read.
            WriteSilentMp3(big_.back(), 40 + i, Id3v1{.Song = "Big " + std::to_string(i), .Artist = "Band"});
            m3u += big_.back() + "\r\n";
        }
        std::ofstream(Music("big.m3u"), std::ios::binary) << m3u;
        // The same 30 files in the same order as big.m3u, so that the import can be held at the
        // same progress as the open.
        std::ofstream(Music("big.pls"), std::ios::binary) << FormatPls(big_);
        m3u.clear();
        for (int i = 0; i < 3; ++i) {
            small_.push_back(Music("small" + std::to_string(i) + ".mp3"));
            WriteSilentMp3(small_.back(), 80, Id3v1{.Song = "Small " + std::to_string(i), .Artist = "Trio"});
            m3u += small_.back() + "\r\n";
        }
        std::ofstream(Music("small.m3u"), std::ios::binary) << m3u;

        // The small files are gated too, since a refresh of small.m3u reads them through the
        // loader.
        std::vector<std::string> gated = big_;
        gated.insert(gated.end(), small_.begin(), small_.end());
        gate_ = std::make_unique<ReadGate>(gated, [](TTrackInfo& info, const std::string& path) {
            return ReadShownTrackInfo(info, path.c_str());
        });
        // Passed by reference, so the form calls this very gate and the test's later Open and
        // OpenAll reach the load. The gate therefore has to outlive the form; as a member of the
        // fixture it does, for TearDown deletes the form first.
        MainForm->LoadReader = std::ref(*gate_);
        // With both times at 0 the tests need not sit out a delay before the progress appears.
        MainForm->LoadQuietMs = 0;
        MainForm->LoadProgressDelayMs = 0;
    }
    void TearDown() override {
        gate_->OpenAll(); // the loader's workers end before the form goes
        FormsTest::TearDown();
    }

    // The playlist shown before each command: small.m3u, read serially past the gate.
    void ShowBefore() {
        // The round before ended with OpenAll, so the gate is closed again first. The playlist is
        // opened on the model directly, not by a window command, which is why the status, the tab
        // caption and the list are brought up to date by hand here.
        gate_->Close();
        MainForm->ShowStatus(TheSession->Playlist().OpenPlaylist(Music("small.m3u")).Status);
        MainPart<QTabWidget>("PageControl1")
            ->setTabText(0, QString::fromStdString(TheSession->Playlist().PlaylistTitle()));
        MainForm->PlaybackView.RefillTracks();
    }
    // Replaces the queue with this one answer, which the next file dialog takes. It has to be
    // called before each command that asks for a file; with an empty queue the dialog counts as
    // cancelled.
    void Choose(const std::string& file) { Dialogs.FileAnswers = {QString::fromStdString(file)}; }

    // What the settings remember as the last playlist when the window closes, after `act` ended the
    // load of the remembered playlist at start-up.
    std::string RememberedAfter(const std::function<void()>& act) {
        MainForm->Settings().WriteText("Last Playlist", Music("big.m3u"));
        MainForm->show();
        gate_->Open(LetThrough);
        // Set up before RestorePlaylist, which comes back only once the load has ended. `act` runs
        // while the gate still holds the other 18 reads, and OpenAll then lets the waiting readers
        // finish.
        WhenProgressShows(LetThrough, [&] {
            act();
            gate_->OpenAll();
        });
        RestorePlaylist(*MainForm);
        EXPECT_EQ(TheSession->Playlist().RowCount(), 0);
        EXPECT_EQ(MainPart<QTabWidget>("PageControl1")->tabText(0), "Current Playlist - Untitled");
        EXPECT_FALSE(MainForm->Loading());
        // If `act` was itself the closing of the window, there is nothing left to close. After a
        // cancel the window is still open and is closed here, so that both ways end with the
        // settings a closed window leaves.
        if (MainForm->isVisible()) {
            EXPECT_TRUE(MainForm->close());
        }
        // Closing closed the player (CloseWinplay); it is nothing to the test's end.
        const HWND player = PlayerWindow();
        // Passes at once when no player window was found, since IsWindow is false for a null
        // handle.
        EXPECT_TRUE(WaitUntil([&] { return !IsWindow(player); }));
        // Read through a second store, so the answer is what was really stored and not what the
        // form's own store holds.
        return Registry().Store.ReadText("Last Playlist");
    }

    // Paths in playlist order. The refresh case rewrites the file behind small_[0].
    std::vector<std::string> big_, small_;
    std::unique_ptr<ReadGate> gate_;
};

TEST_F(LoadingTest, ALongLoadShowsItsProgressTakesNoInputAndEndsWithTheRowsOfTheSerialRead) {
    ShowBefore();
    MainForm->show();
    // The expectations inside the hook are silently skipped if it never fires; the check of this
    // flag after the command catches that.
    bool acted = false;
    gate_->Open(LetThrough);
    WhenProgressShows(LetThrough, [&] {
        acted = true;
        TStatusBar* bar = MainPart<TStatusBar>("StatusBar1");
        EXPECT_EQ(bar->ProgressBar1->text(), "12 of 30");
        EXPECT_TRUE(bar->btnCancel->isVisible());
        EXPECT_FALSE(bar->findChild<QLabel*>("Panel3")->isVisible()); // the progress stands in its place
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // The list shows the former playlist meanwhile; the window's commands take no input.
        EXPECT_EQ(TheSession->Playlist().RowCount(), 3);
        // New would empty the list and Down would select a row. The three rows and the selection
        // of -1 below show that neither got through.
        QTest::mouseClick(MainPart<QToolButton>("SpeedButton1"), Qt::LeftButton); // New
        QTest::keyClick(MainPart<QTreeView>("ListView1"), Qt::Key_Down);
        EXPECT_EQ(MainForm->SelectedRow(), -1);
        EXPECT_EQ(TheSession->Playlist().RowCount(), 3);
        const QDir folder(QStringLiteral(TUNARIA_SCREENSHOT_DIR));
        folder.mkpath(".");
        EXPECT_TRUE(MainForm->grab().save(folder.filePath("loading-progress.png")));
        // Without this the remaining 18 reads would stay at the gate and the triggered command
        // could not finish.
        gate_->OpenAll();
    });
    Choose(Music("big.m3u"));
    MainPart<QAction>("mnufileOpen")->trigger();
    EXPECT_TRUE(acted);

    // The yardstick: a model of its own that reads the same file one track after another, without
    // the form's loader.
    PlaylistModel serial;
    serial.OpenPlaylist(Music("big.m3u"));
    EXPECT_EQ(TheSession->Playlist().Rows(), serial.Rows());
    EXPECT_EQ(TheSession->Playlist().PlaylistPaths(), big_);
    EXPECT_EQ(TheSession->Playlist().PlaylistSeconds(), serial.PlaylistSeconds());
    EXPECT_EQ(MainPart<QTabWidget>("PageControl1")->tabText(0), "Current Playlist - big.m3u");
    EXPECT_EQ(MainPart<TStatusBar>("StatusBar1")->PanelText(2).toStdString(),
              TotalTimeText(" Playlist Time: ", serial.PlaylistSeconds()));
    EXPECT_FALSE(MainPart<TStatusBar>("StatusBar1")->ProgressShown());
    EXPECT_TRUE(MainPart<TStatusBar>("StatusBar1")->findChild<QLabel*>("Panel3")->isVisible());
    EXPECT_FALSE(MainForm->Loading());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Input reaches the window again.
    QTest::mouseClick(MainPart<QToolButton>("SpeedButton1"), Qt::LeftButton);
    // The same click that was ignored during the load now empties the 30 rows.
    EXPECT_EQ(TheSession->Playlist().RowCount(), 0);
}

TEST_F(LoadingTest, CancelOrEscapeLeavesThePlaylistAsItWasBeforeTheCommand) {
    struct Command {
        const char* Name;
        std::function<void(LoadingTest&)> Run;
        // Compared for equality by WhenProgressShows. Refresh has 3 files and can never show 12,
        // so its round acts at 0.
        int Progress; // rows built when the test acts
    };
    const Command commands[] = {
        {"open",
         [](LoadingTest& t) {
             t.Choose(Music("big.m3u"));
             MainPart<QAction>("mnufileOpen")->trigger();
         },
         LetThrough},
        {"import",
         [](LoadingTest& t) {
             t.Choose(Music("big.pls"));
             MainPart<QAction>("mnuImportMuse")->trigger();
         },
         LetThrough},
        {"files from outside", [](LoadingTest& t) { TheSession->Playlists().OpenFiles(t.big_, false); },
         LetThrough},
        {"refresh",
         [](LoadingTest& t) {
             // Runs after `before` was taken, so a refresh that was not undone would show
             // "Retagged" in row 0 and fail the comparison.
             WriteSilentMp3(t.small_[0], 80,
                            Id3v1{.Song = "Retagged",
                                  .Artist = "Trio"}); // what a refresh that ran to its end would show
             MainPart<QAction>("mnuRefresh")->trigger();
         },
         0},
    };
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"Cancel", [] { QTest::mouseClick(MainPart<TStatusBar>("StatusBar1")->btnCancel, Qt::LeftButton); }},
        {"Escape in the list", [] { QTest::keyClick(MainPart<QTreeView>("ListView1"), Qt::Key_Escape); }},
        {"Escape in the file box",
         [] { QTest::keyClick(MainPart<TFileListBox>("FileListBox1"), Qt::Key_Escape); }},
    };
    MainForm->show();
    for (const Command& command : commands) {
        for (const auto& [way, cancel] : ways) {
            // Puts back the tag that a refresh round changed. It must come before ShowBefore,
            // which reads the file.
            WriteSilentMp3(small_[0], 80, Id3v1{.Song = "Small 0", .Artist = "Trio"});
            ShowBefore();
            const Shown before = WhatTheWindowShows();
            bool acted = false;
            gate_->Open(LetThrough);
            // The copy under its own name is there because a structured binding can't be captured
            // directly by every compiler.
            WhenProgressShows(command.Progress, [&, cancel = cancel] {
                acted = true;
                // Cancelled while the gate still holds; opened first, the load might reach its end
                // before the cancel came.
                cancel();
                gate_->OpenAll();
            });
            command.Run(*this);
            const std::string what = std::string(command.Name) + ", " + way;
            EXPECT_TRUE(acted) << what;
            EXPECT_EQ(WhatTheWindowShows(), before) << what;
            // Cancelling is no error and brings up no message box. The list of messages is not
            // cleared between rounds, so one from an earlier round fails the later ones too.
            EXPECT_TRUE(Dialogs.Messages.empty()) << what;
            EXPECT_FALSE(MainForm->Loading()) << what;
            EXPECT_FALSE(MainPart<TStatusBar>("StatusBar1")->ProgressShown()) << what;
        }
    }
}

TEST_F(LoadingTest, AChangeOfThePlaylistDuringALoadIsNotOverwritten) {
    struct Change {
        const char* Name;
        // Runs in the middle of the load of big.m3u, while small.m3u is still the playlist shown.
        std::function<void()> Make;
        std::vector<std::string> Captions; // what the playlist shows afterwards
        QString TabCaption;
    };
    const Change changes[] = {
        {"new playlist", [] { TheSession->Playlists().New(); }, {}, "Current Playlist - Untitled"},
        {"row removed",
         [] {
             // The row is selected through the selection model, because keys and clicks don't
             // reach the window during a load.
             MainPart<QTreeView>("ListView1")
                 ->selectionModel()
                 ->setCurrentIndex(MainPart<TPlaylistItemModel>("ListModel")->index(0, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
             MainPart<QAction>("mnuRemove")->trigger();
         },
         {"01 - Small 1", "02 - Small 2"},
         "Current Playlist - small.m3u"},
    };
    for (const Change& change : changes) {
        ShowBefore();
        gate_->Open(LetThrough);
        WhenProgressShows(LetThrough, [&] {
            change.Make();
            gate_->OpenAll();
        });
        Choose(Music("big.m3u"));
        MainPart<QAction>("mnufileOpen")->trigger();
        std::vector<std::string> captions;
        for (int row = 0; row < TheSession->Playlist().RowCount(); ++row)
            captions.emplace_back(TheSession->Playlist().CellText(row, 0));
        // None of the 30 big rows may appear: the load gives way to the change. After row 0 is
        // removed, the two rows left are numbered anew from 01.
        EXPECT_EQ(captions, change.Captions) << change.Name;
        EXPECT_EQ(MainPart<QTabWidget>("PageControl1")->tabText(0), change.TabCaption) << change.Name;
        EXPECT_FALSE(MainForm->Loading()) << change.Name;
    }
}

TEST_F(LoadingTest, FilesFromASecondStartWaitForTheLoadThenJoinThePlaylist) {
    ShowBefore();
    const std::string extra = Music("extra.mp3");
    WriteSilentMp3(extra, 40, Id3v1{.Song = "Extra", .Artist = "Guest"});
    gate_->Open(LetThrough);
    WhenProgressShows(LetThrough, [&] {
        // One short path fits well within the limit of 65536, so the first batch is the whole
        // handover. `data` points into `batch`, which therefore has to live until Dispatch
        // returns.
        std::string batch = PackPaths({extra}, 1 << 16).front();
        COPYDATASTRUCT data{OpenMoreFiles, DWORD(batch.size()), batch.data()};
        TMessage message{WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), 0};
        MainForm->Dispatch(message);
        QCoreApplication::processEvents(); // the handover's own step: it finds the load running
        // Still the three small rows: neither the half-read playlist nor the extra file has gone
        // in yet.
        EXPECT_EQ(TheSession->Playlist().RowCount(), 3);
        gate_->OpenAll();
    });
    Choose(Music("big.m3u"));
    MainPart<QAction>("mnufileOpen")->trigger();
    // The extra file may join after the command has returned, hence the wait for 30 + 1 rows.
    ASSERT_TRUE(WaitUntil([] { return TheSession->Playlist().RowCount() == BigCount + 1; }))
        << TheSession->Playlist().RowCount();
    EXPECT_EQ(TheSession->Playlist().CellText(0, 0), "01 - Big 0");
    // Index 30 is the row after the last big one, shown as 31: the file is appended, and the
    // playlist keeps its title.
    EXPECT_EQ(TheSession->Playlist().CellText(BigCount, 0), "31 - Extra");
    EXPECT_EQ(MainPart<QTabWidget>("PageControl1")->tabText(0), "Current Playlist - big.m3u");
}

TEST_F(LoadingTest, ClosingWhileTheRememberedPlaylistLoadsKeepsItRemembered) {
    // Here `act` closes the window itself, so RememberedAfter finds it hidden and does not close
    // it again.
    EXPECT_EQ(RememberedAfter([] { MainForm->close(); }), Music("big.m3u"));
}

TEST_F(LoadingTest, ACancelledRememberedPlaylistIsForgottenAsAnyPlaylistNotShown) {
    // The window outlives the cancel with an untitled, empty playlist, and it is the later closing
    // that settles what is remembered.
    EXPECT_EQ(RememberedAfter([] { MainPart<TStatusBar>("StatusBar1")->btnCancel->click(); }), "");
}

} // namespace
