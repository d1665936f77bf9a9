// The main window's side of the playlist commands: its menu items and buttons call PlaylistUserCommands
// with what the window knows (the row or files selected); the command decides, and the window asks the
// user and shows what changed for it (PlaylistWindows).
#include "app/MainForm.h"

#include "app/PlaylistItemModel.h"
#include "app/StatusBar.h"
#include "app/UserDialogs.h"
#include "filepane/FileBoxes.h"

#include <QAction>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QToolButton>
#include <QTreeView>

namespace {

// How long a clean-up's note stays over the status bar's panels.
constexpr int CleanupNoteMs = 5000;

// Only the title and the filter come from the choice; opening and saving both build their dialog
// from this.
TFileDialogSpec DialogOf(const FileChoice& choice) {
    return {QString::fromStdString(choice.Title), QString::fromStdString(choice.Filter), {}, {}, false};
}

} // namespace

// ---- Wiring ----

void TMainForm::WirePlaylistCommands() {
    // A menu item's or a toolbar button's press runs `command`.
    const auto wire = [this](QObject* source, std::function<void()> command) {
        // The tables mix menu items and buttons, so sources arrive as QObject. Whatever is not a
        // QAction is cast to QToolButton without a check, so no other kind of object may be
        // listed.
        if (auto* action = qobject_cast<QAction*>(source))
            connect(action, &QAction::triggered, this, std::move(command));
        else
            connect(static_cast<QToolButton*>(source), &QToolButton::clicked, this, std::move(command));
    };
    using Command = void (PlaylistUserCommands::*)();
    // Each entry holds one command with the controls that run it: New, for example, is run by
    // mnufileNew and by SpeedButton1.
    const std::pair<Command, std::vector<QObject*>> commands[] = {
        {&PlaylistUserCommands::New, {mnufileNew, SpeedButton1}},
        {&PlaylistUserCommands::Open, {mnufileOpen, SpeedButton2}},
        {&PlaylistUserCommands::Save, {mnufileSave, SpeedButton3}},
        {&PlaylistUserCommands::SaveAs, {mnufileSaveAs}},
        {&PlaylistUserCommands::ImportPls, {mnuImportMuse}},
        {&PlaylistUserCommands::ExportPls, {mnumuseArc}},
        {&PlaylistUserCommands::ExportHtml, {mnufileHTML}},
        {&PlaylistUserCommands::Shuffle, {mnuShuffle, SpeedButton16}},
        {&PlaylistUserCommands::Refresh, {mnuRefresh, SpeedButton15}},
    };
    // The lambda keeps its own copy of c, because the table is gone once this method returns.
    // Playlists() is called at the press, not during the wiring.
    for (const auto& [c, sources] : commands)
        for (QObject* source : sources)
            wire(source, [this, c] { (session_.Playlists().*c)(); });
    // These act on the selected row.
    using RowCommand = void (PlaylistUserCommands::*)(int);
    // A separate table is needed because a member pointer that takes an int is a different type
    // from Command.
    const std::pair<RowCommand, std::vector<QObject*>> rowCommands[] = {
        {&PlaylistUserCommands::Remove, {mnueditRemove, mnuRemove, SpeedButton21}},
        {&PlaylistUserCommands::MoveUp, {mnuMoveUp, SpeedButton17}},
        {&PlaylistUserCommands::MoveDown, {mnuMoveDown, SpeedButton18}},
    };
    // SelectedRow runs inside the lambda, so the command gets the row selected at the press and
    // not the one selected at start-up.
    for (const auto& [c, sources] : rowCommands)
        for (QObject* source : sources)
            wire(source, [this, c] { (session_.Playlists().*c)(SelectedRow()); });
    // The element type is spelled out because actions and buttons are different pointer types,
    // from which the loop could not deduce a common one. As with the rows, the files are gathered
    // at the press.
    for (QObject* source : std::initializer_list<QObject*>{mnueditAdd, mnuAdd, SpeedButton12})
        wire(source, [this] { session_.Playlists().AddFiles(SelectedFiles()); });
}

