// Editing the rows in place: removing, moving and shuffling them, and emptying the playlist.
#include "playlist/PlaylistModel.h"

#include "base/Localized.h"

#include "mp3info/TextEncoding.h"
#include "mp3info/TextHelpers.h"
#include "playlist/PlaylistText.h"

#include <algorithm>
#include <climits>

// What the row counts in the total, read again as building it did.
int32_t PlaylistModel::CountedSeconds(int row) const {
    // Zeroed first, so a file that opens without yielding a length counts as 0 seconds.
    TTrackInfo info{};
    if (ReadTrackInfo(info, Path(row).c_str()) != tiCannotOpen)
        return info.Seconds;
    const std::string& before = lines_[size_t(row)].Before();
    // The file cannot be opened, so the length comes from the "#" lines kept before the entry. A
    // negative length there counts as 0, so removing the row cannot raise the total.
    const std::optional<ExtInf> listed = before.empty() ? std::nullopt : FindExtInf(before);
    return listed ? std::max(listed->Seconds, 0) : 0;
}

void PlaylistModel::RenumberRow(int row, int position) {
    PlaylistRow& renumbered = rows_[size_t(row)];
    renumbered.SetCaption(RenumberCaption(renumbered.Caption(), position));
}

// The three vectors run in parallel, one index for one entry, so they are always swapped together.
// The numbers belong to the places and not to the entries, hence the renumbering of both.
// Listeners are not told here; the caller does that.
void PlaylistModel::Exchange(int a, int b) {
    std::swap(paths_[size_t(a)], paths_[size_t(b)]);
    std::swap(rows_[size_t(a)], rows_[size_t(b)]);
    std::swap(lines_[size_t(a)], lines_[size_t(b)]); // an entry's "#" lines travel with it
    RenumberRow(a, a);
    RenumberRow(b, b);
    Changed();
}

// After rows went: the playing track's number may have changed, so the play status says it again.
std::optional<std::string> PlaylistModel::PlayingStatus(const PlayState& state) const {
    // Checked before Path is asked for the row, as CurrentTrack may be -1 or lie past the rows
    // that are left.
    if (!state.Playing || !state.PlayingPlaylist || state.CurrentTrack < 0 ||
        state.CurrentTrack >= RowCount())
        return std::nullopt;
    const std::string& current = Path(state.CurrentTrack);
    TTrackInfo playing{};
    TrackTags tags;
    const int read = ReadShownTrackInfo(playing, current.c_str(), &tags);
    const std::string title = NowPlayingTitle(current, tags, read);
    // Rows count from 0 and the shown tracks from 1: row 0 is "Track 1".
    return Localized("Playback", "Playing... ") + Substitute(Localized("Playback", "%1 (Track %2)"),
                                                             {title, std::to_string(state.CurrentTrack + 1)});
}

PlaylistResult PlaylistModel::RemoveFile(int selected, PlayState& state) {
    PlaylistResult result;
    if (selected < 0 || selected >= RowCount())
        return result;
    // Only a track that is playing is protected; when playback is stopped, the current row can be
    // removed like any other.
    if (selected == state.CurrentTrack && state.Playing) {
        result.Outcome = PlaylistOutcome::Refused;
        result.Message = Localized("Playlist", "You cannot remove a file while it is playing!");
        return result;
    }
    result.Outcome = PlaylistOutcome::Done;
    modified_ = true;

    // The last remaining row needs no lengths read and no renumbering: the total is simply 0, and
    // the status shows the text for an emptied playlist.
    if (RowCount() == 1) {
        Notify([](PlaylistListener& l) { l.RowsAboutToBeRemoved(0, 0); });
        paths_.clear();
        rows_.clear();
        lines_.clear();
        seconds_ = 0;
        Changed();
        Notify([](PlaylistListener& l) { l.RowsRemoved(0, 0); });
        result.Status.PlaylistTime = Localized("Playlist", EmptiedPlaylistTimeText);
        return result;
    }

    // Has to come before the erasing, since it needs the row's path and its "#" lines.
    const int32_t removedSeconds = CountedSeconds(selected);
    // With track 5 current, removing row 2 makes it 4. This is done before RowsRemoved goes out,
    // so a listener looking at the same state then finds the number that fits the new rows.
    if (selected < state.CurrentTrack)
        --state.CurrentTrack;

    // Sent while the row is still there, so listeners can let go of it; the sequencer withdraws
    // the file it handed over at this point.
    Notify([selected](PlaylistListener& l) { l.RowsAboutToBeRemoved(selected, selected); });
    paths_.erase(paths_.begin() + selected);
    rows_.erase(rows_.begin() + selected);
    lines_.erase(lines_.begin() + selected); // its "#" lines go with it
    for (int row = selected; row < RowCount(); ++row)
        RenumberRow(row, row);
    SetTotal(int64_t(seconds_) - removedSeconds);
    Changed();
    Notify([selected](PlaylistListener& l) { l.RowsRemoved(selected, selected); });
    // The rows after the gap have new numbers in their captions, which RowsRemoved does not tell.
    // When the last row was removed there are none.
    if (selected < RowCount()) {
        const int last = RowCount() - 1;
        Notify([=](PlaylistListener& l) { l.RowsChanged(selected, last); });
    }

    result.Status.PlaylistTime = TotalTimeText(Localized("Playback", PlaylistTimePrefix), seconds_);
    result.Status.PlayStatus = PlayingStatus(state);
    // The selection stays at the same place, now held by the row that followed; -1 when the last
    // row went.
    result.SelectRow = selected < RowCount() ? selected : -1;
    result.TrackListChanged = true;
    return result;
}

