/*
 * Fills and drives the three lists from which a drive, a folder and a file are picked. Paths are
 * kept as raw bytes, in points_ or in each item's BytesRole data, and the text on screen is never
 * turned back into a path. Refills run with the widget's signals blocked, so clearing and
 * rebuilding a list raises nothing; a box that moves to another drive or folder emits Changed
 * itself once its state is complete.
 */
#include "filepane/FileBoxes.h"

#include "filepane/Drives.h"
#include "filepane/Folders.h"
#include "mp3info/TextEncoding.h"

#include <QByteArray>
#include <QFileIconProvider>
#include <QSignalBlocker>
#include <algorithm>

#include <sys/stat.h>

namespace {

// The bytes an item stands for, beside the text it shows.
constexpr int BytesRole = Qt::UserRole;

QListWidgetItem* NewItem(const QIcon& icon, const QString& prefix, const std::string& shown,
                         const std::string& bytes) {
    auto* item = new QListWidgetItem(icon, prefix + QString::fromStdString(ShownText(shown)));
    item->setData(BytesRole, QByteArray::fromStdString(bytes));
    return item;
}

std::string BytesOf(const QListWidgetItem* item) {
    return item->data(BytesRole).toByteArray().toStdString();
}

bool FolderExists(const std::string& folder) {
    struct stat st {};
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

const QFileIconProvider& Icons() {
    static const QFileIconProvider icons;
    return icons;
}

} // namespace

TDriveComboBox::TDriveComboBox(QWidget* parent) : QComboBox(parent) {
    Reload(MountPoints());
    // Qt emits activated only for a choice made by the user, even when the same entry is picked
    // again; a move made in code has to emit Changed itself, as SetDrive does.
    connect(this, &QComboBox::activated, this, [this] { emit Changed(); });
}

std::string TDriveComboBox::Drive() const {
    const int at = currentIndex();
    return at >= 0 && size_t(at) < points_.size() ? points_[size_t(at)] : std::string();
}

void TDriveComboBox::Reload(const std::vector<std::string>& mountPoints) {
    const QSignalBlocker block(this);
    // Read before clear(), because Drive() depends on both the current index and the old points_.
    // If that drive is gone, the first entry becomes current without a Changed.
    const std::string was = Drive();
    clear();
    points_ = mountPoints;
    for (const std::string& point : points_)
        addItem(QString::fromStdString(ShownText(point)));
    const auto at = std::find(points_.begin(), points_.end(), was);
    setCurrentIndex(at != points_.end() ? int(at - points_.begin()) : 0);
}

void TDriveComboBox::SetDrive(const std::string& driveOrFolder) {
    const std::string drive = DriveOfFolder(CleanFolder(driveOrFolder), points_);
    const auto at = std::find(points_.begin(), points_.end(), drive);
    // The holding drive can be missing from points_, since DriveOfFolder falls back to "/" whether
    // or not it is listed; the box then stays where it is.
    if (at == points_.end() || int(at - points_.begin()) == currentIndex())
        return;
    {
        const QSignalBlocker block(this);
        setCurrentIndex(int(at - points_.begin()));
    }
    emit Changed();
}

TDirectoryListBox::TDirectoryListBox(QWidget* parent) : QListWidget(parent) {
    setIconSize(QSize(16, 16));
    // BytesOf returns a copy, which matters here: SetDirectory refills the list and so destroys
    // the activated item while the path is still needed.
    connect(this, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { SetDirectory(BytesOf(item)); });
}

void TDirectoryListBox::SetDirectory(const std::string& folder) {
    const std::string clean = CleanFolder(folder);
    if (clean == current_)
        return;
    // The folder is remembered under its mount point before Changed goes out, so a handler already
    // sees the new state.
    current_ = clean;
    root_ = DriveOfFolder(current_, MountPoints());
    lastOnDrive_[root_] = current_;
    Fill();
    emit Changed();
}

void TDirectoryListBox::SetDrive(const std::string& drive) {
    const auto last = lastOnDrive_.find(drive);
    // After a visit to /mnt/usb/music, choosing /mnt/usb returns there, unless that folder has
    // since disappeared; then the drive's own path is used.
    SetDirectory(last != lastOnDrive_.end() && FolderExists(last->second) ? last->second : drive);
}

void TDirectoryListBox::Reload() {
    Fill();
}

void TDirectoryListBox::Fill() {
    const QSignalBlocker block(this);
    clear();
    const QIcon folderIcon = Icons().icon(QFileIconProvider::Folder);
    // The chain from the root down to the current folder, indented by depth, then the subfolders.
    std::vector<std::string> chain;
    // Walks upwards and inserts at the front, so the chain ends up in top-down order. It stops
    // only at "/", whatever the drive: /mnt/usb gives "/", "/mnt" and "/mnt/usb", indented by 0, 2
    // and 4 blanks, and its subfolders get 6.
    for (std::string f = current_;; f = ParentFolder(f)) {
        chain.insert(chain.begin(), f);
        if (f == "/")
            break;
    }
    int depth = 0;
    for (const std::string& f : chain) {
        const std::string name = f == "/" ? f : f.substr(f.find_last_of('/') + 1);
        addItem(NewItem(folderIcon, QString(depth * 2, ' '), name, f));
        ++depth;
    }
    // Must come before the subfolders are added, while the last row is still the current folder.
    setCurrentRow(count() - 1);
    for (const std::string& sub : ListFolder(current_, "*").Folders)
        addItem(NewItem(folderIcon, QString(depth * 2, ' '), sub, JoinPath(current_, sub)));
}

TFileListBox::TFileListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setIconSize(QSize(16, 16));
    // Follows the current row only; selecting further files without moving it raises no Changed.
    connect(this, &QListWidget::currentRowChanged, this, [this] { emit Changed(); });
}

