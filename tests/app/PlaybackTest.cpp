// Playing for real: the main window and the console drive the stand-in player through tunhook, on the
// offscreen platform. The player plays fast and silent; every wait is bounded.
#include "FormsFixture.h"

#include "app/StatusBar.h"
#include "filepane/FileBoxes.h"
#include "platform/QtGlue.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <signal.h>

namespace {

// Player processes of this test's desktop (other tests run players of their own meanwhile).
int PlayerProcesses() {
    // The runtime directory tells this test's players from others, so the variable must be set in
    // the test's own environment.
    const std::string desktop = std::string("XDG_RUNTIME_DIR=") + getenv("XDG_RUNTIME_DIR");
    const std::filesystem::path player =
        std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "winplay3";
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::error_code error;
        // Reading the link fails for a process that has ended or belongs to another user. The
        // error code keeps that from throwing, and the entry is skipped.
        if (std::filesystem::read_symlink(entry.path() / "exe", error) != player || error)
            continue;
        // The environment in /proc is a run of NAME=value entries, each ended by a zero byte, so
        // getline splits at '\0'. A process that ended in the meantime gives no entries and is not
        // counted.
        std::ifstream in(entry.path() / "environ", std::ios::binary);
        for (std::string variable; std::getline(in, variable, '\0');)
            if (variable == desktop)
                ++count;
    }
    return count;
}

// The count includes the descriptor that the listing itself holds open. Each call has it, so two
// results can still be compared.
int OpenDescriptors() {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        (void)entry, ++count;
    return count;
}

// Sets an environment variable for the players started while it lives.
struct PlayerEnvironment {
    // Players inherit the environment when they start, so one already running is not affected. The
    // name is kept as a pointer and must outlive the object, as a string literal does.
    PlayerEnvironment(const char* name, const char* value) : Name(name) { setenv(name, value, 1); }
    ~PlayerEnvironment() { unsetenv(Name); }
    const char* Name;
};

// Hears each now-playing text the session tells its observers, while it lives.
class NowPlayingHeard final : public SessionObserver {
public:
    // The session is given this very object, so it must exist before the observer is made and
    // still exist when the observer goes.
    explicit NowPlayingHeard(std::function<void(const std::string&)> heard) : heard_(std::move(heard)) {
        TheSession->AddObserver(*this);
    }
    ~NowPlayingHeard() override { TheSession->RemoveObserver(*this); }
    void PlaybackChanged(const PlaybackDisplay& changes) override {
        // NowPlaying is set only when that text is part of the change; other changes are passed
        // over.
        if (changes.NowPlaying)
            heard_(*changes.NowPlaying);
    }

private:
    std::function<void(const std::string&)> heard_;
};

// Shown collects the texts at their source, the session, so one that is soon replaced on screen is
// still recorded. Start must be called by each test that plays, as SetUp does not run the
// start-up.
class PlaybackTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        heard_.emplace([this](const std::string& text) { Shown.push_back(text); });
    }
    void TearDown() override {
        // The observer signs off from the session in its destructor, so it goes before the base
        // TearDown.
        heard_.reset();
        // The icon belongs to the layer's glue and would outlive the window in this process.
        NOTIFYICONDATAA icon{};
        icon.hWnd = MainForm->Handle();
        Shell_NotifyIconA(NIM_DELETE, &icon);
        // Tests force the tray on with 1 or off with 0; this keeps their choice from reaching the
        // next test.
        platform::qt::OverrideTrayAvailable(-1);
        FormsTest::TearDown();
    }
    void Start(const std::function<void(TSettingsStore&)>& extra = {}) {
        // The test's own settings are written after the common one, and both before RunStartup, so
        // start-up sees them together.
        StoreLaterRun([&](TSettingsStore& s) {
            s.WriteFlag("RememberPlaylist", false);
            if (extra)
                extra(s);
        });
        RunStartup(*MainForm, *Console);
        ASSERT_TRUE(Channel->InstanceReports());
    }
    QString NowPlaying() const { return MainPart<TStatusBar>("StatusBar1")->PanelText(3); }
    // Compares the whole text, so "Playing... Kept" does not match "Playing... Kept (Track 1)".
    bool WaitFor(const QString& text, int timeoutMs = 10000) {
        return WaitUntil([&] { return NowPlaying() == text; }, timeoutMs);
    }
    // The player reported that it plays: the clock runs.
    bool WaitForClock() {
        return WaitUntil([] { return MainPart<QTimer>("Timer2")->isActive(); });
    }

    std::vector<std::string> Shown; // every now-playing text, in order
    // Optional, because it can be made only after the base SetUp and must be gone before the base
    // TearDown.
    std::optional<NowPlayingHeard> heard_;
};

