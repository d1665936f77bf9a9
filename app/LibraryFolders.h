// "Library Folders" (the Options menu): the folders the library holds, added and removed, and whether
// they are watched for changes while the program runs. OK hands both to the library's commands, which
// keep them in the settings and scan what changed.
#pragma once

#include "session/LibraryCommands.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QListWidget;
class QPushButton;

class TLibraryFolders : public QDialog {
    Q_OBJECT
public:
    explicit TLibraryFolders(LibraryCommands& library, QWidget* parent = nullptr);

    // How "Add..." asks for a folder; empty when the user cancelled. Tests put in their own.
    std::function<std::string()> ChooseFolder;

    void AddClick();
    void RemoveClick();
    void OkClick();

private:
    LibraryCommands& library_;
    std::vector<std::string> folders_;
    QListWidget* list_;
    QPushButton *add_, *remove_, *ok_, *cancel_;
    QCheckBox* watch_;
    void ShowFolders();
};
