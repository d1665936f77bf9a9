// The main window: its components, the cores it composes (the playlist, the sequencer, the player port,
// the alarm scheduler, the command surfaces UserCommands and PlaylistUserCommands), and the handlers of
// its own commands. The handlers live beside it by subject (playlist commands in
// app/PlaylistCommands.cpp, the file pane in app/FilePaneCommands.cpp, player and tray in
// app/PlayerCommands.cpp, ...).
#pragma once

#include "alarms/AlarmScheduler.h"
#include "app/MprisBridge.h"
#include "app/PlaybackWindow.h"
#include "app/PlaylistUserCommands.h"
#include "app/SettingsStore.h"
#include "app/UserCommands.h"
#include "app/UserDialogs.h"
#include "clock/Clock.h"
#include "mp3info/TextEncoding.h"
#include "platform/Win32.h"
#include "player/PlaybackSequencer.h"
#include "player/PlayerContract.h"
#include "player/PlayerPort.h"
#include "playlist/EarlyLoad.h"
#include "playlist/PlaylistModel.h"
#include "playlist/TrackInfoLoader.h"

#include <QIcon>
#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QSlider;
class QTabWidget;
class QTimer;
class QToolButton;
class QTreeView;
class TConsole;
class TDirectoryListBox;
class TDriveComboBox;
class TFileListBox;
class TFindBar;
class TPlaylistItemModel;
class TStatusBar;
class MprisService;

// The tray icon's callback; the main window's other two private messages, WM_PLAYSTARTED and
// WM_PLAYFINISHED, come from tunhook (player/PlayerContract.h).
constexpr UINT WM_TRAYICON = WM_USER + 400; // 1424

// A second start hands its files to the running Tunaria in WM_COPYDATA batches (NUL-separated
// paths) tagged with one of these: the first batch plays what it opens, later ones only add.
constexpr ULONG_PTR OpenFilesAndPlay = 0x54554E31;
constexpr ULONG_PTR OpenMoreFiles = 0x54554E32;

// The layer's message record as the handlers receive it.
struct TMessage {
    UINT Msg;
    WPARAM WParam;
    LPARAM LParam;
    LRESULT Result;
};

class TMainForm : public QMainWindow, private PlaylistWindows {
    Q_OBJECT
public:
    // `player` is the player the program was started with (player/PlayerChannel.h for the stand-in).
    explicit TMainForm(PlayerPort& player, QWidget* parent = nullptr);
    ~TMainForm() override;

    // The layer window of class "TMainForm" that tunhook posts to.
    HWND Handle() const { return layerHandle_; }

    // Routes the private messages and WM_COPYDATA to their handlers, everything else to InheritedDispatch.
    void Dispatch(TMessage& message);
    virtual void PlayStarted(TMessage& message);
    virtual void PlayFinished(TMessage& message);
    // A player holding the next file went on to it (wParam its token), or cannot play it.
    virtual void PlayAdvanced(TMessage& message);
    virtual void PlayNextFailed(TMessage& message);
    virtual void TrayIconMessage(TMessage& message);
    // Files from a second start (WM_COPYDATA): opened once the sender has its answer, then the
    // main window comes forward.
    void CopyDataMessage(TMessage& message);

    // The console the entry point made; the main window shows it, hides it and hands it playback.
    void AttachConsole(TConsole* console) { console_ = console; }
    TConsole* ConsoleWindow() const { return console_; }

    // The settings store, created by the start-up sequence. Throws TSettingsError when it is missing.
    TSettingsStore& Settings();