// Lengths as MakePlaylist takes them. 12000 is about five minutes of music, so 1000 is about 26
// seconds of it, which the fast player gets through in half a second.
constexpr int Short = 1000; // about half a second at the tests' pace
constexpr int Long = 4000;  // about two seconds

TEST_F(PlaybackTest, APlaylistPlaysToItsEndByItselfEachTrackOnceAndInOrder) {
    Start();
    MakePlaylist({"One", "Two", "Three"}, Short);
    MainPart<QToolButton>("SpeedButton5")->click();
    ASSERT_TRUE(WaitFor("Finished playing.", 20000)) << NowPlaying().toStdString();
    // The whole list is compared, so a track that was skipped, shown twice or out of turn fails
    // here.
    EXPECT_EQ(Shown, (std::vector<std::string>{"Playing... One (Track 1)", "Playing... Two (Track 2)",
                                               "Playing... Three (Track 3)", "Finished playing."}));
    // At the end the console goes back to the first track, ready to play again, with the time at
    // zero.
    EXPECT_EQ(ConsolePart<QComboBox>("cmbTrack")->currentIndex(), 0);
    EXPECT_EQ(ConsolePart<QLabel>("lblSongName")->text(), "One");
    EXPECT_EQ(ConsolePart<QLabel>("lblArtist")->text(), "Band");
    EXPECT_EQ(ConsolePart<TStatusBar>("StatusBar1")->PanelText(2), "Stopped");
    EXPECT_EQ(ConsolePart<QLabel>("lblTime")->text(), "0:00");
    EXPECT_FALSE(MainPart<QTimer>("Timer2")->isActive());
    // The console came forward as ShowConsole asks, and the playlist's controls are on.
    EXPECT_TRUE(Console->isVisible());
    for (QToolButton* b : {MainPart<QToolButton>("SpeedButton6"), MainPart<QToolButton>("SpeedButton7"),
                           MainPart<QToolButton>("SpeedButton8"), MainPart<QToolButton>("SpeedButton9"),
                           ConsolePart<QToolButton>("btnRW"), ConsolePart<QToolButton>("btnFF")})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
}

// Each text once, however often it was shown again in a row.
std::vector<std::string> InTurn(const std::vector<std::string>& shown) {
    // Only neighbours are compared, so a track that comes back later is kept: A, A, B, A gives A,
    // B, A.
    std::vector<std::string> turns;
    for (const std::string& text : shown)
        if (turns.empty() || turns.back() != text)
            turns.push_back(text);
    return turns;
}

// The player takes each next row ahead of time: one player process for the whole playlist.
TEST_F(PlaybackTest, APlaylistPlaysThroughOnePlayerEachTrackShownInTurn) {
    Start();
    MakePlaylist({"One", "Two", "Three"}, Short);
    std::vector<uint32_t> players;
    // Notes which player process is running at each text shown. The tracks were handed over within
    // one player if all the ids are equal.
    const NowPlayingHeard heard([&](const std::string&) { players.push_back(Channel->InstanceProcess()); });
    MainPart<QToolButton>("SpeedButton5")->click();
    ASSERT_TRUE(WaitFor("Finished playing.", 20000)) << NowPlaying().toStdString();
    EXPECT_TRUE(Channel->CanHandOver());
    EXPECT_EQ(InTurn(Shown), (std::vector<std::string>{"Playing... One (Track 1)", "Playing... Two (Track 2)",
                                                       "Playing... Three (Track 3)", "Finished playing."}));
    // Checked first, because front on an empty vector is undefined.
    ASSERT_FALSE(players.empty());
    for (const uint32_t player : players)
        EXPECT_EQ(player, players.front());
    EXPECT_EQ(PlayerProcesses(), 1);
}

