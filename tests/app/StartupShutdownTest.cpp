// Start-up against the settings of a first and of a later run, shutdown's writes, one instance only.
#include "FormsFixture.h"

#include "app/Preferences.h"
#include "app/Startup.h"
#include "app/StatusBar.h"
#include "filepane/FileBoxes.h"
#include "mp3info/TextHelpers.h"
#include "player/PlayerContract.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

namespace {

// Last resort of the file pane's starting folder, used as the expected value when neither a music
// folder nor a home exists. The path goes through the local 8-bit encoding because the pane
// reports its directory as a byte string.
std::string ProgramFolder() {
    return FolderOfPath(QCoreApplication::applicationFilePath().toLocal8Bit());
}

// Answers the options dialog when handed to OnNextModal. The ASSERT needs a function returning
// void and leaves only this function: on another kind of modal nothing is clicked, the failure is
// recorded and the caller goes on.
void PressOk(QWidget* modal) {
    auto* options = qobject_cast<TPreferences*>(modal);
    ASSERT_NE(options, nullptr);
    PartOf<QPushButton>(options, "butOK")->click();
}

// The user's music folder of a test: made, and named in user-dirs.dirs of the test's configuration folder.
std::string MakeUserMusic(const std::filesystem::path& folder) {
    const std::filesystem::path music = folder / "Music";
    std::filesystem::create_directories(music);
    std::filesystem::create_directories(folder / "config");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a start-up can read it.
    std::ofstream(folder / "config" / "user-dirs.dirs") << "XDG_MUSIC_DIR=\"" << music.string() << "\"\n";
    return music.string();
}

// HOME and XDG_MUSIC_DIR as a test sets them, put back afterwards.
class HomeForTest {
public:
    explicit HomeForTest(const std::string& home) {
        // Only variables that are set get saved, and their text is copied into strings, because
        // the pointer from getenv may no longer hold the old value once setenv has run.
        for (const char* name : {"HOME", "XDG_MUSIC_DIR"})
            if (const char* value = std::getenv(name))
                saved_.emplace_back(name, value);
        setenv("HOME", home.c_str(), 1);
        // A music folder inherited from the environment of the test run must not take part in the
        // choice, so only HOME and user-dirs.dirs decide.
        unsetenv("XDG_MUSIC_DIR");
    }
    ~HomeForTest() {
        // Cleared before the loop, since a variable that was unset at construction has no entry in
        // saved_ and nothing else would remove it.
        unsetenv("XDG_MUSIC_DIR");
        for (const auto& [name, value] : saved_)
            setenv(name.c_str(), value.c_str(), 1);
    }

private:
    std::vector<std::pair<std::string, std::string>> saved_;
};

} // namespace

