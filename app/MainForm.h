// The main window: its components, what it shows of the session it renders, and the handlers of its
// own commands, which add what the window knows (the row or files selected) and call the session's
// commands. The handlers live beside it by subject (playlist commands in app/PlaylistCommands.cpp, the
// file pane in app/FilePaneCommands.cpp, player and tray in app/PlayerCommands.cpp, ...).
#pragma once

#include "app/MprisBridge.h"
#include "app/PlaybackWindow.h"
#include "app/Preferences.h"
#include "app/UserDialogs.h"
#include "mp3info/TextEncoding.h"
#include "mpris/CoverFile.h"
#include "notify/TrackNotifier.h"
#include "platform/Win32.h"
#include "playlist/EarlyLoad.h"
#include "playlist/TrackInfoLoader.h"
#include "session/Session.h"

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
class LibraryCommands;
class TLibraryTab;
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
class DesktopNotices;

// The tray icon's callback. (The player's reports are posted to this window too; its port takes them
// off the queue before the window sees them.)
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

class TMainForm : public QMainWindow, private PlaylistWindows, public PreferencesPort {
    Q_OBJECT
    // First: the members below are made on it.
    Session& session_;

public:
    // Renders `session` and calls its commands; the session outlives the window.
    explicit TMainForm(Session& session, QWidget* parent = nullptr);
    ~TMainForm() override;

    // The layer window of class "TMainForm" that tunhook posts to.
    HWND Handle() const { return layerHandle_; }
    Session& Core() { return session_; }

    // Routes the tray's message and WM_COPYDATA to their handlers, everything else to InheritedDispatch.
    void Dispatch(TMessage& message);
    virtual void TrayIconMessage(TMessage& message);
    // Files from a second start (WM_COPYDATA): opened once the sender has its answer, then the
    // main window comes forward.
    void CopyDataMessage(TMessage& message);

    // The console the entry point made; the main window shows it, hides it and hands it playback.
    void AttachConsole(TConsole* console) { console_ = console; }
    TConsole* ConsoleWindow() const { return console_; }

    // The session's settings store (the start-up opens it); throws while none is open.
    SettingsStorePort& Settings() { return session_.Settings(); }

    // The windows' observer of the session, and the two ports the session's outside sources see.
    TPlaybackWindow PlaybackView{session_, *this};
    TConsoleCommands ConsolePort{session_, *this}; // what the console's controls ask for
    TMprisBridge MprisPort{session_, *this};       // what the desktop's media controls see and ask for

    // ---- Handlers ----
    // A menu item's, button's or key's handler adds what the window knows (the row or files
    // selected) and calls a command of Commands or PlaylistCommands.
    // Start-up and shutdown.
    void CreateForm();
    // Start-up: the file pane's folder, its selection cleared, and the playlist's column widths.
    void RestoreFolder(std::string folder);
    // Opens the music library once the start-up is done: a scan of what changed, then watching.
    void StartLibrary();
    TLibraryTab& Library() { return *LibraryTab; }
    void ClearFileSelection();
    void RestoreColumnWidths(SettingsStorePort& settings);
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
    // Alarms: the editor; the alarm timer runs while the session asks.
    void SpeedButton20Click();
    void RunAlarmTicks(bool run);
    // "Sleep Timer..." (WinPlay3 menu and tray): sets, changes or turns off the sleep timer.
    void SleepTimerClick();
    // The fade's and the sleep timer's ticks, run while the commands ask; the timer's minutes left.
    void RunFadeTicks(bool run);
    void RunSleepTicks(bool run);
    void ShowSleepTimer(const std::string& text);
    // PreferencesPort: alarms on or off, and tag text that is not UTF-8 read in this codepage from now
    // on (the rows are read anew).
    void OptionsStored(bool alarmsEnabled, TagCodepage codepage) override;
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
    // How the loads read a file; the worker threads take it when the first load starts.
    TrackReader LoadReader;
    int LoadQuietMs = 300;
    int LoadProgressDelayMs = 300;
    // The files the tag editor edits for `file`: several when several are selected with it.
    std::vector<std::string> TagEditorFiles(const std::string& file) const;

    // The row selected in the playlist, -1 for none.
    int SelectedRow() const;
    // Shows the status texts an operation wrote; a now-playing text is the sequencer's to give.
    void ShowStatus(const StatusTexts& status) override;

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
    TLibraryTab* LibraryTab; // the music library, beside the playlist
    std::unique_ptr<LibraryCommands> library_;
    QAction* mnuLibraryFolders;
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
    QLabel* SleepPanel;      // the sleep timer's minutes left, beside the status bar's panels while it runs
    MprisService* Mpris;     // the media controls on the session bus
    DesktopNotices* Notices; // the desktop's notice of a track that starts, when the user asks for it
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
    void BuildLibrary();
    void LibraryFoldersClick();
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
    TagEditorRun RunTagEditor(const std::string& file) override;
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
    // Starts `timer` (from a full interval) or stops it.
    static void RunTimer(QTimer* timer, bool run);
    NOTIFYICONDATAA TrayData(const std::string& tip = {}) const;
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    HWND layerHandle_ = nullptr;
    CoverFiles noticeCovers_;
    std::optional<TrackNotifier> trackNotices_; // made once Notices exists
    TFindBar* findBar_ = nullptr;
    QAction *findItem_ = nullptr, *findNextItem_ = nullptr, *findPreviousItem_ = nullptr;
    QAction *removeDuplicatesItem_ = nullptr, *removeMissingItem_ = nullptr;
    TConsole* console_ = nullptr;
    QIcon appIcon_; // the window's icon, which the tray shows too
    std::unique_ptr<TrackInfoLoader> trackLoader_;
    std::unique_ptr<EarlyLoad> earlyLoad_; // its reads end before the loader does
    RunningLoad* runningLoad_ = nullptr;
    // The M3U file whose load the closing window cut short: it stays the remembered playlist.
    std::string interruptedPlaylist_;
};