TEST_F(PlaybackTest, RemovingTheNextRowWhilePlayingMakesThePlayerGoOnToTheRowAfterIt) {
    Start();
    // The two calls add to the same playlist, which gives Now, Removed, After. The first is long,
    // so there is time to remove a row while it plays.
    MakePlaylist({"Now"}, Long);
    MakePlaylist({"Removed", "After"}, Short);
    TheSession->PlayPlaylist();
    ASSERT_TRUE(WaitForClock());
    // The player may already hold the next row by now. The test shows that it is told of the
    // change and need not be restarted for it.
    const uint32_t player = Channel->InstanceProcess();
    // Row 1 counting from 0 is "Removed"; the menu command acts on the current row.
    MainPart<QTreeView>("ListView1")->setCurrentIndex(MainPart<QTreeView>("ListView1")->model()->index(1, 0));
    MainPart<QAction>("mnuRemove")->trigger();
    ASSERT_EQ(TheSession->Playlist().RowCount(), 2);
    ASSERT_TRUE(WaitFor("Finished playing.", 20000)) << NowPlaying().toStdString();
    // "After" has moved up, so it is shown as track 2 although it was added third.
    EXPECT_EQ(InTurn(Shown), (std::vector<std::string>{"Playing... Now (Track 1)",
                                                       "Playing... After (Track 2)", "Finished playing."}));
    EXPECT_EQ(Channel->InstanceProcess(), player);
}

TEST_F(PlaybackTest, AFileThePlayerCannotPlayIsPassedOver) {
    Start();
    MakePlaylist({"Before"}, Short);
    std::ofstream(Music("noise.mp3")) << "not an MP3 file at all";
    TheSession->Playlist().AddFiles({Music("noise.mp3")});
    MakePlaylist({"After"}, Short);
    TheSession->PlayPlaylist();
    ASSERT_TRUE(WaitFor("Finished playing.", 20000)) << NowPlaying().toStdString();
    // The bad file still has its turn and its text, under its file name as it has no tags. The
    // list then goes on by itself.
    EXPECT_EQ(Shown,
              (std::vector<std::string>{"Playing... Before (Track 1)", "Playing... noise.mp3 (Track 2)",
                                        "Playing... After (Track 3)", "Finished playing."}));
}

TEST_F(PlaybackTest, WithRepeatThePlaylistStartsOver) {
    Start([](TSettingsStore& s) { s.WriteFlag("ShowConsole", false); });
    MakePlaylist({"Ay", "Bee"}, Short);
    MainPart<QToolButton>("btnRepeat")->click();
    EXPECT_TRUE(MainPart<QToolButton>("btnRepeat")->isChecked());
    MainPart<QAction>("mnuPlaylist")->trigger();
    // With two rows, a third text can only come from starting over.
    ASSERT_TRUE(WaitUntil([&] { return Shown.size() >= 3; }, 20000));
    ASSERT_TRUE(WaitForClock());
    MainPart<QAction>("mnuplayStop")->trigger();
    ASSERT_TRUE(WaitFor("Stopped"));
    // Only the first three texts are compared, as the Stop has added its own by now.
    EXPECT_EQ(std::vector<std::string>(Shown.begin(), Shown.begin() + 3),
              (std::vector<std::string>{"Playing... Ay (Track 1)", "Playing... Bee (Track 2)",
                                        "Playing... Ay (Track 1)"}));
    EXPECT_FALSE(Console->isVisible()); // ShowConsole off: the main window stays
}

// Whether or not a closed player reports an end, Next and Previous move one track each and the next
// natural end advances once.
TEST_F(PlaybackTest, NextAndPreviousDuringPlayMoveOneTrackEach) {
    for (const char* endOnClose : {"0", "1"}) {
        SCOPED_TRACE(std::string("end on close ") + endOnClose);
        // Set before Start, so that a player started in this round already has the value.
        const PlayerEnvironment reports("TUNARIA_WINPLAY3_END_ON_CLOSE", endOnClose);
        Start();
        Shown.clear();
        // The second round finds the rows of the first still there; without this the new tracks
        // would start at number 4.
        TheSession->EditRows([](PlaylistModel& rows, PlayState& play) { return rows.NewPlaylist(play); });
        MakePlaylist({"First", "Second", "Third"}, Long);
        MainPart<QToolButton>("SpeedButton5")->click();
        // Each step waits until the player reports that it plays, so the next click meets a
        // running track and not one that is still being started.
        ASSERT_TRUE(WaitForClock());
        MainPart<QToolButton>("SpeedButton9")->click();
        ASSERT_TRUE(WaitForClock());
        ConsolePart<QToolButton>("btnRW")->click();
        ASSERT_TRUE(WaitForClock());
        MainPart<QAction>("mnuplayFF")->trigger();
        // First, Next to Second, back to First, and forward to Second again. Third is reached by
        // no click, only by the end of Second, and that end must count once.
        ASSERT_TRUE(WaitFor("Playing... Third (Track 3)", 20000)) << NowPlaying().toStdString();
        ASSERT_TRUE(WaitForClock());
        EXPECT_EQ(Shown,
                  (std::vector<std::string>{"Playing... First (Track 1)", "Playing... Second (Track 2)",
                                            "Playing... First (Track 1)", "Playing... Second (Track 2)",
                                            "Playing... Third (Track 3)"}));
        EXPECT_EQ(ConsolePart<QComboBox>("cmbTrack")->currentIndex(), 2);
        TheSession->Stop();
        ASSERT_TRUE(WaitFor("Stopped"));
        // Closes the player, so that the next round starts a new one with the other value in its
        // environment.
        SendMessageA(PlayerWindow(), WM_CLOSE, 0, 0);
    }
}

