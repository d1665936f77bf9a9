/*
 * Carries out the user's playlist and file commands, each inside a call of the command runner, and
 * tells the windows what to show afterwards. Loads take two steps: a Begin method of the model
 * makes the load, and the windows run it to a result; an Abandoned one leaves caption and status
 * as they were. Edits of rows go through the session's EditRows, which hands over the rows
 * together with the play state. Commands call one another, so the runner must accept a Run within
 * a Run, and bodies refer to the caller's locals, so it must not put them off until after Run
 * returns.
 */
#include "session/PlaylistUserCommands.h"

#include "base/Localized.h"
#include "filepane/OpenedFiles.h"
#include "mp3info/TextEncoding.h"
#include "mp3info/TextHelpers.h"
#include "playlist/PlaylistFiles.h"
#include "playlist/PlaylistText.h"
#include "session/Session.h"

#include <unistd.h>

namespace {

// File dialog filters: a description, "|", its patterns (the translations keep the patterns).
std::string PlaylistFilter() {
    return Localized("Session", "WinPlay3 Playlist Files (*.m3u)|*.m3u");
}
std::string M3u8Filter() {
    return Localized("Session", "M3U8 Playlist Files (*.m3u8)|*.m3u8");
}
// M3U8 files are M3U files in UTF-8: they open alike, under the same choice.
std::string OpenPlaylistFilter() {
    return Localized("Session", "WinPlay3 Playlist Files (*.m3u)|*.m3u;*.m3u8");
}
std::string PlsFilter() {
    return Localized("Session", "museArc Playlist (*.pls)|*.pls");
}
std::string HtmlFilter() {
    return Localized("Session", "HTML File (*.html)|*.html");
}

// The file of an M3U file's first entry, found as the playlist would find it (relative entries
// beside the playlist, "file:" URLs, backslashes).
std::optional<std::string> FirstPlaylistEntry(const std::string& path) {
    // No value when the file cannot be read or has no entry with text. The first such entry
    // decides: with the entries "" and "a.mp3" the result is the path found for "a.mp3", and later
    // entries are not tried.
    std::string text;
    int error = 0;
    if (!ReadTextFile(path, text, error))
        return std::nullopt;
    // The loop keeps the parsed result alive because Entries is a data member of the temporary; a
    // function returning a reference to it would not give that guarantee in every C++ standard.
    for (const std::string& entry : ParseM3u(text).Entries)
        if (!entry.empty())
            return EntryPath(entry, FolderOfFile(path), FileExists);
    return std::nullopt;
}

} // namespace

PlaylistUserCommands::PlaylistUserCommands(Session& session, CommandRunner& runner, PlaylistWindows& windows)
    : session_(session), playlist_(session.Playlist()), runner_(runner), windows_(windows) {}

// Defined in this source file, so it can be used from here alone. A `return` within a body ends
// that body, not the method around it, which is why results leave through captured variables.
template <typename Body> void PlaylistUserCommands::RunCommand(bool busy, Body body) {
    runner_.Run(busy, body);
}

// Whether the user chose to save entries relative to the playlist's folder (off unless stored).
bool PlaylistUserCommands::RelativeSaves() const {
    return Read(session_.Settings(), RelativePathsSetting);
}

// Takes any result: outcomes other than Refused and Failed show nothing, so callers need not test
// first.
void PlaylistUserCommands::ShowFailure(const PlaylistResult& result) {
    if (result.Outcome == PlaylistOutcome::Refused || result.Outcome == PlaylistOutcome::Failed)
        windows_.ShowError(result.Message);
}

// ---- The playlist's file ----

bool PlaylistUserCommands::ConfirmDiscard() {
    // The `::` picks the free function of the same name, which gets the question and the saving as
    // callbacks and so decides whether either is needed. True lets the caller replace the
    // playlist.
    return ::ConfirmDiscard(
        playlist_, [this] { return windows_.AskSaveChanges(); }, [this] { return SavePlaylist(); });
}

