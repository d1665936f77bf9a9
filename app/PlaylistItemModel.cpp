/*
 * Puts a PlaylistModel behind Qt's table model interface. Cell text is fetched from the playlist
 * each time a view asks, so nothing here can go stale. Changes travel the other way: the
 * constructor registers the object as a listener, and each playlist notification becomes the
 * matching Qt begin, end or changed signal. Dropped URLs are turned into paths and handed to the
 * Dropped callback, and the model inserts no rows itself.
 */
#include "app/PlaylistItemModel.h"

#include "playlist/PlaylistText.h"

#include <QCoreApplication>
#include <QMimeData>
#include <QUrl>

TPlaylistItemModel::TPlaylistItemModel(PlaylistModel& playlist, QObject* parent)
    : QAbstractTableModel(parent), playlist_(playlist) {
    playlist_.AddListener(this);
}

TPlaylistItemModel::~TPlaylistItemModel() {
    // The playlist must outlive this object, since it is still called here.
    playlist_.RemoveListener(this);
}

int TPlaylistItemModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : playlist_.RowCount();
}

int TPlaylistItemModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : PlaylistColumnCount;
}

namespace {

Qt::Alignment AlignmentOf(int column) {
    return PlaylistColumns[size_t(column)].Alignment == ColumnAlignment::Centre
               ? Qt::AlignCenter
               : Qt::AlignLeft | Qt::AlignVCenter;
}

} // namespace

QVariant TPlaylistItemModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= playlist_.RowCount())
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        const std::string_view text = playlist_.CellText(index.row(), index.column());
        return QString::fromUtf8(text.data(), qsizetype(text.size()));
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(AlignmentOf(index.column()));
    return {};
}

QVariant TPlaylistItemModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= PlaylistColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return QCoreApplication::translate("Playlist", PlaylistColumns[size_t(section)].Caption);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(AlignmentOf(section));
    return {};
}

void TPlaylistItemModel::RowsAboutToBeInserted(int first, int last) {
    // Qt needs this before the rows change and endInsertRows after. Both ends are inclusive, so 3
    // and 5 announce three rows.
    beginInsertRows({}, first, last);
}
void TPlaylistItemModel::RowsInserted(int, int) {
    endInsertRows();
}
void TPlaylistItemModel::RowsAboutToBeRemoved(int first, int last) {
    beginRemoveRows({}, first, last);
}
void TPlaylistItemModel::RowsRemoved(int, int) {
    endRemoveRows();
}
void TPlaylistItemModel::RowsChanged(int first, int last) {
    emit dataChanged(index(first, 0), index(last, PlaylistColumnCount - 1));
}
void TPlaylistItemModel::ModelAboutToBeReset() {
    beginResetModel();
}
void TPlaylistItemModel::ModelReset() {
    endResetModel();
}

Qt::ItemFlags TPlaylistItemModel::flags(const QModelIndex& index) const {
    // The invalid index, which stands for the space outside the rows, gets the drop flag too, so
    // an empty list accepts files.
    return QAbstractTableModel::flags(index) | Qt::ItemIsDropEnabled;
}

QStringList TPlaylistItemModel::mimeTypes() const {
    return {"text/uri-list"};
}

Qt::DropActions TPlaylistItemModel::supportedDropActions() const {
    return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
}

bool TPlaylistItemModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int,
                                         const QModelIndex&) const {
    // An unset Dropped refuses the drag here, which also keeps dropMimeData from calling an empty
    // function.
    return Dropped && data != nullptr && data->hasUrls();
}

bool TPlaylistItemModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                      const QModelIndex& parent) {
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    std::vector<std::string> paths;
    // The encoded URL keeps a file name's bytes, which a decoded one would not.
    for (const QUrl& url : data->urls())
        if (const std::optional<std::string> path = FileUrlPath(url.toEncoded().toStdString()))
            paths.push_back(*path);
    // URLs that yield no path are skipped; the drop fails only when none is left.
    if (paths.empty())
        return false;
    Dropped(paths);
    return true;
}