TEST_F(PlaybackTest, AfterStopTheConsolesPlayReplaysTheTrackInTheSamePlayer) {
    Start();
    MakePlaylist({"Kept", "Other"}, Long);
    TheSession->PlayPlaylist();
    ASSERT_TRUE(WaitForClock());
    const uint32_t player = Channel->InstanceProcess();
    ConsolePart<QToolButton>("btnStop")->click();
    ASSERT_TRUE(WaitFor("Stopped"));
    // Stop ends the track but not the process; Play below must find the same one.
    EXPECT_EQ(Channel->InstanceProcess(), player);

    ConsolePart<QToolButton>("btnPlay")->click();
    // Replayed from the console, the track plays alone: the text has no track number and
    // PlayingPlaylist is false. The text is there as soon as click returns, so no wait is needed.
    EXPECT_EQ(NowPlaying(), "Playing... Kept");
    EXPECT_EQ(Channel->InstanceProcess(), player);
    EXPECT_FALSE(TheSession->Playback().Play().PlayingPlaylist);
    EXPECT_EQ(ConsolePart<TStatusBar>("StatusBar1")->PanelText(0), "Playlist Time: 00:00");
    EXPECT_TRUE(MainPart<QTimer>("Timer2")->isActive());

    ConsolePart<QToolButton>("btnPause")->click();
    EXPECT_EQ(NowPlaying(), "Paused... Kept");
    EXPECT_EQ(ConsolePart<TStatusBar>("StatusBar1")->PanelText(2), "Paused...");
    MainPart<QAction>("mnuTrayPlay")->trigger(); // the tray's Play resumes
    EXPECT_EQ(NowPlaying(), "Playing... Kept");
    TheSession->Stop();
    EXPECT_TRUE(WaitFor("Stopped"));
}

TEST_F(PlaybackTest, AKilledPlayerIsTakenAsTheEndOfItsTrack) {
    Start();
    // About six seconds a track, twice the 3 seconds allowed below. A change within that time
    // therefore comes from the kill and not from a track that ran out.
    MakePlaylist({"Killed", "Survivor"}, Long * 3);
    TheSession->PlayPlaylist();
    ASSERT_TRUE(WaitForClock());
    // SIGKILL gives the player no chance to report an end, so Tunaria has to notice by itself that
    // the process is gone.
    ASSERT_EQ(kill(pid_t(Channel->InstanceProcess()), SIGKILL), 0);
    EXPECT_TRUE(WaitFor("Playing... Survivor (Track 2)", 3000)) << NowPlaying().toStdString();
    ASSERT_TRUE(WaitForClock());
    ASSERT_EQ(kill(pid_t(Channel->InstanceProcess()), SIGKILL), 0);
    // The last track's player was killed too, so the playlist ends the same way as after a natural
    // end.
    EXPECT_TRUE(WaitFor("Finished playing.", 3000)) << NowPlaying().toStdString();
}