// A first run is simply a store with nothing in it, so no settings are written here. The modal
// handler must be in place before RunStartup, because the options dialog opens and is answered
// inside that call.
TEST_F(FormsTest, FirstRunAsksForOptionsStoresTheDesignValuesAndStartsThePlayerHidden) {
    const std::string music = MakeUserMusic(MusicFolder());
    OnNextModal(PressOk);
    RunStartup(*MainForm, *Console);

    // The streamed text is evaluated only when the expectation fails, so front() is never called
    // on an empty list.
    EXPECT_TRUE(Dialogs.Messages.empty()) << Dialogs.Messages.front().Text;
    Registry r;
    EXPECT_EQ(r.Store.ReadInt("Left"), 13);
    EXPECT_EQ(r.Store.ReadInt("Top"), 55);
    EXPECT_EQ(r.Store.ReadInt("ConsoleX"), Console->x());
    EXPECT_EQ(r.Store.ReadInt("ConsoleY"), Console->y());
    EXPECT_FALSE(r.Store.ReadFlag("Repeat"));
    EXPECT_EQ(r.Store.ReadText("WinPlay3"), "");
    // Read as numbers rather than flags: ReadFlag takes any number but 0 as true, while this pins
    // the stored value to exactly 1.
    for (const char* flag :
         {"RememberPlaylist", "ShowConsole", "CloseWinplay", "EnableAlarms", "ConfirmDelete"})
        EXPECT_EQ(r.Store.ReadInt(flag), 1) << flag;
    EXPECT_EQ(r.Store.ReadInt("DoubleClick"), 0);
    EXPECT_EQ(r.Store.ReadInt("ListDoubleClick"), 0);
    // A first start leaves the console width and the column widths unstored. Column widths are
    // written at shutdown, as ShutdownWritesTheRememberedSettingsAndClosesThePlayer checks.
    EXPECT_FALSE(r.Store.HasValue("ConsoleW"));
    EXPECT_FALSE(r.Store.HasValue("ListCol1"));
    EXPECT_TRUE(r.Store.HasKey("Alarms"));

    // The window has to stand where the store says, so the 13 and 55 read above are checked again
    // on the form itself.
    EXPECT_EQ(MainForm->pos(), QPoint(13, 55));
    EXPECT_FALSE(TheSession->Playback().RepeatPlay());
    EXPECT_EQ(MainPart<TDirectoryListBox>("DirectoryListBox1")->Directory(), music);
    // The bundled player runs hidden and stopped, its five controls known, the hook on its thread.
    ASSERT_NE(PlayerWindow(), nullptr);
    for (const int id : WinPlayItemIds)
        EXPECT_NE(GetDlgItem(PlayerWindow(), id), nullptr) << id;
    EXPECT_FALSE(IsWindowVisible(PlayerWindow()));
    EXPECT_NE(GetModuleHandleA("tunhook.dll"), nullptr);
    EXPECT_TRUE(Channel->InstanceReports());
    EXPECT_TRUE(TheSession->Alarms().AlarmsEnabled());
    EXPECT_TRUE(MainPart<QTimer>("Timer3")->isActive());
}

TEST_F(FormsTest, AFirstRunEndedInTheOptionsDialogIsAFirstRunAgain) {
    Registry().Store.WriteFlag("ShowConsole", true); // the key exists, the window's place does not
    // Set by the handler, because a start-up that opened no dialog would otherwise not be told
    // apart from one whose dialog was answered.
    bool asked = false;
    OnNextModal([&](QWidget* modal) {
        asked = true;
        PressOk(modal);
    });
    RunStartup(*MainForm, *Console);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(Dialogs.Messages.empty());
    EXPECT_EQ(Registry().Store.ReadInt("Left"), 13);
    EXPECT_NE(PlayerWindow(), nullptr);
}

// Cancel drops what was changed in the dialog but not the run's initial options: alarms were
// unticked, yet EnableAlarms is stored as true. The next start therefore finds a complete set of
// settings.
TEST_F(FormsTest, ACancelledFirstRunStillStoresTheInitialOptions) {
    OnNextModal([](QWidget* modal) {
        auto* options = qobject_cast<TPreferences*>(modal);
        ASSERT_NE(options, nullptr);
        PartOf<QCheckBox>(options, "chkAlarms")->setChecked(false); // changed, then cancelled: not stored
        PartOf<QPushButton>(options, "butCancel")->click();
    });
    RunStartup(*MainForm, *Console);
    Registry r;
    EXPECT_TRUE(r.Store.ReadFlag("EnableAlarms"));
    EXPECT_FALSE(r.Store.ReadFlag("DoubleClick"));
    // Checked by presence, because an empty player location is a valid stored value: the first-run
    // test reads back "" after OK.
    EXPECT_TRUE(r.Store.HasValue("WinPlay3"));
}

