// Commands that read files: each load's Begin, the rows built aside, and Finish, which applies them
// with the notifications and totals of the plain call.
#include "playlist/PlaylistModel.h"

#include "base/Localized.h"

#include "playlist/PlaylistFiles.h"
#include "playlist/PlaylistText.h"

#include <algorithm>
#include <cassert>

namespace {

// The row of an entry from what reading its file gave; `seconds` is what the row counts in the total:
// the time it shows. `before` holds the entry's "#" lines, if any.
PlaylistRow RowOfRead(const std::string& path, std::string_view before, int number, const TTrackInfo& info,
                      int result, std::string_view whole, int32_t& seconds) {
    // The entry's lines may also hold no listed time, so listed is tested again for both kinds of
    // row.
    const std::optional<ExtInf> listed = before.empty() ? std::nullopt : FindExtInf(before);
    if (result == tiCannotOpen) {
        // The listed time stands in for a file that cannot be opened, but never lowers the total:
        // a listed 200 counts 200 seconds, a listed -1 counts 0.
        seconds = listed ? std::max(listed->Seconds, 0) : 0;
        return listed ? MakeUnreadableRow(number, path, *listed) : MakeUnreadableRow(number, path);
    }
    seconds = info.Seconds;
    return listed ? MakeTrackRow(number, path, info, result, *listed, whole)
                  : MakeTrackRow(number, path, info, result, whole);
}

} // namespace

// A read comes without its path and is matched to a file by position alone, so one given twice or
// out of order would build rows under the wrong paths.
void PlaylistLoad::Take(const TTrackInfo& info, int result, std::string_view whole) {
    assert(!Complete());
    // built_ moves on for a dropped file too: of three added files with the second unopenable,
    // built_ ends at 3 and rows_ holds 2.
    const size_t at = built_++;
    const std::string& path = files_[at];
    if (kind_ == Kind::Add) {
        if (result == tiCannotOpen) {
            dropped_[at] = true; // a chosen file that cannot be opened is left out
            return;
        }
        // Numbered by the rows built so far, so a dropped file leaves no gap: with firstNumber_ 6
        // and the second of three files dropped, the new rows are 6 and 7.
        rows_.push_back(MakeTrackRow(firstNumber_ + int(rows_.size()), path, info, result, whole));
        total_ += info.Seconds;
        return;
    }
    int32_t seconds = 0;
    // Outside adding, an unreadable file still gets a row, which keeps rows_ parallel to files_
    // and makes at + 1 the right number.
    rows_.push_back(RowOfRead(path, lines_[at].Before(), int(at) + 1, info, result, whole, seconds));
    total_ += seconds;
}

// Starts at built_, so it can also finish a load partly taken already. Take moves built_ on even
// for an unopenable file, so the loop ends.
void PlaylistLoad::ReadRest() {
    while (!Complete()) {
        TTrackInfo info{};
        TrackTags tags;
        const int result = ReadShownTrackInfo(info, files_[built_].c_str(), &tags);
        Take(info, result, PackRowTexts(info, result, tags));
    }
}

// A PLS load has a file name too but gives the empty text, since finishing it leaves the playlist
// untitled. The static gives the reference something that outlives the call.
const std::string& PlaylistLoad::PlaylistFileName() const {
    static const std::string none;
    return source_ == Source::M3u ? fileName_ : none;
}

PlaylistLoad PlaylistModel::BeginLoad(PlaylistLoad::Kind kind) const {
    PlaylistLoad load;
    load.kind_ = kind;
    load.revision_ = revision_;
    return load;
}

PlaylistLoad PlaylistModel::BeginAddFiles(const std::vector<std::string>& paths) const {
    PlaylistLoad load = BeginLoad(PlaylistLoad::Kind::Add);
    for (const std::string& path : paths)
        if (!path.empty())
            load.files_.push_back(path);
    load.dropped_.resize(load.files_.size());
    // Numbers and total go on from the playlist as it is now: with 5 rows and 1200 seconds, the
    // first new row is 6 and the sum starts at 1200. Finish abandons the load if the rows change
    // meanwhile.
    load.firstNumber_ = RowCount() + 1;
    load.total_ = seconds_;
    return load;
}

// `lines` is parallel to `paths`, or empty for entries that are their paths alone.
PlaylistLoad PlaylistModel::BeginEntries(std::vector<std::string> paths,
                                         std::vector<M3uEntryLines> lines) const {
    assert(lines.empty() || lines.size() == paths.size());
    PlaylistLoad load = BeginLoad(PlaylistLoad::Kind::Replace);
    load.files_.reserve(paths.size());
    load.lines_.reserve(paths.size());
    // A path and its lines are skipped or taken together, which keeps files_ and lines_ parallel
    // for Take.
    for (size_t i = 0; i < paths.size(); ++i) {
        if (paths[i].empty())
            continue; // blank lines are not entries
        load.files_.push_back(std::move(paths[i]));
        load.lines_.push_back(lines.empty() ? M3uEntryLines{} : std::move(lines[i]));
    }
    load.rows_.reserve(load.files_.size());
    return load;
}