// The watch that notices a vanished player runs only while something plays or a Stop awaits its report:
// an idle Tunaria is not woken for it.
TEST_F(PlaybackTest, ThePlayerWatchRunsOnlyWhileThereIsSomethingToNotice) {
    Start();
    const auto* watch = MainPart<QTimer>("PlayerWatch");
    EXPECT_FALSE(watch->isActive()) << "idle after start-up";
    MakePlaylist({"Watched", "Last"}, Long * 3);
    TheSession->PlayPlaylist();
    // On at once, before the player's first report, so a player that dies while starting would be
    // noticed as well.
    EXPECT_TRUE(watch->isActive());
    EXPECT_EQ(watch->interval(), 500);
    ASSERT_TRUE(WaitForClock());
    TheSession->Stop();
    ASSERT_TRUE(WaitFor("Stopped"));
    // After Stop the watch stays on until the player's report is in, so its end is awaited and not
    // expected at once.
    EXPECT_TRUE(WaitUntil([&] { return !watch->isActive(); })) << "the Stop's report came";

    TheSession->PlayPlaylist();
    EXPECT_TRUE(watch->isActive()) << "again on play";
    ASSERT_TRUE(WaitForClock());
    ASSERT_EQ(kill(pid_t(Channel->InstanceProcess()), SIGKILL), 0);
    EXPECT_TRUE(WaitFor("Playing... Last (Track 2)", 3000)) << "noticed by the watch";
    ASSERT_TRUE(WaitForClock());
    ASSERT_EQ(kill(pid_t(Channel->InstanceProcess()), SIGKILL), 0);
    EXPECT_TRUE(WaitFor("Finished playing.", 3000));
    // Here no wait is needed: when the end of the list is shown, the watch is already off.
    EXPECT_FALSE(watch->isActive()) << "nothing left to notice";
}

TEST_F(PlaybackTest, ThirtyTracksPlayThroughLeavingOnePlayerAndNoDescriptors) {
    Start();
    std::vector<std::string> names;
    for (int i = 1; i <= 30; ++i)
        names.push_back("Song " + std::to_string(i));
    MakePlaylist(names, Short);

    TheSession->PlayPlaylist();
    ASSERT_TRUE(WaitForClock()); // the first player runs and reports
    // Taken while the first player runs, so what one player needs is already counted. What is
    // compared at the end is only growth over the other 29 tracks.
    const int descriptors = OpenDescriptors();
    ASSERT_TRUE(WaitFor("Finished playing.", 90000)) << NowPlaying().toStdString();
    // Thirty tracks and the final "Finished playing."
    ASSERT_EQ(Shown.size(), 31u);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(Shown[size_t(i)],
                  "Playing... Song " + std::to_string(i + 1) + " (Track " + std::to_string(i + 1) + ")");
    EXPECT_TRUE(WaitUntil([] { return PlayerProcesses() == 1; })) << PlayerProcesses();
    // Descriptors may take a moment to be closed, and fewer than before is fine too.
    EXPECT_TRUE(WaitUntil([&] { return OpenDescriptors() <= descriptors; })) << OpenDescriptors();
}

TEST_F(PlaybackTest, TheFileBoxPlaysAFileByDoubleClickButtonAndMenu) {
    Start([](TSettingsStore& s) { s.WriteFlag("DoubleClick", true); });
    WriteSilentMp3(Music("picked.mp3"), Long); // untagged: shown by its file name
    MainPart<TDirectoryListBox>("DirectoryListBox1")->SetDirectory(MusicFolder().string());
    MainPart<TFileListBox>("FileListBox1")->setCurrentRow(0);
    ASSERT_EQ(MainPart<TFileListBox>("FileListBox1")->FileName(), Music("picked.mp3"));

    // The signal is emitted directly, so the test does not depend on where the item is drawn.
    emit MainPart<TFileListBox>("FileListBox1")
        ->itemDoubleClicked(MainPart<TFileListBox>("FileListBox1")->item(0));
    EXPECT_EQ(NowPlaying(), "Playing... picked.mp3");
    EXPECT_EQ(ConsolePart<QLabel>("lblSongName")->text(), "picked.mp3");
    EXPECT_EQ(ConsolePart<QLabel>("lblArtist")->text(), "");
    EXPECT_EQ(TheSession->Playlist().RowCount(), 0); // played, not added
    // A file played on its own has no neighbours, so Previous and Next are off in both windows
    // while SpeedButton7 stays on.
    for (QToolButton* b : {MainPart<QToolButton>("SpeedButton8"), MainPart<QToolButton>("SpeedButton9"),
                           ConsolePart<QToolButton>("btnRW"), ConsolePart<QToolButton>("btnFF")})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(MainPart<QToolButton>("SpeedButton7")->isEnabled());

    Shown.clear();
    MainPart<QToolButton>("SpeedButton11")->click();
    MainPart<QAction>("mnuPlay")->trigger();
    // One text from the button and one from the menu. The round brackets make this two copies of
    // the text.
    EXPECT_EQ(Shown, (std::vector<std::string>(2, "Playing... picked.mp3")));
    ASSERT_TRUE(WaitForClock());
    TheSession->Stop();
    EXPECT_TRUE(WaitFor("Stopped"));
}