    // ---- Run-time state ----
    std::string PropertiesSource;
    std::unique_ptr<TSettingsStore> SettingsStore;
    // PlaylistPaths, PlaylistSeconds, PlaylistModified and PlaylistFileName, with the rows.
    PlaylistModel Playlist;
    // The outside player, behind its port.
    PlayerPort& Player;
    SystemClock Clock;
    // The local time the alarms go by: the system clock, or a test's.
    const ::Clock* AlarmClock = &Clock;
    // What the alarm timer starts: each alarm once each time it falls due.
    AlarmScheduler Alarms{&TMainForm::AlarmFileExists};
    TPlaybackWindow PlaybackView{*this};
    TConsoleCommands ConsolePort{*this}; // what the console's controls ask for
    TMprisBridge MprisPort{*this};       // what the desktop's media controls see and ask for
    // The play state (CurrentTrack, Playing, PlayingPlaylist, Paused, RepeatPlay, the current track and
    // its clock) and what plays next.
    PlaybackSequencer Sequencer{Player, Playlist, Clock, PlaybackView};
    // Every way a user acts on playback calls these: menus, toolbar, keys, console, tray, media controls,
    // a second start's files, drops and alarms.
    UserCommands Commands{Sequencer, Player, PlaybackView, Playlist, Clock};
    // The playlist's and the file pane's commands, whichever way the user asks for them.
    PlaylistUserCommands PlaylistCommands{Playlist, Sequencer, Commands,
                                          *this,    Clock,     [this] { return SettingsStore.get(); }};

    // ---- Handlers ----
    // A menu item's, button's or key's handler adds what the window knows (the row or files
    // selected) and calls a command of Commands or PlaylistCommands.
    // Start-up and shutdown.
    void CreateForm();
    // Start-up: the file pane's folder, its selection cleared, and the playlist's column widths.
    void RestoreFolder(std::string folder);
    void ClearFileSelection();
    void RestoreColumnWidths(TSettingsStore& settings);
    void CleanupForm();
    void ExitClick();
    // Player control: what the window shows of playback; the commands are UserCommands'. These
    // handlers only add what the window knows (the file or row selected).
    void PlayFile();
    void PlayOneSong();
    void ListDblClick();
    void ShowConsole();
    void ShowPlayback(const PlaybackDisplay& changes);
    void ShowVolume(int bar);
    void ShowRepeat(bool repeat);
    void ShowPlayerVisible(bool shown);
    // A clean-up's rows gone: the new state shown, and its note in the status bar for a while.
    void ShowCleanup(const PlaylistResult& result, const std::string& note);
    // The playlist's tab, captioned with its file's name.
    void ShowPlaylistCaption() override;
    // Tray icon. TrayIconShow hides every window behind the icon and returns true; where the desktop has
    // no tray it changes nothing and returns false.
    bool TrayIconShow();
    void mnuShowMainFormClick();
    void mnuShowConsole();
    void UpdateTrayTip(const std::string& tip);
    // Alarms: the editor, the alarm timer's tick, and the entries the editor leaves.
    void SpeedButton20Click();
    void CheckAlarm();
    // Alarms fall due (the alarm timer runs) or not.
    void SetAlarmsEnabled(bool enabled);
    // "Sleep Timer..." (WinPlay3 menu and tray): sets, changes or turns off the sleep timer.
    void SleepTimerClick();
    // The fade's and the sleep timer's ticks, run while the commands ask; the timer's minutes left.
    void RunFadeTicks(bool run);
    void RunSleepTicks(bool run);
    void ShowSleepTimer(const std::string& text);
    // Tag text that is not UTF-8 is read in this codepage from now on; the rows are read anew.
    void SetTagTextCodepage(TagCodepage codepage);
    // Options, about, readme. The home page is a setting ("HomePage"); the HTML export links it too.
    std::string HomePageAddress();
    void PreferencesClick();
    void mnuhelpAboutClick();
    void mnuhelpReadmeClick();
    // File pane.
    void DriveComboBox1Change();
    void DirectoryListBox1Change();
    void FileListBox1Change();
    void FileRefresh();
    void CheckDblClick();
    // Tag editor, rename and delete.
    void PropertiesClick();
    void mnuProperties1Click();
    void DeleteClick();
    void mnuRenameClick();
    // ---- Loading rows ----
    // Runs a load: the files are read several at once and the rows built as the reads come in. A load
    // still running after `quietMs` (LoadQuietMs) handles events from then on: the window repaints and
    // takes no input but Cancel and Escape, and from LoadProgressDelayMs after its start the status bar
    // shows "n of N". Abandoned, with nothing changed, when cancelled, when the window closes, or when
    // the playlist changed meanwhile.
    PlaylistResult RunLoad(PlaylistLoad load) override { return RunLoad(std::move(load), LoadQuietMs); }
    PlaylistResult RunLoad(PlaylistLoad load, int quietMs);
    // The window shows already: it repaints and shows the progress from the start.
    PlaylistResult RunLoadShownAtOnce(PlaylistLoad load) override { return RunLoad(std::move(load), 0); }
    // The remembered playlist's load begun before the window, with `loader`, which becomes the window's
    // loader; the reopening of that playlist takes it over, and RestorePlaylist lets it go otherwise.
    void AdoptEarlyLoad(std::unique_ptr<TrackInfoLoader> loader, std::unique_ptr<EarlyLoad> load);
    std::optional<PlaylistResult> RunEarlyLoad(const std::string& path) override;
    void DropEarlyLoad() { earlyLoad_.reset(); }
    bool Loading() const { return runningLoad_ != nullptr; }
    void CancelLoad();
    // Commands from outside the window (a second start, drops, the media controls, alarms) wait for
    // the load that runs, then run in the order they came.
    void WhenNotLoading(std::function<void()> command);
    // How the loads read a file; the worker threads take it when the first load starts.
    TrackReader LoadReader;
    int LoadQuietMs = 300;
    int LoadProgressDelayMs = 300;
    // The files the tag editor edits, by PropertiesSource: several when several are selected.
    std::vector<std::string> PropertiesPaths() const;
    // The file the tag editor edits, by PropertiesSource.
    std::string PropertiesPath() const;

