// The main window's side of the file commands: the tag editor (from the file box and from the
// playlist), rename and delete of the file box's current file. PlaylistUserCommands decides; the
// window runs the dialogs.
#include "app/MainForm.h"

#include "app/ErrorBox.h"
#include "app/Preferences.h"
#include "app/RenameDialog.h"
#include "app/TagEditor.h"
#include "filepane/FileBoxes.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>

void TMainForm::WireFileCommands() {
    const std::pair<QAction*, void (TMainForm::*)()> actions[] = {
        {mnuDelete, &TMainForm::DeleteClick},           {mnuRename, &TMainForm::mnuRenameClick},
        {mnuProperties, &TMainForm::PropertiesClick},   {mnuProperties1, &TMainForm::mnuProperties1Click},
        {mnueditProp, &TMainForm::mnuProperties1Click},
    };
    for (const auto& [action, handler] : actions)
        connect(action, &QAction::triggered, this, Guarded(this, handler));
    connect(SpeedButton13, &QToolButton::clicked, this, Guarded(this, &TMainForm::DeleteClick));
    connect(SpeedButton14, &QToolButton::clicked, this, Guarded(this, &TMainForm::PropertiesClick));
}

void TMainForm::PropertiesClick() {
    session_.Playlists().EditFileTags(FileListBox1->FileName());
}

void TMainForm::mnuProperties1Click() {
    session_.Playlists().EditRowTags(SelectedRow());
}

void TMainForm::DeleteClick() {
    session_.Playlists().DeleteFile(FileListBox1->FileName());
}

void TMainForm::mnuRenameClick() {
    session_.Playlists().RenameFile(FileListBox1->FileName(), size_t(FileListBox1->selectedItems().size()));
}

// Several files selected in the box, or several rows in the list, with `file` among them: all of
// them; else the one file.
std::vector<std::string> TMainForm::TagEditorFiles(const std::string& file) const {
    const auto among = [&file](const std::vector<std::string>& files) {
        return files.size() > 1 && std::find(files.begin(), files.end(), file) != files.end();
    };
    if (FileListBox1->selectedItems().size() > 1) {
        std::vector<std::string> files = SelectedFiles();
        if (among(files))
            return files;
    }
    QModelIndexList rows = ListView1->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end());
    std::vector<std::string> paths;
    for (const QModelIndex& row : rows)
        if (row.row() < session_.Playlist().RowCount())
            paths.push_back(session_.Playlist().Path(row.row()));
    if (among(paths))
        return paths;
    return {file};
}

TagEditorRun TMainForm::RunTagEditor(const std::string& file) {
    TProperties dialog([this, file] { return TagEditorFiles(file); }, StoredTagWriteOptions(Settings()),
                       this);
    if (dialog.LoadForm() == tiCannotOpen)
        return {false, false, file};
    return {true, dialog.exec() != QDialog::Rejected, {}};
}

void TMainForm::RunRename() {
    TRename dialog(*FileListBox1, this);
    dialog.exec();
}

void TMainForm::ShowFolderChanged() {
    FileListBox1->Update();
}

void TMainForm::ShowFileChanged() {
    FileListBox1Change();
}