TEST_F(PlaybackTest, ADoubleClickedRowPlaysTheRowOrThePlaylistAsSet) {
    for (const bool wholeList : {false, true}) {
        Start([&](TSettingsStore& s) { s.WriteFlag("ListDoubleClick", wholeList); });
        // Filled in the first round only; the second round plays the same two rows.
        if (TheSession->Playlist().RowCount() == 0)
            MakePlaylist({"Row one", "Row two"}, Long);
        const QModelIndex second = MainPart<QTreeView>("ListView1")->model()->index(1, 0);
        MainPart<QTreeView>("ListView1")->setCurrentIndex(second);
        emit MainPart<QTreeView>("ListView1")->doubleClicked(second);
        // The second row is clicked both times. With the option off it plays alone; with it on the
        // playlist starts from its first row, not from the clicked one.
        EXPECT_EQ(NowPlaying(), wholeList ? "Playing... Row one (Track 1)" : "Playing... Row two");
        ASSERT_TRUE(WaitForClock());
        TheSession->Stop();
        EXPECT_TRUE(WaitFor("Stopped"));
        SendMessageA(PlayerWindow(), WM_CLOSE, 0, 0);
    }
}

TEST_F(PlaybackTest, TheConsoleWhilePlayingIsRenderedForReview) {
    // At normal speed, so that the display passes through "0:02" slowly enough to be caught.
    const PlayerEnvironment realPace("TUNARIA_WINPLAY3_SPEED", "1");
    Start();
    MakePlaylist({"Morning Light", "Evening"}, 160); // about four seconds
    TheSession->PlayPlaylist();
    ASSERT_TRUE(WaitUntil([] { return ConsolePart<QLabel>("lblTime")->text() == "0:02"; }));
    // Two of the track's four seconds fill half the bar. Multiplying before dividing keeps the
    // whole-number result as close as it can be: a width of 201 gives 402 / 4 = 100.
    EXPECT_EQ(ConsolePart<QFrame>("shpStatus")->width(), 2 * ConsolePart<QFrame>("Shape1")->width() / 4);
    EXPECT_EQ(ConsolePart<QLabel>("lblSongName")->text(), "Morning Light");
    EXPECT_EQ(ConsolePart<QLabel>("lblBitrate")->text(), "128 kBps");
    EXPECT_EQ(ConsolePart<TStatusBar>("StatusBar1")->PanelText(1), "Track Time: 0:04");
    EXPECT_EQ(ConsolePart<QComboBox>("cmbTrack")->currentText(), "01 - Morning Light");
    RenderForReview(*Console, "console-playing.png");
    TheSession->Stop();
    EXPECT_TRUE(WaitFor("Stopped"));
}

TEST_F(PlaybackTest, VolumeBarsMoveTogetherAndSetBothChannels) {
    // Each slider takes its turn at leading, as the link between them must work both ways.
    for (auto [bar, other] :
         {std::pair{MainPart<QSlider>("VolumeTrackBar1"), ConsolePart<QSlider>("TrackBar1")},
          std::pair{ConsolePart<QSlider>("TrackBar1"), MainPart<QSlider>("VolumeTrackBar1")}}) {
        for (const int position : {16, 32, 0}) {
            bar->setValue(position);
            EXPECT_EQ(other->value(), position);
            // Starts at 1, so that a result of 0 for the last position must really have been read.
            DWORD volume = 1;
            ASSERT_EQ(waveOutGetVolume(nullptr, &volume), MMSYSERR_NOERROR);
            // The volume holds one channel in each 16-bit half. Position 16 gives 16 * 2047 =
            // 32752 in both, and the highest, 32, gives 65504, which still fits in 16 bits.
            EXPECT_EQ(volume, DWORD(position * 2047) | DWORD(position * 2047) << 16);
        }
    }
}

TEST_F(PlaybackTest, ShowWinPlay3TogglesThePlayersWindow) {
    Start();
    ASSERT_FALSE(IsWindowVisible(PlayerWindow()));
    MainPart<QAction>("HideShowWinPlay31")->trigger();
    EXPECT_TRUE(MainPart<QAction>("HideShowWinPlay31")->isChecked());
    // Showing is awaited, while hiding below is expected to have happened by the time trigger
    // returns.
    EXPECT_TRUE(WaitUntil([] { return IsWindowVisible(PlayerWindow()) != FALSE; }));
    MainPart<QAction>("HideShowWinPlay31")->trigger();
    EXPECT_FALSE(MainPart<QAction>("HideShowWinPlay31")->isChecked());
    EXPECT_FALSE(IsWindowVisible(PlayerWindow()));
}

