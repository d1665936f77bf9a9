// The playlist as the list view sees it: nine columns over PlaylistModel's rows, without copies,
// so a list of 100,000 rows scrolls as smoothly as a short one.
#pragma once

#include "playlist/PlaylistModel.h"

#include <QAbstractTableModel>

#include <functional>
#include <string>
#include <vector>

class TPlaylistItemModel : public QAbstractTableModel, private PlaylistListener {
    Q_OBJECT
public:
    explicit TPlaylistItemModel(PlaylistModel& playlist, QObject* parent = nullptr);
    ~TPlaylistItemModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Files and folders dropped from a file manager: their paths (bytes) go to `Dropped`.
    std::function<void(const std::vector<std::string>& paths)> Dropped;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    Qt::DropActions supportedDropActions() const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

private:
    void RowsAboutToBeInserted(int first, int last) override;
    void RowsInserted(int first, int last) override;
    void RowsAboutToBeRemoved(int first, int last) override;
    void RowsRemoved(int first, int last) override;
    void RowsChanged(int first, int last) override;
    void ModelAboutToBeReset() override;
    void ModelReset() override;

    PlaylistModel& playlist_;
};