TEST_F(FormsTest, ALaterRunRestoresWhatWasStored) {
    const std::string music = MakeUserMusic(MusicFolder());
    const std::string song = Music("one.mp3");
    WriteSilentMp3(song, 40, Id3v1{.Song = "One"});
    const std::string list = Music("party.m3u");
    std::ofstream(list) << song << "\r\n";
    StoreLaterRun([&](TSettingsStore& s) {
        // This folder is never created, which sends the file pane to the user's music folder
        // instead.
        s.WriteText("Last Directory", (TestRoot() / "gone").string());
        s.WriteText("Last Playlist", list);
        s.WriteInt("Repeat", 2); // any number but 0 is true
        s.WriteFlag("EnableAlarms", false);
        s.WriteInt("ConsoleW", 400);
        s.WriteInt("ListCol1", 200);
        for (int c = 2; c <= 9; ++c)
            s.WriteInt("ListCol" + std::to_string(c), 40 + c);
        // Moves the store to the Alarms key, so the alarm texts that follow land there. Settings
        // values have to be written before this line.
        s.OpenPath("Alarms", true);
        s.WriteText("Alarm 1", "first");
        s.WriteText("Alarm 3", "third");
        s.WriteText("Alarm 9", "beyond the count");
    });

    RunStartup(*MainForm, *Console);
    // Reopening the playlist is a step of its own after RunStartup. The checks on rows, tab text
    // and playlist time below depend on it.
    RestorePlaylist(*MainForm);
    EXPECT_TRUE(Dialogs.Messages.empty());
    // None of the writes above sets a window position, so these values, like the console's 5 and
    // 6, are the ones StoreLaterRun puts in the store.
    EXPECT_EQ(MainForm->pos(), QPoint(100, 120));
    EXPECT_EQ(Console->pos(), QPoint(5, 6));
    EXPECT_EQ(Console->width(), 400);
    EXPECT_TRUE(MainPart<QToolButton>("btnRepeat")->isChecked());
    EXPECT_TRUE(TheSession->Playback().RepeatPlay());
    EXPECT_EQ(MainPart<TDirectoryListBox>("DirectoryListBox1")->Directory(),
              music); // the stored folder is gone
    EXPECT_EQ(MainPart<QTabWidget>("PageControl1")->tabText(0), "Current Playlist - party.m3u");
    EXPECT_EQ(TheSession->Playlist().RowCount(), 1);
    // Rows that come from reopening a file do not count as a change, so closing straight
    // afterwards would have nothing to save.
    EXPECT_FALSE(TheSession->Playlist().PlaylistModified());
    EXPECT_TRUE(MainPart<TStatusBar>("StatusBar1")->PanelText(2).startsWith(" Playlist Time: "));
    EXPECT_FALSE(MainPart<QTimer>("Timer3")->isActive());
    // "Alarm n" goes to entry n - 1. Alarm 2 was not stored and reads as an empty text without
    // shifting "third", and alarm 9 lies past the three entries and is dropped. The texts are
    // loaded even though alarms are switched off and the timer is idle.
    EXPECT_EQ(TheSession->Alarms().AlarmCount(), 3);
    EXPECT_EQ(TheSession->Alarms().AlarmEntries()[0], "first");
    EXPECT_EQ(TheSession->Alarms().AlarmEntries()[1], "");
    EXPECT_EQ(TheSession->Alarms().AlarmEntries()[2], "third");
    // The first column does not take its stored 200. The others do, with the stored number one
    // above the view's index: ListCol2 holds 42 and sets column 1, ListCol9 holds 49 and sets
    // column 8.
    EXPECT_EQ(MainPart<QTreeView>("ListView1")->columnWidth(0), 359);
    for (int c = 2; c <= 9; ++c)
        EXPECT_EQ(MainPart<QTreeView>("ListView1")->columnWidth(c - 1), 40 + c);
    // The store is back on the settings key.
    EXPECT_EQ(MainForm->Settings().ReadInt("Left"), 100);
}

