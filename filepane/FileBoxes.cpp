#include "filepane/FileBoxes.h"

#include "filepane/Drives.h"

#include <QDir>
#include <QFileIconProvider>
#include <QSignalBlocker>

namespace {

std::vector<std::string> ToStd(const QStringList& list) {
    std::vector<std::string> out;
    for (const QString& s : list)
        out.push_back(s.toStdString());
    return out;
}

QString Clean(const QString& folder) {
    return QDir::cleanPath(QDir(folder).absolutePath());
}

} // namespace

TDriveComboBox::TDriveComboBox(QWidget* parent) : QComboBox(parent) {
    QStringList points;
    for (const std::string& p : filepane::MountPoints())
        points << QString::fromStdString(p);
    Reload(points);
    connect(this, &QComboBox::activated, this, [this] { emit changed(); });
}

void TDriveComboBox::Reload(const QStringList& mountPoints) {
    const QSignalBlocker block(this);
    const QString was = currentText();
    clear();
    addItems(mountPoints);
    const int at = findText(was);
    setCurrentIndex(at >= 0 ? at : 0);
}

void TDriveComboBox::SetDrive(const QString& driveOrFolder) {
    QStringList points;
    for (int i = 0; i < count(); ++i)
        points << itemText(i);
    const QString drive =
        QString::fromStdString(filepane::DriveOfFolder(Clean(driveOrFolder).toStdString(), ToStd(points)));
    const int at = findText(drive);
    if (at < 0 || at == currentIndex())
        return;
    {
        const QSignalBlocker block(this);
        setCurrentIndex(at);
    }
    emit changed();
}

TDirectoryListBox::TDirectoryListBox(QWidget* parent) : QListWidget(parent) {
    setIconSize(QSize(16, 16));
    connect(this, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { SetDirectory(item->data(Qt::UserRole).toString()); });
}

void TDirectoryListBox::SetDirectory(const QString& folder) {
    const QString clean = Clean(folder);
    if (clean == Current)
        return;
    Current = clean;
    QStringList points;
    for (const std::string& p : filepane::MountPoints())
        points << QString::fromStdString(p);
    Root = QString::fromStdString(filepane::DriveOfFolder(Current.toStdString(), ToStd(points)));
    LastOnDrive[Root] = Current;
    Fill();
    emit changed();
}

void TDirectoryListBox::SetDrive(const QString& drive) {
    const QString last = LastOnDrive.value(drive);
    SetDirectory(!last.isEmpty() && QDir(last).exists() ? last : drive);
}

void TDirectoryListBox::Reload() {
    Fill();
}

void TDirectoryListBox::Fill() {
    const QSignalBlocker block(this);
    clear();
    static const QFileIconProvider icons;
    // The chain from the root down to the current folder, indented by depth, then the subfolders.
    QStringList chain;
    for (QString f = Current;; f = QFileInfo(f).path()) {
        chain.prepend(f);
        if (f == "/" || f == QFileInfo(f).path())
            break;
    }
    int depth = 0;
    for (const QString& f : chain) {
        const QString name = f == "/" ? QStringLiteral("/") : QFileInfo(f).fileName();
        auto* item =
            new QListWidgetItem(icons.icon(QFileIconProvider::Folder), QString(depth * 2, ' ') + name);
        item->setData(Qt::UserRole, f);
        addItem(item);
        ++depth;
    }
    setCurrentRow(count() - 1);
    const QStringList subfolders =
        QDir(Current).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& sub : subfolders) {
        auto* item =
            new QListWidgetItem(icons.icon(QFileIconProvider::Folder), QString(depth * 2, ' ') + sub);
        item->setData(Qt::UserRole, QDir(Current).filePath(sub));
        addItem(item);
    }
}

TFileListBox::TFileListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setIconSize(QSize(16, 16));
    connect(this, &QListWidget::currentRowChanged, this, [this] { emit changed(); });
}

void TFileListBox::SetDirectory(const QString& folder) {
    Folder = Clean(folder);
    Update();
}

void TFileListBox::SetMask(const QString& mask) {
    FileMask = mask;
    Update();
}

QString TFileListBox::FileName() const {
    const QListWidgetItem* item = currentItem();
    return item != nullptr ? QDir(Folder).filePath(item->text()) : QString();
}

QStringList TFileListBox::SelectedFileNames() const {
    QStringList paths;
    for (int i = 0; i < count(); ++i)
        if (item(i)->isSelected())
            paths << QDir(Folder).filePath(item(i)->text());
    return paths;
}

void TFileListBox::SetItemIndex(int index) {
    if (index < 0) {
        setCurrentRow(-1);
        clearSelection();
    } else {
        setCurrentRow(index);
    }
}

void TFileListBox::Update() {
    const QString keep = currentItem() != nullptr ? currentItem()->text() : QString();
    static const QFileIconProvider icons;
    {
        const QSignalBlocker block(this);
        clear();
        // The mask matches without regard to case, as it does for the user's MP3 files everywhere.
        QDir dir(Folder, FileMask, QDir::Name | QDir::IgnoreCase, QDir::Files | QDir::Hidden | QDir::System);
        for (const QFileInfo& file : dir.entryInfoList())
            addItem(new QListWidgetItem(icons.icon(file), file.fileName()));
        const QList<QListWidgetItem*> found = findItems(keep, Qt::MatchExactly);
        if (!keep.isEmpty() && !found.isEmpty())
            setCurrentItem(found.first(), QItemSelectionModel::NoUpdate);
        else
            setCurrentRow(-1);
    }
}