void TFileListBox::SetDirectory(const std::string& folder) {
    folder_ = CleanFolder(folder);
    Update();
}

void TFileListBox::SetMask(const std::string& mask) {
    fileMask_ = mask;
    Update();
}

std::string TFileListBox::ItemName(int index) const {
    const QListWidgetItem* it = item(index);
    return it != nullptr ? BytesOf(it) : std::string();
}

// Goes by the current item, not the selection, so it can name a file that SelectedFileNames leaves
// out, for instance right after Update.
std::string TFileListBox::FileName() const {
    const QListWidgetItem* it = currentItem();
    return it != nullptr ? JoinPath(folder_, BytesOf(it)) : std::string();
}

std::vector<std::string> TFileListBox::SelectedFileNames() const {
    std::vector<std::string> paths;
    for (int i = 0; i < count(); ++i)
        if (item(i)->isSelected())
            paths.push_back(JoinPath(folder_, BytesOf(item(i))));
    return paths;
}

void TFileListBox::SetItemIndex(int index) {
    if (index < 0) {
        setCurrentRow(-1);
        // The selection is separate from the current row, so it is dropped explicitly.
        clearSelection();
    } else {
        setCurrentRow(index);
    }
}

bool TFileListBox::SelectName(const std::string& name) {
    for (int i = 0; i < count(); ++i) {
        if (BytesOf(item(i)) == name) {
            setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
            return true;
        }
    }
    SetItemIndex(-1);
    return false;
}

void TFileListBox::Update() {
    // Copied before clear() deletes the item it comes from.
    const std::string keep = currentItem() != nullptr ? BytesOf(currentItem()) : std::string();
    const QIcon fileIcon = Icons().icon(QFileIconProvider::File);
    // Stays in force until the method returns, so a refill raises no Changed even when the current
    // file has vanished and no row is current any more.
    const QSignalBlocker block(this);
    clear();
    int current = -1;
    for (const std::string& name : ListFolder(folder_, fileMask_).Files) {
        // count() is taken before the item is added, so it equals the row the item is about to
        // get.
        if (!keep.empty() && current < 0 && name == keep)
            current = count();
        addItem(NewItem(fileIcon, {}, name, name));
    }
    // NoUpdate restores the current row without selecting it; the earlier selection is not
    // rebuilt.
    if (current >= 0)
        setCurrentItem(item(current), QItemSelectionModel::NoUpdate);
    else
        setCurrentRow(-1);
}
