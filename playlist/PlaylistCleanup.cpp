// The playlist's clean-ups: duplicates and rows of missing files, removed in one step each.
#include "playlist/PlaylistModel.h"

#include "base/Localized.h"

#include "mp3info/TextEncoding.h"
#include "playlist/PlaylistFiles.h"

#include <cstdlib>
#include <unordered_map>

namespace {

// More runs of removed rows than this are announced as a reset: one removal per run would move the
// rows after it each time.
constexpr int MaxRemovedRuns = 32;

// The real path of an entry's file, or the path as written when it cannot be resolved.
std::string FileKey(const std::string& path) {
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
        std::string key = resolved;
        std::free(resolved);
        return key;
    }
    return path;
}

} // namespace

PlaylistResult PlaylistModel::RemoveDuplicates(PlayState& state) {
    const int playing = state.Playing ? state.CurrentTrack : -1;
    std::vector<bool> remove(rows_.size());
    std::unordered_map<std::string, int> kept; // file -> the row that stays for it
    kept.reserve(rows_.size());
    for (int row = 0; row < RowCount(); ++row) {
        const auto [at, first] = kept.emplace(FileKey(Path(row)), row);
        if (first)
            continue;
        if (row == playing) {
            remove[size_t(at->second)] = true;
            at->second = row;
        } else {
            remove[size_t(row)] = true;
        }
    }
    return RemoveRows(remove, state);
}

PlaylistResult PlaylistModel::RemoveMissingFiles(PlayState& state) {
    const int playing = state.Playing ? state.CurrentTrack : -1;
    std::vector<bool> remove(rows_.size());
    for (int row = 0; row < RowCount(); ++row)
        remove[size_t(row)] = row != playing && !FileExists(Path(row));
    return RemoveRows(remove, state);
}

PlaylistResult PlaylistModel::RemoveRows(const std::vector<bool>& remove, PlayState& state) {
    PlaylistResult result;
    int count = 0, runs = 0, firstRemoved = -1;
    int64_t removedSeconds = 0;
    for (int row = 0; row < RowCount(); ++row) {
        if (!remove[size_t(row)])
            continue;
        ++count;
        if (row == 0 || !remove[size_t(row) - 1])
            ++runs;
        if (firstRemoved < 0)
            firstRemoved = row;
        removedSeconds += CountedSeconds(row);
    }
    if (count == 0)
        return result;
    const auto notify = [this](auto change) { // Notify lives beside the other edits
        for (PlaylistListener* listener : listeners_)
            change(*listener);
    };

    // CurrentTrack moves up by the rows removed before it, as removing one row moves it.
    if (state.CurrentTrack > 0) {
        int before = 0;
        for (int row = 0; row < std::min(state.CurrentTrack, RowCount()); ++row)
            before += remove[size_t(row)] ? 1 : 0;
        state.CurrentTrack -= before;
    }

    const auto compact = [&](size_t from, size_t to) {
        size_t out = from;
        for (size_t row = from; row < to; ++row) {
            if (remove[row])
                continue;
            if (out != row) {
                paths_[out] = std::move(paths_[row]);
                rows_[out] = std::move(rows_[row]);
                lines_[out] = std::move(lines_[row]);
            }
            ++out;
        }
        return out;
    };
    const auto shrink = [&](size_t size) {
        paths_.resize(size);
        rows_.resize(size);
        lines_.resize(size);
    };
    if (runs > MaxRemovedRuns) {
        notify([](PlaylistListener& l) { l.ModelAboutToBeReset(); });
        shrink(compact(0, rows_.size()));
        for (int row = firstRemoved; row < RowCount(); ++row)
            RenumberRow(row, row);
        Changed();
        notify([](PlaylistListener& l) { l.ModelReset(); });
    } else {
        // Each run from the last to the first, so the rows before it keep their numbers meanwhile.
        for (int last = RowCount() - 1; last >= firstRemoved;) {
            if (!remove[size_t(last)]) {
                --last;
                continue;
            }
            int first = last;
            while (first > 0 && remove[size_t(first) - 1])
                --first;
            notify([=](PlaylistListener& l) { l.RowsAboutToBeRemoved(first, last); });
            paths_.erase(paths_.begin() + first, paths_.begin() + last + 1);
            rows_.erase(rows_.begin() + first, rows_.begin() + last + 1);
            lines_.erase(lines_.begin() + first, lines_.begin() + last + 1);
            Changed();
            notify([=](PlaylistListener& l) { l.RowsRemoved(first, last); });
            last = first - 1;
        }
        for (int row = firstRemoved; row < RowCount(); ++row)
            RenumberRow(row, row);
        if (firstRemoved < RowCount()) {
            const int last = RowCount() - 1;
            notify([=](PlaylistListener& l) { l.RowsChanged(firstRemoved, last); });
        }
    }
    SetTotal(rows_.empty() ? 0 : int64_t(seconds_) - removedSeconds);
    modified_ = true;

    result.Outcome = PlaylistOutcome::Done;
    result.RemovedRows = count;
    result.TrackListChanged = true;
    result.Status.PlaylistTime = rows_.empty()
                                     ? Localized("Playlist", EmptiedPlaylistTimeText)
                                     : TotalTimeText(Localized("Playback", PlaylistTimePrefix), seconds_);
    // The playing track's number may have changed: the play status says it again, as removing a row does.
    result.Status.PlayStatus = PlayingStatus(state);
    return result;
}