TEST_F(FormsTest, WithoutAStoredFolderThatIsThereTheFilePaneStartsInTheUsersMusicElseHome) {
    // The order must match the array of expected folders built in the loop, because the
    // enumerator's number is used as the index into it.
    enum class Shown { Stored, Music, Home, Program };
    struct Case {
        const char* what;
        bool firstRun;
        const char* stored; // "Last Directory" of a later run: "here", "gone" or ""
        bool musicExists, homeExists;
        Shown shown;
    };
    const Case cases[] = {
        {"first run", true, "", true, true, Shown::Music},
        {"first run, music folder missing", true, "", false, true, Shown::Home},
        {"stored folder there", false, "here", true, true, Shown::Stored},
        {"stored folder gone", false, "gone", true, true, Shown::Music},
        {"none stored", false, "", true, true, Shown::Music},
        {"stored gone, music missing", false, "gone", false, true, Shown::Home},
        {"no music, no home", false, "gone", false, false, Shown::Program},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The counter gives each case a folder of its own, user1, user2 and so on, so folders
        // created for one case cannot make a missing folder exist in the next.
        const std::filesystem::path user = MusicFolder() / ("user" + std::to_string(++n));
        const std::filesystem::path home = user / "home", music = home / "Music", stored = user / "here";
        std::filesystem::create_directories(user / "config");
        // $HOME is written literally and is to be resolved when start-up reads the file, so the
        // music folder follows the HOME set for this case.
        std::ofstream(user / "config" / "user-dirs.dirs") << "XDG_MUSIC_DIR=\"$HOME/Music\"\n";
        if (c.homeExists)
            std::filesystem::create_directories(home);
        if (c.musicExists)
            std::filesystem::create_directories(music);
        // Only "here" is created. A case that stores "gone" names a folder that does not exist.
        std::filesystem::create_directories(stored);
        // Lives until the end of the iteration, so the case's HOME holds throughout start-up and
        // the old values are back before the next case.
        HomeForTest homeForTest(home.string());
        // Has to come before any settings are written. With a shared configuration folder the
        // second first-run case would find the settings left by the first one and would no longer
        // be a first run.
        setenv("XDG_CONFIG_HOME", (user / "config").c_str(), 1); // settings of this case's own
        if (c.firstRun) {
            OnNextModal(PressOk);
        } else {
            StoreLaterRun([&](TSettingsStore& s) {
                s.WriteText("Last Directory", *c.stored == '\0' ? std::string() : (user / c.stored).string());
            });
        }

        RunStartup(*MainForm, *Console);
        const std::string expected[] = {stored.string(), music.string(), home.string(), ProgramFolder()};
        EXPECT_EQ(MainPart<TDirectoryListBox>("DirectoryListBox1")->Directory(), expected[int(c.shown)])
            << c.what;
        // Ends this case's player before the next start-up, which would otherwise take over a
        // running player instead of starting one.
        SendMessageA(PlayerWindow(), WM_CLOSE, 0, 0);
    }
}

TEST_F(FormsTest, OnlyALowerCaseM3uEndingReopensThePlaylist) {
    const std::string song = Music("two.mp3");
    WriteSilentMp3(song, 40);
    // An M3U8 file reopens like an M3U file.
    const std::string utf8 = Music("party.m3u8");
    // The file has a byte order mark and a bare file name. The name is resolved against the
    // playlist's own folder, which is why the full path of the song is expected below.
    std::ofstream(utf8) << "\xEF\xBB\xBF#EXTM3U\r\ntwo.mp3\r\n";
    StoreLaterRun([&](TSettingsStore& s) { s.WriteText("Last Playlist", utf8); });
    RunStartup(*MainForm, *Console);
    RestorePlaylist(*MainForm);
    EXPECT_EQ(TheSession->Playlist().PlaylistPaths(), std::vector<std::string>{song});
    EXPECT_EQ(MainPart<QTabWidget>("PageControl1")->tabText(0), "Current Playlist - party.m3u8");
    // Empties the list, so the zero row counts in the loop cannot be spoiled by the playlist just
    // reopened.
    TheSession->Playlists().New();

    // The ending is compared with its case and at the very end of the name: upper case fails, and
    // so does "party.m3u8.txt". "missing.m3u" has a right ending but no file behind it.
    for (const char* name : {"PARTY.M3U", "party.pls", "missing.m3u", "PARTY.M3U8", "party.m3u8.txt"}) {
        const std::string list = Music(name);
        if (std::string(name) != "missing.m3u")
            std::ofstream(list) << song << "\r\n";
        StoreLaterRun([&](TSettingsStore& s) { s.WriteText("Last Playlist", list); });
        // ReadStoredStart still succeeds for these names, since the settings themselves are good.
        // It only leaves the playlist empty, so the early read and the later reopening reject the
        // same names.
        const std::optional<StoredStart> stored = ReadStoredStart();
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->Playlist, "") << name << ": nothing is read ahead";
        RunStartup(*MainForm, *Console);
        RestorePlaylist(*MainForm);
        EXPECT_EQ(TheSession->Playlist().RowCount(), 0) << name;
        EXPECT_EQ(MainPart<QTabWidget>("PageControl1")->tabText(0), "Current Playlist - Untitled");
    }
}