// The icon shown in the tray, if any (a removed one may wait for its deletion a while).
QSystemTrayIcon* TrayIcon() {
    // Looks at visibility and not mere existence, so an icon awaiting deletion does not count as
    // shown.
    for (QSystemTrayIcon* icon : qApp->findChildren<QSystemTrayIcon*>("TrayIcon"))
        if (icon->isVisible())
            return icon;
    return nullptr;
}

TEST_F(PlaybackTest, MinimisingGoesToTheTrayAndTheIconBringsTheWindowsBack) {
    // The offscreen platform need not have a tray, so one is declared present before start-up.
    platform::qt::OverrideTrayAvailable(1);
    Start();
    MakePlaylist({"Tipped", "Next"}, Long * 3);
    MainForm->show();
    MainPart<QToolButton>("SpeedButton5")->click();
    TheSession->Next(); // track 2 plays
    MainForm->showMinimized();
    // The window is hidden from the event loop after showMinimized returns, so this has to be
    // awaited.
    ASSERT_TRUE(WaitUntil([] { return !MainForm->isVisible(); }));
    ASSERT_NE(TrayIcon(), nullptr);
    EXPECT_EQ(TrayIcon()->toolTip(), "Tunaria - Playing... Next (Track 2)");
    EXPECT_FALSE(Console->isVisible());
    TheSession->Pause(); // the tip follows
    EXPECT_EQ(TrayIcon()->toolTip(), "Tunaria - Paused... Next (Track 2)");

    // Posted messages are handled in order. Once the menu of the right click is up, the left click
    // before it has been handled too, and the window must still be hidden.
    PostMessageA(MainForm->Handle(), WM_TRAYICON, 0, WM_LBUTTONDOWN); // a single click: nothing
    PostMessageA(MainForm->Handle(), WM_TRAYICON, 0, WM_RBUTTONDOWN);
    EXPECT_TRUE(WaitUntil([] { return MainPart<QMenu>("TrayPopup1")->isVisible(); }));
    MainPart<QMenu>("TrayPopup1")->hide();
    EXPECT_FALSE(MainForm->isVisible());

    MainPart<QAction>("mnuConsole")->trigger(); // "Show Console"
    EXPECT_TRUE(Console->isVisible());
    EXPECT_FALSE(MainForm->isVisible());
    EXPECT_TRUE(WaitUntil([] { return TrayIcon() == nullptr; }));
    ConsolePart<QToolButton>("BitBtn1")
        ->click(); // and back to the main window, shown as it was before minimising
    EXPECT_TRUE(MainForm->isVisible());
    EXPECT_FALSE(MainForm->isMinimized());

    MainForm->showMinimized();
    ASSERT_TRUE(WaitUntil([] { return TrayIcon() != nullptr && !MainForm->isVisible(); }));
    // A double click brings back the main window alone: the console stays hidden and the icon
    // goes.
    PostMessageA(MainForm->Handle(), WM_TRAYICON, 0, WM_LBUTTONDBLCLK);
    EXPECT_TRUE(WaitUntil([] { return MainForm->isVisible() && !MainForm->isMinimized(); }));
    EXPECT_FALSE(Console->isVisible());
    EXPECT_TRUE(WaitUntil([] { return TrayIcon() == nullptr; }));
    TheSession->Stop();
}

TEST_F(PlaybackTest, ClosingTheConsoleRemembersItsPlaceAndGoesToTheTray) {
    platform::qt::OverrideTrayAvailable(1);
    Start();
    Console->move(30, 40);
    Console->resize(420, Console->height());
    Console->show();
    Console->close();
    // Opened after the close, to read what closing the console has written.
    Registry r;
    EXPECT_EQ(r.Store.ReadInt("ConsoleX"), 30);
    EXPECT_EQ(r.Store.ReadInt("ConsoleY"), 40);
    EXPECT_EQ(r.Store.ReadInt("ConsoleW"), 420);
    ASSERT_NE(TrayIcon(), nullptr);
    EXPECT_EQ(TrayIcon()->toolTip(), "Tunaria - Stopped");
    EXPECT_FALSE(MainForm->isVisible());
    EXPECT_FALSE(Console->isVisible());
}

