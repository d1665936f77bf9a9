// The main window's file operations: the tag editor (from the file box and from the playlist),
// rename and delete of the file box's current file.
#include "app/MainForm.h"

#include "app/ErrorBox.h"
#include "app/RenameDialog.h"
#include "app/SettingNames.h"
#include "app/TagEditor.h"
#include "app/UserDialogs.h"
#include "filepane/FileBoxes.h"
#include "filepane/FileOperations.h"
#include "mp3info/TextEncoding.h"
#include "mp3info/TextHelpers.h"

#include <QAction>
#include <QToolButton>

#include <unistd.h>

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

std::string TMainForm::PropertiesPath() const {
    const int row = SelectedRow();
    return EditedPath(PropertiesSource, FileListBox1->FileName(),
                      row >= 0 && row < Playlist.RowCount() ? Playlist.Path(row) : std::string());
}

bool TMainForm::RunTagEditor(int& result) {
    TProperties dialog([this] { return PropertiesPath(); }, this);
    // A file that cannot be read is refused at once: the editor never shows or writes another's tag.
    if (dialog.LoadForm() == tiCannotOpen) {
        UserDialogs().MessageBox(this,
                                 QString::fromStdString("Cannot open file " + ShownText(PropertiesPath())),
                                 "Error", TMsgIcon::Error, TMsgButtons::Ok);
        return false;
    }
    result = dialog.exec();
    return true;
}

void TMainForm::PropertiesClick() {
    if (FileListBox1->FileName().empty())
        return;
    PropertiesSource = "FileBox";
    int result = 0;
    if (RunTagEditor(result))
        FileListBox1Change(); // whatever the answer: the panel shows the file as it now is
}

void TMainForm::mnuProperties1Click() {
    if (SelectedRow() < 0)
        return;
    PropertiesSource = "ListView";
    int result = 0;
    if (RunTagEditor(result) && result != QDialog::Rejected)
        RefreshList();
}

void TMainForm::DeleteClick() {
    const std::string file = FileListBox1->FileName();
    if (file.empty())
        return;
    if (Settings().ReadFlag(SettingConfirmDelete)) {
        const std::string text =
            "Are you SURE you want to delete " + ShownText(FileNameOfPath(file.c_str())) + "?";
        if (UserDialogs().MessageBox(this, QString::fromStdString(text), "Delete File...", TMsgIcon::Question,
                                     TMsgButtons::YesNo) != idYes)
            return;
    }
    unlink(file.c_str()); // a file that stays is still listed below
    FileListBox1->Update();
}

void TMainForm::mnuRenameClick() {
    if (FileListBox1->FileName().empty() || FileListBox1->selectedItems().size() > 1)
        return;
    TRename dialog(*FileListBox1, this);
    dialog.exec();
}