// The remembered playlist read ahead, from before Qt, in the codepage start-up will choose, shows as
// the one start-up reopens itself: rows, tab and status bar.
TEST_F(FormsTest, ThePlaylistReadAheadShowsAsTheOneReopenedAtItsStep) {
    const std::string list = Music("ahead.m3u");
    // The song title is four bytes above 0x7F, so its reading depends on the codepage in force: as
    // Windows-1251 each byte becomes two bytes of UTF-8. The last entry is never written to disk,
    // yet it still counts as one of the three rows expected below.
    std::ofstream(list) << WriteSilentMp3(Music("kino.mp3"), 40, Id3v1{.Song = "\xCA\xE8\xED\xEE"}) << "\n"
                        << WriteSilentMp3(Music("plain.mp3"), 70) << "\n"
                        << Music("missing.mp3") << "\n";
    StoreLaterRun([&](TSettingsStore& s) {
        s.WriteText("Last Playlist", list);
        s.WriteText("TagCodepage", "WINDOWS-1251");
    });
    // Flattens what the user sees into one list, in a fixed order: tab text, cells row by row,
    // then status bar panels. One comparison then covers both ways of loading and shows the first
    // difference.
    const auto shown = [] {
        std::vector<std::string> texts{MainPart<QTabWidget>("PageControl1")->tabText(0).toStdString()};
        for (int row = 0; row < TheSession->Playlist().RowCount(); ++row)
            for (int column = 0; column < PlaylistColumnCount; ++column)
                texts.emplace_back(TheSession->Playlist().CellText(row, column));
        const TStatusBar* bar = MainPart<TStatusBar>("StatusBar1");
        for (int panel = 0; panel < bar->PanelCount(); ++panel)
            texts.push_back(bar->PanelText(panel).toStdString());
        return texts;
    };

    // Starts from the wrong codepage on purpose. The switch to Cyrillic checked below can then
    // only come from BeginEarlyPlaylist acting on the stored settings.
    SetTagCodepage(TagCodepage::Western);
    const std::optional<StoredStart> stored = ReadStoredStart();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Playlist, list);
    EarlyPlaylist early = BeginEarlyPlaylist(*stored);
    ASSERT_TRUE(early.Load);
    EXPECT_EQ(CurrentTagCodepage(), TagCodepage::Cyrillic); // from before the first read
    // Loader and load are both moved into the form, so early must not be used after this. It has
    // to happen before RestorePlaylist, which takes the rows from the adopted load.
    MainForm->AdoptEarlyLoad(std::move(early.Loader), std::move(early.Load));
    RunStartup(*MainForm, *Console);
    // Start-up itself must leave the list alone even though a load has been adopted. The rows
    // appear only with RestorePlaylist.
    EXPECT_TRUE(TheSession->Playlist().Unchanged());
    RestorePlaylist(*MainForm);
    const std::vector<std::string> ahead = shown();
    ASSERT_EQ(TheSession->Playlist().RowCount(), 3);
    EXPECT_EQ(TheSession->Playlist().CellText(0, 0),
              "01 - \xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE"); // Cyrillic's reading

    // The adopted load was used up by the first restore. After emptying the list, the second
    // restore has to read the file itself and gives the other side of the comparison.
    TheSession->Playlists().New();
    RestorePlaylist(*MainForm); // nothing read ahead now: the usual load
    EXPECT_EQ(shown(), ahead);
    EXPECT_TRUE(Dialogs.Messages.empty());
}

TEST_F(FormsTest, ARunningPlayerIsNotStartedAgainButHiddenAndStopped) {
    StoreLaterRun();
    const std::string song = Music("long.mp3");
    WriteSilentMp3(song, 2000);
    const std::string player =
        QDir(QCoreApplication::applicationDirPath()).filePath("winplay3").toStdString();
    // ShellExecute reports success as a value above 32, not as a real handle, hence the cast to a
    // number.
    ASSERT_GT(reinterpret_cast<intptr_t>(
                  ShellExecuteA(nullptr, "open", player.c_str(), song.c_str(), nullptr, SW_SHOW)),
              32);
    HWND running = nullptr;
    // The player is a separate process whose window appears some time after the launch, so it is
    // polled for. The assignment inside the condition keeps the handle for the checks below.
    ASSERT_TRUE(WaitUntil([&] { return (running = FindWindowA(WinPlayClass, WinPlayTitle)) != nullptr; }));

    RunStartup(*MainForm, *Console);
    EXPECT_FALSE(IsWindowVisible(running));
    // The channel drives the running player, not another one it started.
    EXPECT_TRUE(Channel->ToggleVisible());
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(running) != FALSE; }));
}