    // The row selected in the playlist, -1 for none.
    int SelectedRow() const;
    // Shows the status texts an operation wrote; a now-playing text is the sequencer's to give.
    void ShowStatus(const StatusTexts& status) override;

signals:
    // The now-playing text (status panel 3) was written by the player control.
    void NowPlayingChanged(const QString& text);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Messages no handler of this form takes.
    virtual void InheritedDispatch(TMessage& message);

private:
    // ---- Components ----
    QWidget* Panel1;
    QToolButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton4, *SpeedButton20, *SpeedButton15,
        *SpeedButton16, *SpeedButton17, *SpeedButton18, *SpeedButton21, *btnRepeat, *SpeedButton5,
        *SpeedButton6, *SpeedButton7, *SpeedButton8, *SpeedButton9, *SpeedButton10, *SpeedButton19;
    QLabel* Label7;
    QSlider* VolumeTrackBar1;
    QTabWidget* PageControl1;
    QWidget* TabPlayList;
    QTreeView* ListView1;
    TPlaylistItemModel* ListModel;
    QGroupBox* grpFile;
    TDriveComboBox* DriveComboBox1;
    TDirectoryListBox* DirectoryListBox1;
    TFileListBox* FileListBox1;
    QToolButton *SpeedButton11, *SpeedButton12, *SpeedButton13, *SpeedButton14;
    QGroupBox* grpInfo;
    QLabel *lblSongName, *lblArtist, *lblAlbum, *lblGenre, *lblYear, *lblComment, *lblBitrate;
    QLabel* imgCover; // the selected file's cover, beside the texts
    TStatusBar* StatusBar1;
    QTimer *Timer2, *Timer3;
    QTimer* PlayerWatch; // notices a player that ended by itself
    QTimer *FadeTimer, *SleepCountdown;
    QLabel* SleepPanel;  // the sleep timer's minutes left, beside the status bar's panels while it runs
    MprisService* Mpris; // the media controls on the session bus
    QMenu *File1, *Edit1, *Options1, *WinPlay31, *Help1;
    QAction *mnufileNew, *mnufileOpen, *mnufileSave, *mnufileSaveAs, *mnuImportMuse, *mnumuseArc,
        *mnufileHTML, *mnufileExit;
    QAction *mnueditAdd, *mnueditRemove, *mnueditProp;
    QAction *mnuPrefs, *mnuAlarms;
    QAction *mnuplayPlay, *mnuplayPause, *mnuplayStop, *mnuplayRW, *mnuplayFF, *HideShowWinPlay31;
    QAction *mnuSleepTimer, *mnuTraySleepTimer;
    QAction *mnuhelpReadMe, *mnuhelpAbout;
    QMenu *FilePopup1, *ListPopup1, *TrayPopup1;
    QAction *mnuPlay, *mnuAdd, *mnuDelete, *mnuRename, *mnuFileRefresh, *mnuProperties;
    QAction *mnuPlay1, *mnuPlaylist, *mnuRemove, *mnuShuffle, *mnuMoveUp, *mnuMoveDown, *mnuRefresh,
        *mnuProperties1;
    QAction *mnuShowMainForm, *mnuConsole, *mnuTrayPlay, *mnuTrayPause, *mnuTrayStop, *mnuTrayRW, *mnuTrayFF,
        *mnuTrayExit;

