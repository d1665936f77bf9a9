// The playlist commands of the main window: the model does the work, the window asks the
// questions, shows the dialogs and the texts.
#include "app/MainForm.h"

#include "app/PlaylistItemModel.h"
#include "app/SettingNames.h"
#include "app/StatusBar.h"
#include "app/UserDialogs.h"
#include "app/WaitCursor.h"
#include "filepane/FileBoxes.h"

#include <QItemSelectionModel>
#include <QTreeView>

namespace {

const QString PlaylistFilter = "WinPlay3 Playlist Files (*.m3u)|*.m3u";
const QString M3u8Filter = "M3U8 Playlist Files (*.m3u8)|*.m3u8";
// M3U8 files are M3U files in UTF-8: they open alike, under the same choice.
const QString OpenPlaylistFilter = "WinPlay3 Playlist Files (*.m3u)|*.m3u;*.m3u8";
const QString PlsFilter = "museArc Playlist (*.pls)|*.pls";
const QString HtmlFilter = "HTML File (*.html)|*.html";
// How long a clean-up's note stays over the status bar's panels.
constexpr int CleanupNoteMs = 5000;

} // namespace

void TMainForm::ShowPlaylistFailure(const PlaylistResult& result) {
    if (result.Outcome == PlaylistOutcome::Refused || result.Outcome == PlaylistOutcome::Failed)
        UserDialogs().MessageBox(this, QString::fromStdString(result.Message), "Error", TMsgIcon::Error,
                                 TMsgButtons::Ok);
}

void TMainForm::AddClick() {
    TWaitCursor wait;
    std::vector<std::string> paths;
    const std::string folder = DirectoryListBox1->Directory();
    for (int i = 0; i < FileListBox1->count(); ++i)
        if (FileListBox1->item(i)->isSelected())
            paths.push_back(PlaylistModel::PathInFolder(folder, FileListBox1->ItemName(i)));
    const PlaylistResult result = RunLoad(Playlist.BeginAddFiles(paths));
    if (result.Outcome == PlaylistOutcome::Abandoned)
        return;
    ShowStatus(result.Status);
    PlaybackView.RefillTracks();
}

void TMainForm::RefreshList() {
    const PlaylistResult result = RunLoad(Playlist.BeginRefresh());
    if (result.Outcome == PlaylistOutcome::Abandoned)
        return;
    ShowStatus(result.Status);
    PlaybackView.RefillTracks();
}

void TMainForm::CheckTrack(int row) {
    if (row < 0 || row >= Playlist.RowCount())
        return;
    ShowStatus(Playlist.CheckTrack(row).Status);
}

// After a removal or a move: select the row the operation names and show the new state.
void TMainForm::AfterEdit(const PlaylistResult& result) {
    ShowStatus(result.Status);
    if (result.SelectRow >= 0) {
        const QModelIndex index = ListModel->index(result.SelectRow, 0);
        ListView1->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                QItemSelectionModel::Rows);
        ListView1->scrollTo(index);
    }
    if (result.TrackListChanged)
        PlaybackView.RefillTracks();
}

void TMainForm::RemoveFile() {
    TWaitCursor wait;
    const PlaylistResult result = Playlist.RemoveFile(SelectedRow(), Sequencer.Play());
    ShowPlaylistFailure(result);
    AfterEdit(result);
}

void TMainForm::ShowCleanup(const PlaylistResult& result, const std::string& note) {
    AfterEdit(result);
    StatusBar1->showMessage(QString::fromStdString(note), CleanupNoteMs);
}

void TMainForm::MoveUp() {
    AfterEdit(Playlist.MoveUp(SelectedRow(), Sequencer.Play()));
}

void TMainForm::MoveDown() {
    AfterEdit(Playlist.MoveDown(SelectedRow(), Sequencer.Play()));
}

void TMainForm::ShuffleClick() {
    TWaitCursor wait;
    AfterEdit(Playlist.Shuffle(Sequencer.Play()));
}

