// The three boxes of the file pane: drive, folder and file. Each raises `changed` as its VCL
// counterpart raises OnChange; the main window wires them together. Folders and files are held by
// their real bytes (std::string) and shown through the tag text rule, so every name is listed and
// every operation gets the path the file system knows.
#pragma once

#include <QComboBox>
#include <QListWidget>

#include <map>
#include <string>
#include <vector>

// Mount points of real file systems as the "drives".
class TDriveComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TDriveComboBox(QWidget* parent = nullptr);
    std::string Drive() const;
    // Selects the drive (a mount point) or the drive that holds a folder; raises Changed if it moved.
    void SetDrive(const std::string& driveOrFolder);
    void Reload(const std::vector<std::string>& mountPoints);
signals:
    void Changed();

private:
    std::vector<std::string> points_;
};

// The folder box: the folders from the drive's root down to the current one, then its subfolders.
// Activating an entry (double-click or Enter) enters that folder.
class TDirectoryListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TDirectoryListBox(QWidget* parent = nullptr);
    std::string Directory() const { return current_; }
    void SetDirectory(const std::string& folder); // raises Changed when the folder differs
    // Moves to the folder last shown on that drive (its root the first time).
    void SetDrive(const std::string& drive);
    void Reload(); // reads the current folder again
signals:
    void Changed();

private:
    void Fill();
    std::string current_;
    std::string root_ = "/";
    std::map<std::string, std::string> lastOnDrive_;
};

// The file box: the files of one folder that match the mask, hidden files included, several
// selectable. FileName() is the full path of the item that has the focus.
class TFileListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TFileListBox(QWidget* parent = nullptr);
    std::string Directory() const { return folder_; }
    void SetDirectory(const std::string& folder);
    std::string Mask() const { return fileMask_; }
    void SetMask(const std::string& mask);
    std::string FileName() const;                       // empty when no item has the focus
    std::vector<std::string> SelectedFileNames() const; // full paths, in list order
    std::string ItemName(int index) const;              // the file name of an item, as the folder holds it
    int ItemIndex() const { return currentRow(); }
    void SetItemIndex(int index);
    // Makes the first item named `name` current and selected; false (nothing selected) when none is.
    bool SelectName(const std::string& name);
    void Update(); // reads the folder again, keeping the current file when it is still there
signals:
    void Changed();

private:
    std::string folder_;
    std::string fileMask_ = "*.mp3";
};
