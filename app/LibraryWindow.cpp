// The main window's part of the music library: the Library tab beside the playlist's, the Options
// menu's "Library Folders..." and the library's start once the program is up.
#include "app/MainForm.h"

#include "app/LibraryFolders.h"
#include "app/LibraryTab.h"
#include "library/LibraryStore.h"

#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

void TMainForm::BuildLibrary() {
    library_ = std::make_unique<LibraryCommands>(session_, LibraryStore::DefaultFile());
    LibraryTab = new TLibraryTab(*library_);
    LibraryTab->setGeometry(0, 0, 604, 156);
    PageControl1->addTab(LibraryTab, tr("Library"));
    // Tracks dragged from the Library tab onto the playlist's tab open it, to be dropped on the list.
    PageControl1->tabBar()->setChangeCurrentOnDrag(true);
    PageControl1->tabBar()->setAcceptDrops(true);
}

void TMainForm::StartLibrary() {
    // After the start-up has shown the window: the scan of what changed runs beside the user. With no
    // folder there is nothing to scan or watch, and the library opens when its tab is first shown.
    QTimer::singleShot(500, LibraryTab, [this] {
        if (session_.SettingsIfOpen() != nullptr && !library_->Folders().empty())
            LibraryTab->Start();
    });
}

void TMainForm::LibraryFoldersClick() {
    TLibraryFolders dialog(*library_, this);
    LibraryTab->Start(); // the folders' scan shows its progress in the tab
    dialog.exec();
}
