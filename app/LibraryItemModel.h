// The Library tab's results: the ids of the tracks that match, in order, and the few tracks the view
// shows, read from the database as it asks for them. A search of a million tracks costs the ids and
// nothing more.
#pragma once

#include "library/LibraryStore.h"

#include <QAbstractTableModel>

#include <memory>
#include <unordered_map>
#include <vector>

class TLibraryItemModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { TitleColumn, ArtistColumn, AlbumColumn, YearColumn, TimeColumn, FileColumn, ColumnCount };
    // Tracks kept read at most; the view shows a screenful.
    static constexpr size_t CacheSize = 512;

    explicit TLibraryItemModel(QObject* parent = nullptr);
    ~TLibraryItemModel() override;

    // Reads the tracks from `database`, through a connection of its own. Throws LibraryError.
    void Open(const std::string& database);
    // The results of a search, replacing those shown.
    void SetResults(std::vector<int64_t> ids);
    // The path of the track in `row`; empty when it is gone.
    std::string PathAt(int row) const;
    // How many tracks are read and kept now (for tests of the memory it holds).
    size_t CachedTracks() const { return cache_.size(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    // The tracks as file URLs, which the playlist takes as it takes files from a file manager.
    QMimeData* mimeData(const QModelIndexList& indexes) const override;

private:
    const StoredTrack* TrackAt(int row) const;

    std::unique_ptr<LibraryStore> store_;
    std::vector<int64_t> ids_;
    mutable std::unordered_map<int64_t, StoredTrack> cache_;
};
