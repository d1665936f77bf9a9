// Files handed to Tunaria from outside: its command line, a second start, a drop onto the playlist and
// the media controls' OpenUri. Each does what the menu command for that kind of file does.
#include "app/MainForm.h"

#include "app/ErrorBox.h"
#include "app/UserDialogs.h"
#include "app/WaitCursor.h"
#include "filepane/OpenedFiles.h"
#include "mp3info/TextEncoding.h"

#include <QTabWidget>
#include <QTimer>

bool TMainForm::LoadPlaylistFile(const std::string& path) {
    return LoadPlaylist(path, KindOfOpened(path) == OpenedKind::Pls
                                  ? &PlaylistModel::BeginImportPls
                                  : &PlaylistModel::BeginOpenPlaylist) == PlaylistOutcome::Done;
}

PlaylistOutcome TMainForm::LoadPlaylist(const std::string& path, BeginFileLoad begin) {
    TWaitCursor wait;
    const PlaylistResult result = RunLoad((Playlist.*begin)(path));
    if (result.Outcome == PlaylistOutcome::Abandoned)
        return result.Outcome;
    ShowPlaylistFailure(result);
    PageControl1->setTabText(0, QString::fromStdString(Playlist.PlaylistTitle()));
    ShowStatus(result.Status);
    return result.Outcome;
}

void TMainForm::OpenAndPlay(const std::string& path) {
    if (KindOfOpened(path) == OpenedKind::M3u) {
        if (ConfirmDiscard() && LoadPlaylistFile(path))
            PlayPlaylist();
        return;
    }
    Sequencer.PlayFile(path);
}

void TMainForm::OpenFiles(const std::vector<std::string>& paths, bool play) {
    const OpenedFiles opened = SortOpened(paths);
    for (const std::string& path : opened.Ignored)
        UserDialogs().MessageBox(
            this,
            QString::fromStdString("Tunaria cannot open " + ShownText(path) +
                                   ": it is no MP3 file, M3U or PLS playlist, or folder."),
            "Error", TMsgIcon::Error, TMsgButtons::Ok);
    bool playlistOpened = false;
    for (const std::string& path : opened.Playlists) {
        if (!ConfirmDiscard())
            return;
        const bool m3u = KindOfOpened(path) == OpenedKind::M3u;
        const PlaylistOutcome outcome =
            LoadPlaylist(path, m3u ? &PlaylistModel::BeginOpenPlaylist : &PlaylistModel::BeginImportPls);
        if (outcome == PlaylistOutcome::Abandoned)
            return; // cancelled: the rest of what was handed over goes with it
        playlistOpened = outcome == PlaylistOutcome::Done && m3u;
    }
    if (!opened.Mp3s.empty()) {
        TWaitCursor wait;
        const int first = Playlist.RowCount();
        const PlaylistResult result = RunLoad(Playlist.BeginAddFiles(opened.Mp3s));
        if (result.Outcome == PlaylistOutcome::Abandoned)
            return;
        ShowStatus(result.Status);
        FillConsoleTracks();
        if (!play)
            return;
        if (opened.Mp3s.size() == 1) {
            Sequencer.PlayFile(opened.Mp3s.front()); // as "Play Selected File"
        } else {
            Sequencer.ChangeTrack(first); // the first of them, and on through the playlist
            ApplyPlayerControls(PlayerControls::Playlist);
        }
        return;
    }
    if (play && playlistOpened)
        PlayPlaylist();
}

void TMainForm::CopyDataMessage(TMessage& message) {
    const auto* copied = reinterpret_cast<const COPYDATASTRUCT*>(message.LParam);
    if (copied == nullptr || (copied->dwData != OpenFilesAndPlay && copied->dwData != OpenMoreFiles))
        return;
    const std::vector<std::string> paths =
        UnpackPaths(std::string(static_cast<const char*>(copied->lpData), copied->cbData));
    const bool play = copied->dwData == OpenFilesAndPlay;
    message.Result = 1;
    // Not inside the send: a question may wait for the user, and the other start should end now.
    QTimer::singleShot(0, this, [this, paths, play] {
        WhenNotLoading([this, paths, play] {
            mnuShowMainFormClick();
            OpenFiles(paths, play);
        });
    });
}
