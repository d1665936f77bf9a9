#pragma once

// Playlists for tests, made without the commands that make them: the rows replaced by entries read in
// turn (blank entries dropped, unreadable ones kept as rows), or one row appended from a read the test
// made up, so a test needs no file for it. Header only, for tests that link the playlist.

#include "playlist/PlaylistModel.h"
#include "playlist/PlaylistRows.h"

#include <string>
#include <vector>

struct PlaylistModelTestAccess {
    static PlaylistLoad BeginRows(const PlaylistModel& model, const std::vector<std::string>& paths) {
        return model.BeginEntries(paths, {});
    }
    // A file that was read adds its seconds to the total; tiCannotOpen gives an unreadable row.
    static void AddRow(PlaylistModel& model, const std::string& path, const TTrackInfo& info, int result) {
        const int row = model.RowCount();
        model.Notify([row](PlaylistListener& l) { l.RowsAboutToBeInserted(row, row); });
        model.paths_.push_back(path);
        model.lines_.emplace_back();
        if (result == tiCannotOpen) {
            model.rows_.push_back(MakeUnreadableRow(row + 1, path));
        } else {
            model.rows_.push_back(MakeTrackRow(row + 1, path, info, result));
            model.SetTotal(int64_t(model.seconds_) + info.Seconds);
        }
        model.Changed();
        model.Notify([row](PlaylistListener& l) { l.RowsInserted(row, row); });
    }
};

// The load that replaces every row by `paths`, its files still to read.
inline PlaylistLoad BeginPlaylistRows(const PlaylistModel& model, const std::vector<std::string>& paths) {
    return PlaylistModelTestAccess::BeginRows(model, paths);
}

// Every row replaced by `paths`, read one after another. Name and modified flag stay.
inline PlaylistResult LoadPlaylistRows(PlaylistModel& model, const std::vector<std::string>& paths) {
    PlaylistLoad load = BeginPlaylistRows(model, paths);
    load.ReadRest();
    return model.Finish(std::move(load));
}

inline void AddTrackRow(PlaylistModel& model, const std::string& path, const TTrackInfo& info, int result) {
    PlaylistModelTestAccess::AddRow(model, path, info, result);
}