TEST_F(PlaybackTest, WithoutATrayNothingLeavesTunariaWithoutAWindow) {
    platform::qt::OverrideTrayAvailable(0);
    Start();
    MainForm->show();
    MainForm->showMinimized();
    // Gives the window time to hide, as it would with a tray, before it is checked to be still
    // there.
    QApplication::processEvents();
    EXPECT_TRUE(MainForm->isVisible()); // minimised the usual way
    EXPECT_TRUE(MainForm->isMinimized());
    EXPECT_EQ(TrayIcon(), nullptr);

    MainForm->ShowConsole(); // the console instead of the main window, then closed
    EXPECT_FALSE(MainForm->isVisible());
    Console->close();
    EXPECT_FALSE(Console->isVisible());
    // With the console closed and no tray icon, no window would be left, so the main window comes
    // back by itself.
    EXPECT_TRUE(WaitUntil([] { return MainForm->isVisible() && !MainForm->isMinimized(); }));
}

// Seeking moves the real player and what the windows show; a pause stays a pause.
TEST_F(PlaybackTest, TheConsolesBarAndLeftAndRightSeekInThePlayingTrack) {
    Start();
    MakePlaylist({"Long"}, Long * 3); // about five minutes, six seconds at the tests' pace
    TheSession->PlayPlaylist();
    ASSERT_TRUE(WaitForClock());
    // Paused first, so that the position moves only through the seeks tested here.
    TheSession->Pause();
    ASSERT_TRUE(TheSession->Playback().CanSeek());
    const int64_t length = int64_t(TheSession->Playback().TrackSeconds()) * 1000;
    // More than a minute, so half the track plus or minus five seconds stays well inside it.
    ASSERT_GT(length, 60'000);
    // Asks the player where it is, within 100 ms either way, and not what the windows show.
    auto heardNear = [](int64_t ms) {
        return WaitUntil([ms] { return std::abs(Channel->PositionMs() - ms) <= 100; });
    };

    const int width = ConsolePart<QFrame>("Shape1")->width();
    QTest::mouseClick(ConsolePart<QFrame>("Shape1"), Qt::LeftButton, {}, QPoint(width / 2, 3));
    // Uses the same whole-number half as the click. With a width of 201 the click is at 100, so
    // the place is 100 / 201 of the length and not exactly half.
    const int64_t half = int64_t(double(width / 2) / double(width) * double(length));
    EXPECT_TRUE(heardNear(half)) << Channel->PositionMs() << " for " << half;
    EXPECT_EQ(ConsolePart<QLabel>("lblTime")->text().toStdString(), MinutesSeconds(half / 1000));
    EXPECT_NEAR(ConsolePart<QFrame>("shpStatus")->width(), width / 2, 1);
    EXPECT_TRUE(TheSession->Playback().Paused());
    EXPECT_EQ(MainPart<TStatusBar>("StatusBar1")->PanelText(3).left(10), "Paused... ");

    MainForm->show();
    MainForm->activateWindow();
    MainPart<QTreeView>("ListView1")->setFocus();
    // Key presses go to the focused widget, and focus arrives through the event loop.
    ASSERT_TRUE(WaitUntil([] { return MainPart<QTreeView>("ListView1")->hasFocus(); }));
    QTest::keyClick(MainPart<QTreeView>("ListView1"), Qt::Key_Right);
    // Right moves five seconds on from the place clicked.
    EXPECT_TRUE(heardNear(half + 5000)) << Channel->PositionMs();
    Console->show();
    Console->activateWindow();
    ASSERT_TRUE(WaitUntil([] { return QApplication::activeWindow() == Console; }));
    QTest::keyClick(Console, Qt::Key_Left);
    QTest::keyClick(Console, Qt::Key_Left);
    // Two steps back from half + 5000 lead to half - 5000.
    EXPECT_TRUE(heardNear(half - 5000)) << Channel->PositionMs();
    EXPECT_EQ(ConsolePart<QLabel>("lblTime")->text().toStdString(), MinutesSeconds((half - 5000) / 1000));
    EXPECT_TRUE(TheSession->Playback().Paused());

    // Pause works both ways: called while paused, it resumes.
    TheSession->Pause(); // resumed, the time goes on from there
    // The pause was at half - 5000, so this waits until at least a second of music has gone by, a
    // brief moment at the fast pace.
    EXPECT_TRUE(WaitUntil([&] { return Channel->PositionMs() > half - 4000; }));
    TheSession->Stop();
    EXPECT_TRUE(WaitFor("Stopped"));
}

} // namespace