    void BuildMenus();
    void BuildToolbar(QWidget* central);
    void BuildPlaylist(QWidget* central);
    void BuildFilePane(QWidget* central);
    void BuildInfo(QWidget* central);
    // Find: the bar opens under the playlist, which gives it room; F3 and Shift+F3 open it too.
    void BuildFindBar();
    void FindClick();
    void FindNextClick();
    void FindPreviousClick();
    void ShowFindBar(bool shown);
    void SelectFoundRow(int row);
    // The file box's selected files.
    std::vector<std::string> SelectedFiles() const;
    // PlaylistWindows: what the playlist and file commands ask and show.
    DiscardAnswer AskSaveChanges() override;
    std::optional<std::string> ChooseFileToOpen(const FileChoice& choice) override;
    std::optional<std::string> ChooseFileToSave(const FileChoice& choice) override;
    bool AskYesNo(const std::string& question, const std::string& caption) override;
    void ShowError(const std::string& text) override;
    TagEditorRun RunTagEditor(const std::string& source) override;
    void RunRename() override;
    void ShowEdited(const PlaylistResult& result) override;
    void ShowTracksChanged() override;
    void ShowFolderChanged() override;
    void ShowFileChanged() override;
    struct RunningLoad;
    // Builds the rows of a load whose reads have begun and finishes it, as RunLoad.
    PlaylistResult RunStarted(ParallelLoad& run, int quietMs);
    // The part of a load that takes events; false when it ended without its rows.
    bool FollowLoad(ParallelLoad& run, int64_t started, const std::string& playlistFile);
    // The load still running ends unseen, and the commands waiting for it are dropped.
    void EndLoadsForClosing();
    TrackInfoLoader& Loader();
    void WirePlayerCommands();
    // The playlist's menu items and buttons, each on its command with the row or files selected.
    void WirePlaylistCommands();
    void WireFileCommands();
    void WireAlarmCommands();
    static bool AlarmFileExists(const std::string& path);
    // Starts `timer` (from a full interval) or stops it.
    static void RunTimer(QTimer* timer, bool run);
    NOTIFYICONDATAA TrayData(const std::string& tip = {}) const;
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    HWND layerHandle_ = nullptr;
    TFindBar* findBar_ = nullptr;
    QAction *findItem_ = nullptr, *findNextItem_ = nullptr, *findPreviousItem_ = nullptr;
    QAction *removeDuplicatesItem_ = nullptr, *removeMissingItem_ = nullptr;
    TConsole* console_ = nullptr;
    QIcon appIcon_; // the window's icon, which the tray shows too
    std::unique_ptr<TrackInfoLoader> trackLoader_;
    std::unique_ptr<EarlyLoad> earlyLoad_; // its reads end before the loader does
    RunningLoad* runningLoad_ = nullptr;
    std::vector<std::function<void()>> waitingCommands_;
    // The M3U file whose load the closing window cut short: it stays the remembered playlist.
    std::string interruptedPlaylist_;
};

// The main window and the console window, set once by the entry point.
extern TMainForm* MainForm;