PlaylistResult PlaylistModel::MoveUp(int selected, PlayState& state) {
    return MoveBy(selected, -1, state);
}

PlaylistResult PlaylistModel::MoveDown(int selected, PlayState& state) {
    return MoveBy(selected, +1, state);
}

// Swaps the row with its neighbour one `step` away, passing over the current track's row.
PlaylistResult PlaylistModel::MoveBy(int selected, int step, PlayState& state) {
    PlaylistResult result;
    const auto inside = [this](int row) { return row >= 0 && row < RowCount(); };
    if (!inside(selected) || !inside(selected + step))
        return result;
    int target = selected + step;
    // With track 3 current, moving row 2 down aims at 4 instead: rows 2 and 4 trade places and 3
    // stays. If there is no row 4, nothing changes.
    if (target == state.CurrentTrack)
        target += step;
    if (!inside(target))
        return result;
    Exchange(selected, target);
    // Only a move of the current row itself changes its number, because the target is never the
    // current row.
    if (selected == state.CurrentTrack)
        state.CurrentTrack = target;
    // The range may include the current row that was passed over; announcing it unchanged does no
    // harm.
    const int first = std::min(selected, target), last = std::max(selected, target);
    Notify([=](PlaylistListener& l) { l.RowsChanged(first, last); });
    modified_ = true;
    result.Outcome = PlaylistOutcome::Done;
    result.SelectRow = target;
    result.TrackListChanged = true;
    return result;
}

PlaylistResult PlaylistModel::Shuffle(const PlayState& state) {
    PlaylistResult result;
    std::vector<size_t> movable;
    movable.reserve(rows_.size());
    // The current row keeps its place, so CurrentTrack stays right without being touched. When it
    // is -1, every row is movable.
    for (size_t row = 0; row < rows_.size(); ++row)
        if (int(row) != state.CurrentTrack)
            movable.push_back(row);
    // Besides having nothing to exchange, an empty list would make the unsigned size() - 1 below
    // wrap around.
    if (movable.size() < 2)
        return result;

    // Fisher-Yates over the movable places: order[k] is the row that goes to movable[k].
    std::vector<size_t> order = movable;
    // The pick includes k itself, so an entry may stay where it is; leaving k out would rule out
    // some orders.
    for (size_t k = order.size() - 1; k > 0; --k) {
        std::uniform_int_distribution<size_t> pick(0, k);
        std::swap(order[k], order[pick(random_)]);
    }
    // Full copies, because the current row is not among the movable ones and must already be in
    // its place. Each other place is then overwritten once: for A, B, C with row 1 current,
    // movable is {0, 2}, and order {2, 0} gives C, B, A.
    std::vector<std::string> paths = paths_;
    std::vector<PlaylistRow> rows = rows_;
    std::vector<M3uEntryLines> lines = lines_;
    for (size_t k = 0; k < movable.size(); ++k) {
        paths[movable[k]] = std::move(paths_[order[k]]);
        rows[movable[k]] = std::move(rows_[order[k]]);
        lines[movable[k]] = std::move(lines_[order[k]]);
    }
    paths_ = std::move(paths);
    rows_ = std::move(rows);
    lines_ = std::move(lines);
    // The captions travelled with their old numbers. The total needs no update, as the entries are
    // the same.
    for (size_t row = 0; row < rows_.size(); ++row)
        RenumberRow(int(row), int(row));
    Changed();
    const int last = RowCount() - 1;
    Notify([last](PlaylistListener& l) { l.RowsChanged(0, last); });

    modified_ = true;
    result.Outcome = PlaylistOutcome::Done;
    result.TrackListChanged = true;
    return result;
}

PlaylistResult PlaylistModel::NewPlaylist(PlayState& state) {
    Notify([](PlaylistListener& l) { l.ModelAboutToBeReset(); });
    paths_.clear();
    rows_.clear();
    lines_.clear();
    seconds_ = 0;
    Changed();
    Notify([](PlaylistListener& l) { l.ModelReset(); });
    // The old file's surroundings and format go too, so a later save starts from the defaults: no
    // byte order mark, CRLF line ends and one after the last line.
    header_.clear();
    after_.clear();
    byteOrderMark_ = false;
    lineEnd_ = LineEnding::CrLf;
    finalLineEnd_ = true;
    folder_.clear();
    fileName_.clear();
    title_ = UntitledPlaylistTitle;
    modified_ = false;
    // Playback is not stopped here; the playing file just no longer has a row.
    state.CurrentTrack = -1;

    PlaylistResult result;
    result.Outcome = PlaylistOutcome::Done;
    result.Status.PlaylistTime = Localized("Playback", NoPlaylistTimeText);
    // A track playing from the playlist leaves the controls as they are, a file playing on its own
    // gets them without skipping, and with nothing playing they go idle.
    if (state.Playing)
        result.Controls = state.PlayingPlaylist ? PlayerControls::Unchanged : PlayerControls::NoTrackSkipping;
    else
        result.Controls = PlayerControls::Idle;
    return result;
}