void PlaylistUserCommands::New() {
    RunCommand(false, [this] {
        if (!ConfirmDiscard())
            return;
        // Goes through EditRows, not straight to the model, because emptying the playlist also
        // concerns what is playing; the controls that follow from it come back in the result.
        const PlaylistResult result =
            session_.EditRows([](PlaylistModel& rows, PlayState& play) { return rows.NewPlaylist(play); });
        windows_.ShowPlaylistCaption();
        windows_.ShowStatus(result.Status);
        session_.ApplyControls(result.Controls);
    });
}

void PlaylistUserCommands::Open() {
    RunCommand(false, [this] {
        ReplacePlaylist({Localized("Session", "Load a Playlist"), OpenPlaylistFilter()},
                        &PlaylistModel::BeginOpenPlaylist);
    });
}

void PlaylistUserCommands::ImportPls() {
    RunCommand(false, [this] {
        ReplacePlaylist({Localized("Session", "Import a museArc Playlist..."), PlsFilter()},
                        &PlaylistModel::BeginImportPls);
    });
}

// Opening and importing: ask to save, let the user choose a file, replace the playlist by it.
void PlaylistUserCommands::ReplacePlaylist(const FileChoice& choice, BeginFileLoad begin) {
    // Asked before the file dialog, so a user who wants to keep the changes does not choose a file
    // in vain. Closing the dialog without a choice leaves the playlist as it is.
    if (!ConfirmDiscard())
        return;
    if (const std::optional<std::string> chosen = windows_.ChooseFileToOpen(choice))
        LoadPlaylist(*chosen, begin);
}

// Expects to be called within a command, and does not ask about unsaved changes: callers that want
// the question put it first. `begin` is the model's method for the kind of file, so opening and
// importing share the rest.
PlaylistOutcome PlaylistUserCommands::LoadPlaylist(const std::string& path, BeginFileLoad begin) {
    PlaylistResult result;
    runner_.WhileBusy([&] { result = windows_.RunLoad((playlist_.*begin)(path)); });
    // Returns before the windows are touched. A load that failed goes on instead: its message is
    // shown, then the caption and status are brought up to date.
    if (result.Outcome == PlaylistOutcome::Abandoned)
        return result.Outcome;
    ShowFailure(result);
    windows_.ShowPlaylistCaption();
    windows_.ShowStatus(result.Status);
    return result.Outcome;
}

bool PlaylistUserCommands::OpenPlaylistFile(const std::string& path) {
    bool opened = false;
    RunCommand(false, [&] {
        // A PLS file is imported, and every other kind is opened as an M3U. `opened` becomes true
        // for the outcome Done alone, so a failed or abandoned load gives false.
        opened = LoadPlaylist(path, KindOfOpened(path) == OpenedKind::Pls
                                        ? &PlaylistModel::BeginImportPls
                                        : &PlaylistModel::BeginOpenPlaylist) == PlaylistOutcome::Done;
    });
    return opened;
}

void PlaylistUserCommands::Save() {
    RunCommand(false, [this] { SavePlaylist(); });
}

void PlaylistUserCommands::SaveAs() {
    RunCommand(false, [this] { SavePlaylistAs(); });
}

bool PlaylistUserCommands::SavePlaylist() {
    const PlaylistResult result = playlist_.Save(RelativeSaves());
    // A playlist without a file of its own cannot be saved in place; the same command goes on to
    // the file dialog, whose answer then counts for both.
    if (result.Outcome == PlaylistOutcome::NeedsFileName)
        return SavePlaylistAs();
    ShowFailure(result);
    return result.Outcome != PlaylistOutcome::Failed;
}