// The file box's selected files, each as its folder and name joined.
std::vector<std::string> TMainForm::SelectedFiles() const {
    // Paths come in the order of the list, not the order in which they were selected; with nothing
    // selected the result is empty.
    std::vector<std::string> paths;
    const std::string folder = DirectoryListBox1->Directory();
    for (int i = 0; i < FileListBox1->count(); ++i)
        if (FileListBox1->item(i)->isSelected())
            paths.push_back(PlaylistModel::PathInFolder(folder, FileListBox1->ItemName(i)));
    return paths;
}

// ---- What the commands ask and show ----

DiscardAnswer TMainForm::AskSaveChanges() {
    // The texts are looked up under the "Playlist" context, not the form's own as tr would do, so
    // their translations must be filed there.
    switch (UserDialogs().MessageBox(this, QCoreApplication::translate("Playlist", SaveChangesText),
                                     QCoreApplication::translate("Playlist", SaveChangesCaption),
                                     TMsgIcon::Question, TMsgButtons::YesNoCancel)) {
    case idYes:
        return DiscardAnswer::Yes;
    case idNo:
        return DiscardAnswer::No;
    // Any answer but Yes or No counts as Cancel, so only a plain No is passed on as No.
    default:
        return DiscardAnswer::Cancel;
    }
}

std::optional<std::string> TMainForm::ChooseFileToOpen(const FileChoice& choice) {
    QStringList chosen;
    // A false result means no file was chosen, and the caller gets nullopt instead of an empty
    // path.
    if (!UserDialogs().OpenFile(this, DialogOf(choice), chosen))
        return std::nullopt;
    // Only the first file is used. first() needs a list that is not empty, so this line relies on
    // OpenFile having filled it when it returned true.
    return chosen.first().toStdString();
}

std::optional<std::string> TMainForm::ChooseFileToSave(const FileChoice& choice) {
    QString chosen;
    if (!UserDialogs().SaveFile(this, DialogOf(choice), chosen))
        return std::nullopt;
    return chosen.toStdString();
}

bool TMainForm::AskYesNo(const std::string& question, const std::string& caption) {
    // Only Yes gives true; No and any other result are both false.
    return UserDialogs().MessageBox(this, QString::fromStdString(question), QString::fromStdString(caption),
                                    TMsgIcon::Question, TMsgButtons::YesNo) == idYes;
}

void TMainForm::ShowError(const std::string& text) {
    UserDialogs().MessageBox(this, QString::fromStdString(text), tr("Error"), TMsgIcon::Error,
                             TMsgButtons::Ok);
}

void TMainForm::ShowEdited(const PlaylistResult& result) {
    ShowStatus(result.Status);
    // A negative SelectRow leaves the selection alone; 0 is a real row, the first.
    if (result.SelectRow >= 0) {
        const QModelIndex index = ListModel->index(result.SelectRow, 0);
        // The current row and the selection move together: ClearAndSelect drops the old selection,
        // and Rows extends the new one over all columns.
        ListView1->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                QItemSelectionModel::Rows);
        // The row may lie outside the visible part of a long list, for example after a move.
        ListView1->scrollTo(index);
    }
    // The console gets its captions through ShowTracks and does not follow ListModel, so it needs
    // filling again when the list has changed. Results that bring only a status or a row skip
    // this.
    if (result.TrackListChanged)
        PlaybackView.RefillTracks();
}

void TMainForm::ShowTracksChanged() {
    // For changes that come without a PlaylistResult: status and selection stay, and only the
    // console's list is renewed.
    PlaybackView.RefillTracks();
}

void TMainForm::ShowCleanup(const PlaylistResult& result, const std::string& note) {
    // Runs before the note is shown, so the new status is already in place underneath when the
    // note goes away.
    ShowEdited(result);
    StatusBar1->showMessage(QString::fromStdString(note), CleanupNoteMs);
}