bool TMainForm::ConfirmDiscard() {
    return ::ConfirmDiscard(
        Playlist,
        [this] {
            switch (UserDialogs().MessageBox(this, SaveChangesText, SaveChangesCaption, TMsgIcon::Question,
                                             TMsgButtons::YesNoCancel)) {
            case idYes:
                return DiscardAnswer::Yes;
            case idNo:
                return DiscardAnswer::No;
            default:
                return DiscardAnswer::Cancel;
            }
        },
        [this] { return SavePlaylist(); });
}

bool TMainForm::CheckFile() {
    return ConfirmDiscard();
}

void TMainForm::NewClick() {
    if (!ConfirmDiscard())
        return;
    const PlaylistResult result = Playlist.NewPlaylist(Sequencer.Play());
    ShowPlaylistCaption();
    ShowStatus(result.Status);
    Sequencer.ApplyControls(result.Controls);
}

void TMainForm::OpenClick() {
    ReplacePlaylist({"Load a Playlist", OpenPlaylistFilter, {}, {}, false},
                    &PlaylistModel::BeginOpenPlaylist);
}

// Opening and importing: ask to save, let the user choose a file, replace the playlist by it.
void TMainForm::ReplacePlaylist(const TFileDialogSpec& dialog, BeginFileLoad begin) {
    if (!ConfirmDiscard())
        return;
    QStringList chosen;
    if (UserDialogs().OpenFile(this, dialog, chosen))
        LoadPlaylist(chosen.first().toStdString(), begin);
}

void TMainForm::SaveClick() {
    SavePlaylist();
}

void TMainForm::SaveAsClick() {
    SavePlaylistAs();
}

namespace {

// Whether the user chose to save entries relative to the playlist's folder (off unless stored).
bool RelativeSaves(TSettingsStore& settings) {
    return settings.HasValue(SettingRelativePaths) && settings.ReadFlag(SettingRelativePaths);
}

} // namespace

bool TMainForm::SavePlaylist() {
    const PlaylistResult result = Playlist.Save(RelativeSaves(Settings()));
    if (result.Outcome == PlaylistOutcome::NeedsFileName)
        return SavePlaylistAs();
    ShowPlaylistFailure(result);
    return result.Outcome != PlaylistOutcome::Failed;
}

bool TMainForm::SavePlaylistAs() {
    // The playlist's own kind comes first: a name typed without an ending keeps it.
    const QString filter = Playlist.PlaylistFileName().ends_with(".m3u8") ? M3u8Filter + "|" + PlaylistFilter
                                                                          : PlaylistFilter + "|" + M3u8Filter;
    QString chosen;
    if (!UserDialogs().SaveFile(this, {"Save a playlist", filter, {}, {}, false}, chosen))
        return true; // cancelled: nothing was written, and nothing failed
    const PlaylistResult result = Playlist.SaveAs(chosen.toStdString(), RelativeSaves(Settings()));
    ShowPlaylistFailure(result);
    ShowPlaylistCaption();
    return result.Outcome != PlaylistOutcome::Failed;
}

void TMainForm::ImportMuseArc() {
    ReplacePlaylist({"Import a museArc Playlist...", PlsFilter, {}, {}, false},
                    &PlaylistModel::BeginImportPls);
}

void TMainForm::museArcClick() {
    if (!Playlist.CanExport())
        return;
    TWaitCursor wait;
    QString chosen;
    if (!UserDialogs().SaveFile(this, {"Export to museArc Playlist...", PlsFilter, {}, {}, false}, chosen))
        return;
    ShowPlaylistFailure(Playlist.ExportPls(chosen.toStdString()));
}

void TMainForm::mnufileHTMLClick() {
    if (!Playlist.CanExport())
        return;
    TWaitCursor wait;
    const LocalDateTime now = SystemClock().LocalNow();
    QString chosen;
    if (!UserDialogs().SaveFile(this, {"Export to HTML...", HtmlFilter, {}, {}, false}, chosen))
        return;
    ShowPlaylistFailure(Playlist.ExportHtml(chosen.toStdString(), now, HomePageAddress()));
}