bool PlaylistUserCommands::SavePlaylistAs() {
    // The playlist's own kind comes first: a name typed without an ending keeps it.
    const std::string filter = playlist_.PlaylistFileName().ends_with(".m3u8")
                                   ? M3u8Filter() + "|" + PlaylistFilter()
                                   : PlaylistFilter() + "|" + M3u8Filter();
    // The order of the filters follows the present name: "mix.m3u8" offers M3U8 first, while
    // "mix.m3u" or a playlist with no name offers M3U first.
    const std::optional<std::string> chosen =
        windows_.ChooseFileToSave({Localized("Session", "Save a playlist"), filter});
    if (!chosen)
        return true; // cancelled: nothing was written, and nothing failed
    const PlaylistResult result = playlist_.SaveAs(*chosen, RelativeSaves());
    ShowFailure(result);
    windows_.ShowPlaylistCaption();
    return result.Outcome != PlaylistOutcome::Failed;
}

// An export asks for its file only when there are rows to write.
void PlaylistUserCommands::ExportTo(const FileChoice& choice,
                                    const std::function<PlaylistResult(const std::string&)>& write) {
    if (!playlist_.CanExport())
        return;
    // `choice` and `write` are the caller's temporaries, which last until ExportTo returns. The
    // write runs within the command, and not at all when the dialog is cancelled.
    RunCommand(true, [&] {
        if (const std::optional<std::string> chosen = windows_.ChooseFileToSave(choice))
            ShowFailure(write(*chosen));
    });
}

void PlaylistUserCommands::ExportPls() {
    ExportTo({Localized("Session", "Export to museArc Playlist..."), PlsFilter()},
             [this](const std::string& file) { return playlist_.ExportPls(file); });
}

void PlaylistUserCommands::ExportHtml() {
    // The time the command started, not the time the file was chosen.
    const LocalDateTime now = session_.SystemTime().LocalNow();
    ExportTo({Localized("Session", "Export to HTML..."), HtmlFilter()}, [this,
                                                                         &now](const std::string& file) {
        // Read when the file has been chosen, unlike the time above.
        return playlist_.ExportHtml(file, now, ReadTextOrDefault(session_.SettingsIfOpen(), HomePageSetting));
    });
}

// ---- Rows ----

bool PlaylistUserCommands::AddRows(const std::vector<std::string>& paths) {
    // To be called within a command. False means that the load was abandoned and nothing was
    // shown; true means no more than that it ran to its end, whatever its status says.
    const PlaylistResult result = windows_.RunLoad(playlist_.BeginAddFiles(paths));
    if (result.Outcome == PlaylistOutcome::Abandoned)
        return false;
    windows_.ShowStatus(result.Status);
    windows_.ShowTracksChanged();
    return true;
}

void PlaylistUserCommands::AddFiles(const std::vector<std::string>& paths) {
    RunCommand(true, [this, &paths] { AddRows(paths); });
}

void PlaylistUserCommands::Refresh() {
    RunCommand(false, [this] {
        const PlaylistResult result = windows_.RunLoad(playlist_.BeginRefresh());
        if (result.Outcome == PlaylistOutcome::Abandoned)
            return;
        windows_.ShowStatus(result.Status);
        windows_.ShowTracksChanged();
    });
}

void PlaylistUserCommands::CheckTrack(int row) {
    RunCommand(false, [this, row] {
        // The row is tested here since CheckTrack and its status make sense for an existing row
        // only; a row of -1 or one equal to the row count does nothing.
        if (row >= 0 && row < playlist_.RowCount())
            windows_.ShowStatus(playlist_.CheckTrack(row).Status);
    });
}

void PlaylistUserCommands::Remove(int row) {
    RunCommand(true, [this, row] {
        // The edit gets rows and play state in one call, so the model can change both together.
        // The lambda must use the arguments it is given.
        const PlaylistResult result = session_.EditRows(
            [row](PlaylistModel& rows, PlayState& play) { return rows.RemoveFile(row, play); });
        ShowFailure(result);
        windows_.ShowEdited(result);
    });
}

void PlaylistUserCommands::MoveUp(int row) {
    RunCommand(false, [this, row] {
        windows_.ShowEdited(session_.EditRows(
            [row](PlaylistModel& rows, PlayState& play) { return rows.MoveUp(row, play); }));
    });
}