// The entry point starts the player ahead of start-up with the location a later run stores; a first
// run (whose options dialog asks for it) and settings that cannot be read start nothing ahead.
TEST_F(FormsTest, ThePlayerIsStartedAheadOnlyFromTheSettingsOfALaterRun) {
    // Location separates two kinds of nothing: no value means that no player is started ahead,
    // while an empty string means a later run with no location of its own, which does start one.
    const struct {
        const char* Name;
        std::function<void(const std::filesystem::path& config)> Write;
        std::optional<std::string> Location;
    } cases[] = {
        {"no settings", [](const auto&) {}, std::nullopt},
        {"first run cut short", [](const auto&) { Registry().Store.WriteFlag("ShowConsole", true); },
         std::nullopt},
        {"later run",
         [](const auto&) { StoreLaterRun([](TSettingsStore& s) { s.WriteText("WinPlay3", "/opt/wp3"); }); },
         "/opt/wp3"},
        {"later run, the player beside us", [](const auto&) { StoreLaterRun(); }, ""},
        {"damaged file",
         [](const auto& config) {
             // Must come first: it creates the file that the next statement appends to. The added
             // line has no closing quote, and that one line makes all the settings count as
             // unreadable, including the good ones before it.
             StoreLaterRun();
             std::ofstream(config / "tunaria" / "user.reg", std::ios::app)
                 << "\"Last Directory\"=\"/home/ann\n";
         },
         std::nullopt},
    };
    for (const auto& c : cases) {
        const std::filesystem::path config = MusicFolder() / c.Name;
        // Each case gets its own configuration folder, named after the case. For "no settings"
        // nothing is ever written there.
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        c.Write(config);
        const std::optional<StoredStart> stored = ReadStoredStart();
        // Maps a missing result to no value and any other result to its location, so both sides
        // compare as optionals.
        EXPECT_EQ(stored ? std::optional(stored->PlayerLocation) : std::nullopt, c.Location) << c.Name;
    }
}

// The player started ahead is the one start-up waits for and hooks: it is started once, not again.
TEST_F(FormsTest, APlayerStartedAheadIsWaitedForAndHookedNotStartedAgain) {
    const std::string starts = Music("starts.txt");
    const std::string script = Music("winplay3-counting");
    // The wrapper adds one line to the file per launch, then exec replaces the shell with the real
    // player, passing its arguments on. The number of lines is thus the number of starts.
    std::ofstream(script) << "#!/bin/sh\necho started >> '" << starts << "'\nexec '"
                          << QDir(QCoreApplication::applicationDirPath()).filePath("winplay3").toStdString()
                          << "' \"$@\"\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    StoreLaterRun([&](TSettingsStore& s) { s.WriteText("WinPlay3", script); });

    const std::optional<StoredStart> stored = ReadStoredStart();
    ASSERT_TRUE(stored);
    // Must come before RunStartup, which is expected to pick up the connection already under way
    // rather than launch a player itself.
    Channel->BeginConnect(stored->PlayerLocation);
    RunStartup(*MainForm, *Console);
    EXPECT_TRUE(Dialogs.Messages.empty());
    ASSERT_NE(PlayerWindow(), nullptr);
    EXPECT_TRUE(Channel->InstanceReports());
    EXPECT_FALSE(IsWindowVisible(PlayerWindow()));
    std::ifstream lines(starts);
    std::string text((std::istreambuf_iterator<char>(lines)), std::istreambuf_iterator<char>());
    // A second launch would have left "started" twice, so the whole text is compared, not just its
    // beginning.
    EXPECT_EQ(text, "started\n");
}

