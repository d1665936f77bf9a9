#include "app/PlaylistItemModel.h"

TPlaylistItemModel::TPlaylistItemModel(PlaylistModel& playlist, QObject* parent)
    : QAbstractTableModel(parent), Playlist(playlist) {
    Playlist.AddListener(this);
}

TPlaylistItemModel::~TPlaylistItemModel() {
    Playlist.RemoveListener(this);
}

int TPlaylistItemModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Playlist.RowCount();
}

int TPlaylistItemModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : PlaylistColumnCount;
}

static Qt::Alignment AlignmentOf(int column) {
    return PlaylistColumns[size_t(column)].Alignment == ColumnAlignment::Centre
               ? Qt::AlignCenter
               : Qt::AlignLeft | Qt::AlignVCenter;
}

QVariant TPlaylistItemModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= Playlist.RowCount())
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return QString::fromStdString(Playlist.CellText(index.row(), index.column()));
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(AlignmentOf(index.column()));
    return {};
}

QVariant TPlaylistItemModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= PlaylistColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromLatin1(PlaylistColumns[size_t(section)].Caption);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(AlignmentOf(section));
    return {};
}

void TPlaylistItemModel::RowsAboutToBeInserted(int first, int last) {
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
