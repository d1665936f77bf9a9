// The main window's side of the file commands: the tag editor (from the file box and from the
// playlist), rename and delete of the file box's current file. PlaylistUserCommands decides; the
// window runs the dialogs.
#include "app/MainForm.h"

#include "app/ErrorBox.h"
#include "app/Preferences.h"
#include "app/RenameDialog.h"
#include "app/TagEditor.h"
#include "filepane/FileBoxes.h"
#include "filepane/FileOperations.h"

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
    PlaylistCommands.EditFileTags(FileListBox1->FileName());
}

void TMainForm::mnuProperties1Click() {
    PlaylistCommands.EditRowTags(SelectedRow());
}

void TMainForm::DeleteClick() {
    PlaylistCommands.DeleteFile(FileListBox1->FileName());
}

void TMainForm::mnuRenameClick() {
    PlaylistCommands.RenameFile(FileListBox1->FileName(), size_t(FileListBox1->selectedItems().size()));
}

std::string TMainForm::PropertiesPath() const {
    const int row = SelectedRow();
    return EditedPath(PropertiesSource, FileListBox1->FileName(),
                      row >= 0 && row < Playlist.RowCount() ? Playlist.Path(row) : std::string());
}

// Several files selected in the box, or several rows in the list: all of them; else the one file.
std::vector<std::string> TMainForm::PropertiesPaths() const {
    if (PropertiesSource == "FileBox" && FileListBox1->selectedItems().size() > 1)
        return SelectedFiles();
    if (PropertiesSource == "ListView") {
        QModelIndexList rows = ListView1->selectionModel()->selectedRows();
        if (rows.size() > 1) {
            std::sort(rows.begin(), rows.end());
            std::vector<std::string> paths;
            for (const QModelIndex& row : rows)
                if (row.row() < Playlist.RowCount())
                    paths.push_back(Playlist.Path(row.row()));
            return paths;
        }
    }
    const std::string path = PropertiesPath();
    return path.empty() ? std::vector<std::string>{} : std::vector<std::string>{path};
}

TagEditorRun TMainForm::RunTagEditor(const std::string& source) {
    PropertiesSource = source;
    TProperties dialog([this] { return PropertiesPaths(); }, StoredTagWriteOptions(Settings()), this);
    if (dialog.LoadForm() == tiCannotOpen)
        return {false, false, PropertiesPath()};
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
