// The three boxes of the file pane: drive, folder and file. Each raises `changed` as its VCL
// counterpart raises OnChange; the main window wires them together.
#pragma once

#include <QComboBox>
#include <QListWidget>
#include <QMap>
#include <QString>
#include <QStringList>

// Mount points of real file systems as the "drives".
class TDriveComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TDriveComboBox(QWidget* parent = nullptr);
    QString Drive() const { return currentText(); }
    // Selects the drive (a mount point) or the drive that holds a folder; raises changed if it moved.
    void SetDrive(const QString& driveOrFolder);
    void Reload(const QStringList& mountPoints);
signals:
    void changed();
};

// The folder box: the folders from the drive's root down to the current one, then its subfolders.
// Activating an entry (double-click or Enter) enters that folder.
class TDirectoryListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TDirectoryListBox(QWidget* parent = nullptr);
    QString Directory() const { return Current; }
    void SetDirectory(const QString& folder); // raises changed when the folder differs
    // Moves to the folder last shown on that drive (its root the first time).
    void SetDrive(const QString& drive);
    void Reload(); // reads the current folder again
signals:
    void changed();

private:
    void Fill();
    QString Current;
    QString Root = "/";
    QMap<QString, QString> LastOnDrive;
};

// The file box: the files of one folder that match the mask, hidden files included, several
// selectable. FileName() is the full path of the item that has the focus.
class TFileListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TFileListBox(QWidget* parent = nullptr);
    QString Directory() const { return Folder; }
    void SetDirectory(const QString& folder);
    QString Mask() const { return FileMask; }
    void SetMask(const QString& mask);
    QString FileName() const;
    QStringList SelectedFileNames() const; // full paths, in list order
    int ItemIndex() const { return currentRow(); }
    void SetItemIndex(int index);
    void Update(); // reads the folder again, keeping the current file when it is still there
signals:
    void changed();

private:
    QString Folder;
    QString FileMask = "*.mp3";
};
