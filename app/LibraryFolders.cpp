/*
 * Edits a copy of the library's folder list and applies it when OK is clicked. The constructor
 * builds the controls, then fills folders_ and the check box from the library's current state.
 * AddClick and RemoveClick change folders_ and have ShowFolders redraw the list from it, so a row
 * number in the list is also an index into folders_. OkClick compares the copy with the library
 * and passes on what differs; Cancel closes the dialog and the copy is dropped.
 */
#include "app/LibraryFolders.h"

#include "app/FormFont.h"
#include "app/UserDialogs.h"
#include "mp3info/TextEncoding.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

TLibraryFolders::TLibraryFolders(LibraryCommands& library, QWidget* parent)
    : QDialog(parent), library_(library) {
    setObjectName("LibraryFolders");
    UseFormFont(this);
    setWindowTitle(tr("Library Folders"));
    setFixedSize(420, 240);
    auto* caption = new QLabel(tr("The library holds every MP3 file of these folders:"), this);
    caption->setGeometry(8, 8, 404, 16);
    list_ = new QListWidget(this);
    list_->setObjectName("lstFolders");
    list_->setGeometry(8, 28, 316, 150);
    add_ = new QPushButton(tr("Add..."), this);
    add_->setObjectName("btnAddFolder");
    add_->setGeometry(332, 28, 80, 24);
    remove_ = new QPushButton(tr("Remove"), this);
    remove_->setObjectName("btnRemoveFolder");
    remove_->setGeometry(332, 58, 80, 24);
    watch_ = new QCheckBox(tr("Watch the folders for changes"), this);
    watch_->setObjectName("chkWatchFolders");
    watch_->setGeometry(8, 184, 316, 20);
    ok_ = new QPushButton("OK", this);
    ok_->setObjectName("butOK");
    ok_->setDefault(true);
    ok_->setGeometry(252, 210, 78, 24);
    cancel_ = new QPushButton(tr("Cancel"), this);
    cancel_->setObjectName("butCancel");
    cancel_->setGeometry(334, 210, 78, 24);

    // The folder is kept as the bytes the file system uses for its name, not as display text. A
    // cancelled dialog gives a null string, which becomes the empty string AddClick ignores.
    ChooseFolder = [this] {
        return QFile::encodeName(QFileDialog::getExistingDirectory(this, tr("Add a Folder to the Library")))
            .toStdString();
    };
    connect(add_, &QPushButton::clicked, this, &TLibraryFolders::AddClick);
    connect(remove_, &QPushButton::clicked, this, &TLibraryFolders::RemoveClick);
    connect(ok_, &QPushButton::clicked, this, &TLibraryFolders::OkClick);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { remove_->setEnabled(row >= 0); });

    folders_ = library_.Folders();
    watch_->setChecked(library_.Watching());
    ShowFolders();
}

// Rows are added in the order of folders_, one for each entry, which RemoveClick relies on.
// Clearing the list drops the current row, so Remove stays off until one is chosen again.
void TLibraryFolders::ShowFolders() {
    list_->clear();
    for (const std::string& folder : folders_)
        list_->addItem(QString::fromStdString(ShownText(folder)));
    remove_->setEnabled(false);
}

void TLibraryFolders::AddClick() {
    const std::string folder = ChooseFolder ? ChooseFolder() : std::string();
    if (folder.empty())
        return;
    // The same path picked twice is kept once; the comparison is of exact bytes.
    if (std::find(folders_.begin(), folders_.end(), folder) == folders_.end())
        folders_.push_back(folder);
    ShowFolders();
}

void TLibraryFolders::RemoveClick() {
    const int row = list_->currentRow();
    // With three folders and row 1 current, the second is erased and the third becomes row 1 in
    // both folders_ and the redrawn list.
    if (row < 0 || size_t(row) >= folders_.size())
        return;
    folders_.erase(folders_.begin() + row);
    ShowFolders();
}

void TLibraryFolders::OkClick() {
    // An unchanged list skips SetFolders altogether. If it refuses the list, the dialog stays open
    // with the user's edits and the watch setting is not touched.
    if (folders_ != library_.Folders() && !library_.SetFolders(folders_)) {
        UserDialogs().MessageBox(this,
                                 tr("A folder whose name holds a line end cannot be kept in the library."),
                                 tr("Library Folders"), TMsgIcon::Error, TMsgButtons::Ok);
        return;
    }
    if (watch_->isChecked() != library_.Watching())
        library_.SetWatching(watch_->isChecked());
    accept();
}