void PlaylistUserCommands::MoveDown(int row) {
    RunCommand(false, [this, row] {
        windows_.ShowEdited(session_.EditRows(
            [row](PlaylistModel& rows, PlayState& play) { return rows.MoveDown(row, play); }));
    });
}

void PlaylistUserCommands::Shuffle() {
    RunCommand(true, [this] {
        windows_.ShowEdited(
            session_.EditRows([](PlaylistModel& rows, PlayState& play) { return rows.Shuffle(play); }));
    });
}

// ---- The file pane's files ----

void PlaylistUserCommands::FileDoubleClicked(const std::string& file,
                                             const std::vector<std::string>& selected) {
    RunCommand(false, [&] {
        // With the setting on, the file clicked is played and the selection is ignored; with it
        // off, the whole selection is added, through a command nested in this one.
        if (Read(session_.Settings(), DoubleClickSetting))
            session_.PlayFile(file);
        else
            AddFiles(selected);
    });
}

namespace {

// A file that cannot be read is refused at once: the editor never shows or writes another's tag.
TagEditorRun RunTagEditorOn(PlaylistWindows& windows, const std::string& file) {
    // Shown tells whether the editor opened at all, so callers test it before they look at
    // Accepted. The message names the file as the editor reports it.
    const TagEditorRun run = windows.RunTagEditor(file);
    if (!run.Shown)
        windows.ShowError(Substitute(Localized("Session", "Cannot open file %1"), {ShownText(run.File)}));
    return run;
}

} // namespace

void PlaylistUserCommands::EditFileTags(const std::string& file) {
    RunCommand(false, [this, &file] {
        if (file.empty())
            return;
        if (RunTagEditorOn(windows_, file).Shown)
            windows_.ShowFileChanged(); // whatever the answer: the panel shows the file as it now is
    });
}

void PlaylistUserCommands::EditRowTags(int row) {
    RunCommand(false, [this, row] {
        if (row < 0)
            return;
        const TagEditorRun run =
            RunTagEditorOn(windows_, row < playlist_.RowCount() ? playlist_.Path(row) : std::string());
        // The rows are read again only when the editor was accepted. Refresh is a command itself
        // and runs nested here.
        if (run.Shown && run.Accepted)
            Refresh();
    });
}

void PlaylistUserCommands::DeleteFile(const std::string& file) {
    RunCommand(false, [this, &file] {
        if (file.empty())
            return;
        // With the setting off, the file goes without a question. The question shows the name
        // without its folder, while the removal below uses the full path and bypasses any trash
        // folder.
        if (Read(session_.Settings(), ConfirmDeleteSetting) &&
            !windows_.AskYesNo(Substitute(Localized("Session", "Are you SURE you want to delete %1?"),
                                          {ShownText(FileNameOfPath(file.c_str()))}),
                               Localized("Session", "Delete File...")))
            return;
        unlink(file.c_str()); // a file that stays is still listed below
        windows_.ShowFolderChanged();
    });
}

void PlaylistUserCommands::RenameFile(const std::string& file, size_t selectedCount) {
    RunCommand(false, [this, &file, selectedCount] {
        // `file` and the count only decide whether to rename; RunRename is given neither and has
        // to find the file itself.
        if (!file.empty() && selectedCount <= 1)
            windows_.RunRename();
    });
}

// ---- Files from outside ----

void PlaylistUserCommands::OpenAndPlay(const std::string& path) {
    RunCommand(false, [this, &path] {
        // Everything but an M3U goes to PlayFile and leaves the playlist alone. An M3U replaces
        // the playlist, so unsaved changes are asked about first, and playing starts only after a
        // complete load.
        if (KindOfOpened(path) != OpenedKind::M3u) {
            session_.PlayFile(path);
            return;
        }
        if (ConfirmDiscard() &&
            LoadPlaylist(path, &PlaylistModel::BeginOpenPlaylist) == PlaylistOutcome::Done)
            session_.PlayPlaylist();
    });
}