TEST_F(FormsTest, APlayerThatNeverComesUpIsReportedAndStartUpGoesOn) {
    const std::string music = MakeUserMusic(MusicFolder());
    StoreLaterRun([](TSettingsStore& s) { s.WriteText("WinPlay3", "/nonexistent/winplay3"); });
    // Shortens the wait for a window that will never appear. It has to be set before RunStartup,
    // which does the waiting.
    Channel->StartTimeoutMs = 300;
    RunStartup(*MainForm, *Console);
    // Exactly one message: the failure is reported once, and the later steps that need a player
    // add no complaint of their own.
    ASSERT_EQ(Dialogs.Messages.size(), 1u);
    EXPECT_NE(Dialogs.Messages[0].Text.find("did not start"), std::string::npos);
    EXPECT_EQ(PlayerWindow(), nullptr);
    EXPECT_FALSE(Channel->InstanceReports()); // nothing to hook
    EXPECT_EQ(MainPart<TDirectoryListBox>("DirectoryListBox1")->Directory(),
              music); // the rest of start-up ran
}

TEST_F(FormsTest, VolumeBarsFollowTheLeftChannel) {
    // The low word of the volume is the left channel, the high word the right. In the first case
    // the right channel is 0 and the bar still stands at 32, so the channels are not averaged. The
    // last case sets the right one to 0x1234 and changes nothing. A small volume such as 2037 ends
    // at 0.
    const std::pair<DWORD, int> cases[] = {
        {0xFFFF, 32}, {0x7FFF, 16}, {2037, 0}, {0x0000FFFF | 0x12340000, 32}};
    for (const auto& [volume, position] : cases) {
        StoreLaterRun();
        // The volume has to be set before start-up, which is when both bars take their position
        // from it.
        ASSERT_EQ(waveOutSetVolume(nullptr, volume), MMSYSERR_NOERROR);
        RunStartup(*MainForm, *Console);
        EXPECT_EQ(MainPart<QSlider>("VolumeTrackBar1")->value(), position) << volume;
        EXPECT_EQ(ConsolePart<QSlider>("TrackBar1")->value(), position) << volume;
        SendMessageA(PlayerWindow(), WM_CLOSE, 0, 0);
    }
}

TEST_F(FormsTest, ShutdownWritesTheRememberedSettingsAndClosesThePlayer) {
    StoreLaterRun();
    RunStartup(*MainForm, *Console);
    const HWND player = PlayerWindow();
    ASSERT_NE(player, nullptr);
    MainForm->move(40, 50);
    // The view counts columns from 0 and the store from 1, so column 2 is expected back as
    // ListCol3.
    MainPart<QTreeView>("ListView1")->setColumnWidth(2, 77);
    MainPart<QToolButton>("btnRepeat")->click();
    MainPart<TDirectoryListBox>("DirectoryListBox1")->SetDirectory(TestRoot().string());

    MainForm->CleanupForm();
    // The store is opened only after CleanupForm, so the values read are those that shutdown
    // wrote.
    Registry r;
    EXPECT_EQ(r.Store.ReadInt("Left"), 40);
    EXPECT_EQ(r.Store.ReadInt("Top"), 50);
    EXPECT_EQ(r.Store.ReadInt("ListCol3"), 77);
    EXPECT_TRUE(r.Store.ReadFlag("Repeat"));
    EXPECT_EQ(r.Store.ReadText("Last Directory"), TestRoot().string());
    EXPECT_EQ(r.Store.ReadText("Last Playlist"), ""); // untitled
    EXPECT_FALSE(Channel->InstanceReports());
    // The player closes in its own process and may take a moment, so its window is polled for
    // rather than checked once.
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(player); })); // CloseWinplay is set
}

TEST_F(FormsTest, LastPlaylistIsStoredOnlyWhenRemembered) {
    const std::string song = Music("song.mp3");
    WriteSilentMp3(song, 40);
    const std::string list = Music("kept.m3u");
    std::ofstream(list) << song << "\r\n";
    for (const bool remember : {true, false}) {
        // "Last Playlist" is reset in each round. Without that, the path stored while remembering
        // was on would still be there in the second round and hide whether shutdown wrote it.
        StoreLaterRun([&](TSettingsStore& s) {
            s.WriteFlag("RememberPlaylist", remember);
            s.WriteText("Last Playlist", "");
        });
        RunStartup(*MainForm, *Console);
        TheSession->Playlist().OpenPlaylist(list);
        MainForm->CleanupForm();
        EXPECT_EQ(Registry().Store.ReadText("Last Playlist"), remember ? list : "") << remember;
    }
}