PlaylistLoad PlaylistModel::BeginRefresh() const {
    PlaylistLoad load = BeginLoad(PlaylistLoad::Kind::Refresh);
    // Copies, since the playlist keeps its own until Finish. total_ stays 0, so the sum is built
    // anew.
    load.files_ = paths_;
    load.lines_ = lines_;
    load.rows_.reserve(paths_.size());
    return load;
}

// A load that replaces nothing and reports the playlist file it could not read.
PlaylistLoad PlaylistModel::BeginFailedOpen(const std::string& path, int error) const {
    // With no files the load is complete at once and ReadRest does nothing, so callers treat it
    // like any other and learn of the failure from Finish.
    PlaylistLoad load = BeginLoad(PlaylistLoad::Kind::Replace);
    load.failure_ = FileFailure(Localized("Playlist", "Cannot open file ").c_str(), path, error);
    return load;
}

PlaylistLoad PlaylistModel::BeginOpenPlaylist(const std::string& path) const {
    std::string text;
    int error = 0;
    if (!ReadTextFile(path, text, error))
        return BeginFailedOpen(path, error);
    const M3uLayout file = ScanM3u(text);
    std::string folder(FolderOfFile(path));
    std::vector<std::string> paths;
    std::vector<M3uEntryLines> lines;
    paths.reserve(file.Entries.size());
    lines.reserve(file.Entries.size());
    for (const M3uEntryView& entry : file.Entries) {
        paths.push_back(EntryPath(entry.Line, folder, FileExists));
        // When resolving left the entry as it was, its written form would only repeat the path, so
        // it is stored empty and the entry flagged as a full path. Otherwise the written text is
        // kept beside the path.
        const bool asWritten = paths.back() == entry.Line;
        lines.emplace_back(std::string(entry.Before), asWritten ? std::string() : std::string(entry.Line),
                           entry.End, asWritten);
    }
    PlaylistLoad load = BeginEntries(std::move(paths), std::move(lines));
    load.source_ = PlaylistLoad::Source::M3u;
    load.fileName_ = path;
    load.header_ = file.Header;
    load.after_ = file.After;
    load.byteOrderMark_ = file.ByteOrderMark;
    load.lineEnd_ = file.LineEnd;
    load.finalLineEnd_ = file.FinalLineEnd;
    load.folder_ = std::move(folder);
    return load;
}

PlaylistLoad PlaylistModel::BeginOpenPlaylistAhead(const std::string& path) {
    // The temporary model serves only to reach BeginOpenPlaylist. Its revision would match no
    // other playlist, so the mark replaces it and Finish asks for Unchanged() instead.
    PlaylistLoad load = PlaylistModel().BeginOpenPlaylist(path);
    load.revision_ = PlaylistLoad::BegunAhead;
    return load;
}

PlaylistLoad PlaylistModel::BeginImportPls(const std::string& path) const {
    std::string text;
    int error = 0;
    if (!ReadTextFile(path, text, error))
        return BeginFailedOpen(path, error);
    std::vector<std::string> paths = ParsePls(text);
    const std::string_view folder = FolderOfFile(path);
    // Empty entries stay empty here, since BeginEntries recognises them by that and leaves them
    // out.
    for (std::string& entry : paths)
        if (!entry.empty())
            entry = EntryPath(entry, folder, FileExists);
    PlaylistLoad load = BeginEntries(std::move(paths), {});
    load.source_ = PlaylistLoad::Source::Pls;
    load.fileName_ = path;
    return load;
}

PlaylistResult PlaylistModel::Finish(PlaylistLoad load) {
    // Must come first: a failed load counts as complete with no files, so past this point it could
    // empty the playlist.
    if (load.failure_)
        return *load.failure_;
    // A load begun at revision 7 is taken only while the playlist is still at 7. One begun ahead
    // is taken only by a playlist still at its first revision.
    const bool begunHere =
        load.revision_ == revision_ || (load.revision_ == PlaylistLoad::BegunAhead && Unchanged());
    if (!load.Complete() || !begunHere) {
        PlaylistResult result;
        result.Outcome = PlaylistOutcome::Abandoned;
        return result;
    }
    switch (load.kind_) {
    case PlaylistLoad::Kind::Add:
        return FinishAdd(load);
    case PlaylistLoad::Kind::Replace:
        return FinishReplace(load);
    case PlaylistLoad::Kind::Refresh:
        break;
    }
    return FinishRefresh(load);
}