void PlaylistUserCommands::OpenFiles(const std::vector<std::string>& paths, bool play) {
    RunCommand(false, [&] {
        // Works in a fixed order: refused files are reported, then playlists are loaded, then MP3
        // files are added, so these land behind the rows of the playlist just opened.
        const OpenedFiles opened = SortOpened(paths);
        for (const std::string& path : opened.Ignored)
            windows_.ShowError(Substitute(
                Localized("Session",
                          "Tunaria cannot open %1: it is no MP3 file, M3U or PLS playlist, or folder."),
                {ShownText(path)}));
        bool playlistOpened = false;
        for (const std::string& path : opened.Playlists) {
            // Each playlist replaces the one before, so the question stands inside the loop. A
            // refusal drops the remaining playlists and the MP3 files too.
            if (!ConfirmDiscard())
                return;
            const bool m3u = KindOfOpened(path) == OpenedKind::M3u;
            const PlaylistOutcome outcome =
                LoadPlaylist(path, m3u ? &PlaylistModel::BeginOpenPlaylist : &PlaylistModel::BeginImportPls);
            if (outcome == PlaylistOutcome::Abandoned)
                return; // cancelled: the rest of what was handed over goes with it
            // Assigned anew each time, because the rows of the last playlist are the ones that
            // stay. An M3U followed by a PLS therefore ends as false, and the last lines start
            // nothing.
            playlistOpened = outcome == PlaylistOutcome::Done && m3u;
        }
        if (!opened.Mp3s.empty()) {
            runner_.WhileBusy([&] {
                // Taken before the rows are added, when the count equals the index of the first
                // new row: with 10 rows present, the first new one is row 10. Read afterwards, it
                // would point past the end.
                const int first = playlist_.RowCount();
                if (!AddRows(opened.Mp3s) || !play)
                    return;
                if (opened.Mp3s.size() == 1) {
                    session_.PlayFile(opened.Mp3s.front()); // as "Play Selected File"
                } else {
                    session_.PlayFromRow(first); // the first of them, and on through the playlist
                    session_.ApplyControls(PlayerControls::Playlist);
                }
            });
            // MP3 files take precedence: with some handed over, the playlist opened above is not
            // started from its beginning, even when adding them was abandoned.
            return;
        }
        if (play && playlistOpened)
            session_.PlayPlaylist();
    });
}

// ---- Start-up and alarms ----

void PlaylistUserCommands::ReopenLastPlaylist(const std::string& path) {
    RunCommand(false, [this, &path] {
        // An early load that gives a result is used as it stands; only without one is the load
        // begun here, since the conditional evaluates just one of its branches. A failure shows no
        // error window, only its status.
        std::optional<PlaylistResult> early = windows_.RunEarlyLoad(path);
        const PlaylistResult result =
            early ? std::move(*early) : windows_.RunLoadShownAtOnce(playlist_.BeginOpenPlaylist(path));
        if (result.Outcome == PlaylistOutcome::Abandoned)
            return;
        windows_.ShowPlaylistCaption();
        windows_.ShowStatus(result.Status);
    });
}

void PlaylistUserCommands::AlarmPlayPlaylist(const std::string& path, int fadeSeconds) {
    RunCommand(false, [this, &path, fadeSeconds] {
        // Unsaved changes are neither asked about nor replaced: the alarm plays the file's first
        // entry by itself and leaves the rows as they are. Without such an entry nothing is
        // started.
        if (playlist_.PlaylistModified()) {
            if (const std::optional<std::string> first = FirstPlaylistEntry(path))
                session_.AlarmPlayFile(*first, fadeSeconds);
            return;
        }
        const PlaylistResult result = windows_.RunLoad(playlist_.BeginOpenPlaylist(path));
        // Playing needs a complete load, so any other outcome ends here, before the caption and
        // status change.
        if (result.Outcome != PlaylistOutcome::Done)
            return;
        windows_.ShowPlaylistCaption();
        windows_.ShowStatus(result.Status);
        session_.AlarmPlayPlaylist(fadeSeconds);
    });
}
