// What a user can ask of the playlist and of the file pane's files, whichever way they ask: the menus,
// the toolbar, the keys, the pop-ups, a double click, drops, a second start, the command line, the
// media controls, an alarm's playlist and start-up's remembered playlist all end here. The commands decide;
// the playlist model does the work; what needs the user (a file chooser, a question, the tag editor, rename,
// an error box, a long load's progress) and what changed goes through PlaylistWindows, which the main window
// serves.
#pragma once

#include "playlist/PlaylistModel.h"
#include "session/SessionPorts.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// A file chooser: its title and its kinds ("Description|pattern", several pairs joined by '|').
struct FileChoice {
    std::string Title;
    std::string Filter;
};

// What the tag editor did: not shown (its file could not be read, `File` says which), or closed.
struct TagEditorRun {
    bool Shown = false;
    bool Accepted = false;
    std::string File;
};

// The windows as the playlist and file commands see them.
class PlaylistWindows {
public:
    virtual ~PlaylistWindows() = default;
    // ---- Asking the user ----
    // "Save Changes?" with Yes, No and Cancel.
    virtual DiscardAnswer AskSaveChanges() = 0;
    // The chosen file's full path; nothing when the user cancelled.
    virtual std::optional<std::string> ChooseFileToOpen(const FileChoice& choice) = 0;
    virtual std::optional<std::string> ChooseFileToSave(const FileChoice& choice) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool AskYesNo(const std::string& question, const std::string& caption) = 0;
    // The "Error" box.
    virtual void ShowError(const std::string& text) = 0;
    // The tag editor on `file`.
    virtual TagEditorRun RunTagEditor(const std::string& file) = 0;
    // "Rename File..." on the file box's current file.
    virtual void RunRename() = 0;
    // Reads a load's files and builds its rows, with the window's progress and Cancel for a long one.
    virtual PlaylistResult RunLoad(PlaylistLoad load) = 0;
    // As RunLoad, with the progress shown from the start: the window already shows at start-up.
    virtual PlaylistResult RunLoadShownAtOnce(PlaylistLoad load) = 0;
    // The load of the playlist file `path` begun while the program started, taken over and run as
    // RunLoadShownAtOnce runs one; nothing when none was begun for that file.
    virtual std::optional<PlaylistResult> RunEarlyLoad(const std::string& /*path*/) { return std::nullopt; }
    // ---- What changed ----
    virtual void ShowStatus(const StatusTexts& status) = 0;
    // The playlist's tab, captioned with its title.
    virtual void ShowPlaylistCaption() = 0;
    // After a removal or a move: the row the result names selected, the new state shown.
    virtual void ShowEdited(const PlaylistResult& result) = 0;
    // Rows came or went: every list of the tracks is stale.
    virtual void ShowTracksChanged() = 0;
    // A file of the file pane's folder changed: the file box reads it again, or the information panel.
    virtual void ShowFolderChanged() = 0;
    virtual void ShowFileChanged() = 0;
};

class Session;

class PlaylistUserCommands {
public:
    // The session owns them: it is what they work on and the way they play what they opened.
    PlaylistUserCommands(Session& session, CommandRunner& runner, PlaylistWindows& windows);

    // ---- The playlist's file ----
    void New();
    void Open();
    void ImportPls();
    void Save();
    void SaveAs();
    void ExportPls();
    void ExportHtml();
    // Whether the playlist may be replaced or the window closed: with unsaved changes the user is
    // asked, and Yes saves. A settings error reaches the caller.
    bool ConfirmDiscard();

    // ---- Rows ----
    // Files chosen in the file box join the playlist.
    void AddFiles(const std::vector<std::string>& paths);
    void Refresh();
    // The size and time of a row's file in the status bar (the row selected).
    void CheckTrack(int row);
    // `row` is the selected row, -1 for none.
    void Remove(int row);
    void MoveUp(int row);
    void MoveDown(int row);
    void Shuffle();

    // ---- The file pane's files ----
    // A double click on the file box's current `file`: played, or the `selected` files added, as
    // the option "DoubleClick" says.
    void FileDoubleClicked(const std::string& file, const std::vector<std::string>& selected);
    // The tag editor on the file box's current file (empty: none), or on the selected row (-1: none).
    void EditFileTags(const std::string& file);
    void EditRowTags(int row);
    // Deletes the file box's current file, after asking where the option "ConfirmDelete" says so.
    void DeleteFile(const std::string& file);
    // Renames the file box's current file; `selectedCount` files are selected.
    void RenameFile(const std::string& file, size_t selectedCount);

    // ---- Files from outside ----
    // The command line, a second start and drops: MP3 files are added and, with `play`, the first
    // played; M3U files open and play, PLS files are imported, a folder adds its MP3 files. A
    // playlist file that cannot be read gets the menu's error box.
    void OpenFiles(const std::vector<std::string>& paths, bool play);
    // The media controls' OpenUri: an M3U opens (with the unsaved-changes question) and plays,
    // anything else plays as a single file.
    void OpenAndPlay(const std::string& path);
    // Opens an M3U or imports a PLS file already chosen; false when it could not be read, its load
    // was cancelled or a settings error stopped it.
    bool OpenPlaylistFile(const std::string& path);

    // ---- Start-up and alarms: nobody may be there, so no question and no error box ----
    // The playlist the last run left (an M3U file that is there): loaded, its caption and status
    // shown even when it could not be read.
    void ReopenLastPlaylist(const std::string& path);
    // An alarm's M3U playlist: opened and played with the fade from its first track; with unsaved
    // changes to the playlist shown, that stays and the alarm plays its playlist's first track alone.
    void AlarmPlayPlaylist(const std::string& path, int fadeSeconds);

private:
    using BeginFileLoad = PlaylistLoad (PlaylistModel::*)(const std::string&) const;
    template <typename Body> void RunCommand(bool busy, Body body);
    bool RelativeSaves() const;
    void ShowFailure(const PlaylistResult& result);
    // Save and Save As; false only when the file could not be written (a cancelled dialog is no failure).
    bool SavePlaylist();
    bool SavePlaylistAs();
    PlaylistOutcome LoadPlaylist(const std::string& path, BeginFileLoad begin);
    void ReplacePlaylist(const FileChoice& choice, BeginFileLoad begin);
    // Adds files; false when the load was cancelled.
    bool AddRows(const std::vector<std::string>& paths);
    void ExportTo(const FileChoice& choice, const std::function<PlaylistResult(const std::string&)>& write);

    Session& session_;
    PlaylistModel& playlist_;
    CommandRunner& runner_;
    PlaylistWindows& windows_;
};