PlaylistResult PlaylistModel::FinishAdd(PlaylistLoad& load) {
    // Listener ranges are inclusive and cannot express no rows: with 5 rows and 3 new ones the
    // range is 5 to 7, with none it would be 5 to 4.
    if (!load.rows_.empty()) {
        const int first = RowCount();
        const int last = first + int(load.rows_.size()) - 1;
        Notify([=](PlaylistListener& l) { l.RowsAboutToBeInserted(first, last); });
        for (size_t i = 0; i < load.files_.size(); ++i)
            if (!load.dropped_[i])
                paths_.push_back(std::move(load.files_[i]));
        rows_.insert(rows_.end(), std::make_move_iterator(load.rows_.begin()),
                     std::make_move_iterator(load.rows_.end()));
        lines_.resize(paths_.size());
        SetTotal(load.total_);
        // The revision moves before the listeners hear, so one that keys its own data by
        // Revision() sees the new state.
        Changed();
        Notify([=](PlaylistListener& l) { l.RowsInserted(first, last); });
    }
    modified_ = true;

    PlaylistResult result;
    result.Outcome = PlaylistOutcome::Done;
    result.Status.PlaylistTime = TotalTimeText(Localized("Playlist", " Total Time: "), seconds_);
    result.Status.FileSize = Localized("Playback", NoFileSizeText);
    result.Status.TrackTime = Localized("Playback", NoTrackTimeText);
    result.TrackListChanged = true;
    return result;
}

PlaylistResult PlaylistModel::FinishReplace(PlaylistLoad& load) {
    Notify([](PlaylistListener& l) { l.ModelAboutToBeReset(); });
    paths_ = std::move(load.files_);
    rows_ = std::move(load.rows_);
    lines_ = std::move(load.lines_);
    SetTotal(load.total_);
    Changed();
    // Listeners hear this with paths, rows, lines and total in place; the file name and title are
    // set only afterwards.
    Notify([](PlaylistListener& l) { l.ModelReset(); });

    // An M3U file's lines are kept for saving it; rows from anywhere else forget them.
    header_ = std::move(load.header_);
    after_ = std::move(load.after_);
    byteOrderMark_ = load.byteOrderMark_;
    lineEnd_ = load.lineEnd_;
    finalLineEnd_ = load.finalLineEnd_;
    folder_ = std::move(load.folder_);
    switch (load.source_) {
    case PlaylistLoad::Source::Entries:
        break; // name and modified flag are the caller's
    case PlaylistLoad::Source::M3u:
        fileName_ = load.fileName_;
        title_ = TitleFor(load.fileName_);
        modified_ = false;
        break;
    case PlaylistLoad::Source::Pls:
        // Without a file name a later save asks for one instead of writing M3U text over the PLS
        // file.
        fileName_.clear();
        title_ = TitleFor(load.fileName_);
        modified_ = false;
        break;
    }

    PlaylistResult result;
    result.Outcome = PlaylistOutcome::Done;
    result.Status.PlaylistTime = TotalTimeText(Localized("Playback", PlaylistTimePrefix), seconds_);
    result.Status.FileSize = Localized("Playback", NoFileSizeText);
    result.Status.TrackTime = Localized("Playback", NoTrackTimeText);
    return result;
}

PlaylistResult PlaylistModel::FinishRefresh(PlaylistLoad& load) {
    // The matching revision means paths_ and lines_ are still the ones the load copied, with one
    // new row for each. The count stays the same, so RowsChanged is enough in place of a reset.
    rows_ = std::move(load.rows_);
    SetTotal(load.total_);
    Changed();
    if (!rows_.empty()) {
        const int last = RowCount() - 1;
        Notify([last](PlaylistListener& l) { l.RowsChanged(0, last); });
    }

    PlaylistResult result;
    result.Outcome = PlaylistOutcome::Done;
    result.Status.FileSize = Localized("Playback", NoFileSizeText);
    result.Status.TrackTime = Localized("Playback", NoTrackTimeText);
    result.TrackListChanged = true;
    return result;
}

PlaylistResult PlaylistModel::AddFiles(const std::vector<std::string>& paths) {
    PlaylistLoad load = BeginAddFiles(paths);
    load.ReadRest();
    return Finish(std::move(load));
}

PlaylistResult PlaylistModel::RefreshList() {
    PlaylistLoad load = BeginRefresh();
    load.ReadRest();
    return Finish(std::move(load));
}

PlaylistResult PlaylistModel::OpenPlaylist(const std::string& path) {
    PlaylistLoad load = BeginOpenPlaylist(path);
    load.ReadRest();
    return Finish(std::move(load));
}

PlaylistResult PlaylistModel::ImportPls(const std::string& path) {
    PlaylistLoad load = BeginImportPls(path);
    load.ReadRest();
    return Finish(std::move(load));
}