TEST_F(FormsTest, WithoutCloseWinplayThePlayerIsShownAgainAndKeepsRunning) {
    StoreLaterRun([](TSettingsStore& s) {
        s.WriteFlag("CloseWinplay", false);
        s.WriteFlag("RememberPlaylist", false);
    });
    RunStartup(*MainForm, *Console);
    ASSERT_NE(PlayerWindow(), nullptr);
    MainForm->CleanupForm();
    // The window must still exist, and showing it again is polled for, since the player handles
    // that in its own process.
    EXPECT_TRUE(IsWindow(PlayerWindow()));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(PlayerWindow()) != FALSE; }));
}

TEST_F(FormsTest, CancellingTheSaveQuestionKeepsTheWindowOpenAndWritesNothing) {
    StoreLaterRun();
    RunStartup(*MainForm, *Console);
    const std::string song = Music("keep.mp3");
    WriteSilentMp3(song, 40);
    // Adding a file marks the list as modified, which is what makes closing ask whether to save.
    TheSession->Playlist().AddFiles({song});
    ASSERT_TRUE(TheSession->Playlist().PlaylistModified());
    std::ifstream before(RegFilePath());
    // The raw file is kept for a byte-by-byte comparison, which catches any write by a cancelled
    // close, not only changes to values someone thought to check.
    const std::string registryBefore((std::istreambuf_iterator<char>(before)), {});

    Dialogs.Answers = {idCancel};
    // The form has to be visible first, or the later check that it stayed open would prove
    // nothing. close() returns false when the window refuses to close.
    MainForm->show();
    EXPECT_FALSE(MainForm->close());
    ASSERT_EQ(Dialogs.Messages.size(), 1u);
    EXPECT_EQ(Dialogs.Messages[0].Text, "Do you want to save your changes?");
    EXPECT_EQ(Dialogs.Messages[0].Caption, "Save Changes?");
    EXPECT_TRUE(MainForm->isVisible());
    std::ifstream after(RegFilePath());
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), {}), registryBefore);
}

TEST_F(FormsTest, ASaveThatCannotBeWrittenKeepsTheWindowOpen) {
    StoreLaterRun();
    RunStartup(*MainForm, *Console);
    const std::string song = Music("song.mp3");
    WriteSilentMp3(song, 40);
    std::filesystem::create_directories(MusicFolder() / "lists");
    const std::string list = (MusicFolder() / "lists" / "mine.m3u").string();
    std::ofstream(list) << song << "\r\n";
    TheSession->Playlist().OpenPlaylist(list);
    // The list now differs from its file, so closing asks to save. Its folder may be removed only
    // after this, since opening the list still needed it.
    TheSession->Playlist().AddFiles({song});
    std::filesystem::remove_all(MusicFolder() / "lists"); // the playlist's folder is gone

    Dialogs.Answers = {idYes};
    MainForm->show();
    EXPECT_FALSE(MainForm->close());
    // The save question comes first and the error about the failed write second. The list stays
    // modified, so the changes are neither lost nor taken as saved.
    ASSERT_EQ(Dialogs.Messages.size(), 2u);
    EXPECT_EQ(Dialogs.Messages[1].Caption, "Error");
    EXPECT_TRUE(TheSession->Playlist().PlaylistModified());
    EXPECT_TRUE(MainForm->isVisible());
}

TEST_F(FormsTest, ASecondStartRaisesTheFirstAndCreatesNothing) {
    // This process plays the first instance: its console window is the marker.
    ASSERT_TRUE(SetForegroundWindow(Console->Handle()));
    QProcess second;
    second.start(QDir(QCoreApplication::applicationDirPath()).filePath("tunaria"), {});
    // A second instance that stayed open would run into this limit of ten seconds, so finishing in
    // time already shows that it gave way.
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    // The console was in front before the second start, so finding the main form there now means
    // that the second process raised it.
    EXPECT_EQ(GetForegroundWindow(), MainForm->Handle());
    EXPECT_EQ(FindWindowA("TConsole", "Tunaria Console"), Console->Handle());
}
