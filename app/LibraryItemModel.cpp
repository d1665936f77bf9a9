/*
 * Presents a list of track ids as a table and reads each track when one of its cells, its path or
 * its drag data is asked for. SetResults replaces the ids; data, PathAt and mimeData go through
 * TrackAt, which looks in cache_ before it asks store_. Open has to come first: without a store
 * the rows are counted but their cells stay empty.
 */
#include "app/LibraryItemModel.h"

#include "mp3info/TextEncoding.h"
#include "mpris/MprisState.h"

#include <QMimeData>
#include <QUrl>

#include <set>

TLibraryItemModel::TLibraryItemModel(QObject* parent) : QAbstractTableModel(parent) {}

TLibraryItemModel::~TLibraryItemModel() = default;

void TLibraryItemModel::Open(const std::string& database) {
    store_ = std::make_unique<LibraryStore>(database);
}

// The reset makes attached views drop their selection and current row, which belonged to the old
// ids. Emptying the cache as well means a track that is in both results is read afresh, so changed
// tags show up after a new search.
void TLibraryItemModel::SetResults(std::vector<int64_t> ids) {
    beginResetModel();
    ids_ = std::move(ids);
    ids_.shrink_to_fit();
    cache_.clear();
    endResetModel();
}

// The pointer leads into cache_, so it holds until the next TrackAt call, which may empty the
// cache, or the next SetResults. Copy what you need before asking for another row.
const StoredTrack* TLibraryItemModel::TrackAt(int row) const {
    if (row < 0 || size_t(row) >= ids_.size() || !store_)
        return nullptr;
    const int64_t id = ids_[size_t(row)];
    if (const auto at = cache_.find(id); at != cache_.end())
        return &at->second;
    // A full cache is emptied whole instead of dropping its oldest entry: with 512 tracks kept,
    // reading one more leaves just that one.
    if (cache_.size() >= CacheSize)
        cache_.clear();
    std::optional<StoredTrack> track;
    try {
        track = store_->Track(id);
    } catch (const LibraryError&) {
        // Busy or gone: shown empty, read again when asked again.
    }
    // A failed read and an id without a track end alike, and neither is cached, so the next
    // request tries the database again.
    if (!track)
        return nullptr;
    return &cache_.emplace(id, std::move(*track)).first->second;
}

std::string TLibraryItemModel::PathAt(int row) const {
    const StoredTrack* track = TrackAt(row);
    return track != nullptr ? track->Path : std::string();
}

int TLibraryItemModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(ids_.size());
}

int TLibraryItemModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TLibraryItemModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const StoredTrack* track = TrackAt(index.row());
    if (track == nullptr)
        return {};
    if (role == Qt::ToolTipRole)
        return QString::fromStdString(ShownText(track->Path));
    switch (index.column()) {
    case TitleColumn:
        return QString::fromStdString(track->Title);
    case ArtistColumn:
        return QString::fromStdString(track->Artist);
    case AlbumColumn:
        return QString::fromStdString(track->Album);
    case YearColumn:
        return QString::fromStdString(track->Year);
    case TimeColumn:
        // 225 seconds give 225 / 60 = 3 and 225 % 60 = 45, shown as "3:45". Hours are not split
        // off: 3605 seconds read "60:05".
        return QString::asprintf("%d:%02d", track->Seconds / 60, track->Seconds % 60);
    case FileColumn: {
        const size_t slash = track->Path.rfind('/');
        return QString::fromStdString(
            ShownText(slash == std::string::npos ? track->Path : track->Path.substr(slash + 1)));
    }
    default:
        return {};
    }
}

QVariant TLibraryItemModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The order must follow the Column enum, since the section number is the index. QT_TR_NOOP
    // merely marks the texts for translation; tr looks them up when a header is asked for.
    static const char* const Titles[ColumnCount] = {QT_TR_NOOP("Title"), QT_TR_NOOP("Artist"),
                                                    QT_TR_NOOP("Album"), QT_TR_NOOP("Year"),
                                                    QT_TR_NOOP("Time"),  QT_TR_NOOP("File")};
    return section >= 0 && section < ColumnCount ? tr(Titles[section]) : QVariant();
}

Qt::ItemFlags TLibraryItemModel::flags(const QModelIndex& index) const {
    return QAbstractTableModel::flags(index) | Qt::ItemIsDragEnabled;
}

QStringList TLibraryItemModel::mimeTypes() const {
    return {"text/uri-list"};
}

QMimeData* TLibraryItemModel::mimeData(const QModelIndexList& indexes) const {
    // A selected row arrives as one index per column. The set folds these into one entry and sorts
    // the rows, so each track is dragged once and in the list's order; tracks that cannot be read
    // are left out.
    std::set<int> rows;
    for (const QModelIndex& index : indexes)
        rows.insert(index.row());
    QList<QUrl> urls;
    for (const int row : rows)
        if (const std::string path = PathAt(row); !path.empty())
            urls.push_back(QUrl::fromEncoded(QByteArray::fromStdString(FileUrl(path))));
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}
