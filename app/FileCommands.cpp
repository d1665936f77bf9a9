// The main window's side of the file commands: the tag editor (from the file box and from the
// playlist), rename and delete of the file box's current file. PlaylistUserCommands decides; the
// window runs the dialogs.
#include "app/MainForm.h"

#include "app/ErrorBox.h"
#include "app/RenameDialog.h"
#include "app/TagEditor.h"
#include "filepane/FileBoxes.h"

#include <QAction>
#include <QToolButton>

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

TagEditorRun TMainForm::RunTagEditor(const std::string& file) {
    TProperties dialog([file] { return file; }, this);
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
