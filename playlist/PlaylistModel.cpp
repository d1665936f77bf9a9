// The playlist's rules: its rows, editing, files and the loads that read them. Past 600 lines on purpose:
// each load's Begin and Finish sit beside the edits whose notifications and totals they must match,
// so the two stay alike; its pure helpers already live in PlaylistRows and PlaylistText.
#include "playlist/PlaylistModel.h"

#include "mp3info/TextEncoding.h"
#include "mp3info/TextHelpers.h"
#include "playlist/PlaylistFiles.h"
#include "playlist/PlaylistText.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <chrono>
#include <climits>
#include <cstring>

namespace {

constexpr const char* NoFileSizeText = "File Size: 0 bytes";
constexpr const char* NoTrackTimeText = "Track Time: 0:00";

std::string TabCaptionFor(const std::string& path) {
    return "Current Playlist - " + ShownText(FileNameOfPath(path.c_str()));
}

PlaylistResult FileFailure(const char* what, const std::string& path, int error) {
    PlaylistResult result;
    result.Outcome = PlaylistOutcome::Failed;
    result.Message = what + path;
    result.Error = error;
    return result;
}

// A file that could not be written: the user needs the system's reason too ("No space left on device").
PlaylistResult WriteFailure(const std::string& path, int error) {
    PlaylistResult result = FileFailure("Cannot create file ", path, error);
    result.Message += " (" + std::string(std::strerror(error)) + ")";
    return result;
}

// Revisions come from one counter, so no two models ever share one.
uint64_t NextRevision() {
    static std::atomic<uint64_t> last{0};
    return ++last;
}

// The row of an entry from what reading its file gave; `seconds` is what the row counts in the total:
// the time it shows. `before` holds the entry's "#" lines, if any.
PlaylistRow RowOfRead(const std::string& path, std::string_view before, int number, const TTrackInfo& info,
                      int result, int32_t& seconds) {
    const std::optional<ExtInf> listed = before.empty() ? std::nullopt : FindExtInf(before);
    if (result == tiCannotOpen) {
        seconds = listed ? std::max(listed->Seconds, 0) : 0;
        return listed ? MakeUnreadableRow(number, path, *listed) : MakeUnreadableRow(number, path);
    }
    seconds = info.Seconds;
    return listed ? MakeTrackRow(number, path, info, result, *listed)
                  : MakeTrackRow(number, path, info, result);
}

} // namespace

PlaylistModel::PlaylistModel() : revision_(NextRevision()) {
    random_.seed(uint64_t(std::chrono::system_clock::now().time_since_epoch().count()));
}

void PlaylistModel::AddListener(PlaylistListener* listener) {
    listeners_.push_back(listener);
}

void PlaylistModel::RemoveListener(PlaylistListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

template <typename Change> void PlaylistModel::Notify(Change change) {
    for (PlaylistListener* listener : listeners_)
        change(*listener);
}

void PlaylistModel::SetTotal(int64_t seconds) {
    seconds_ = int32_t(std::clamp<int64_t>(seconds, 0, INT32_MAX));
}

// What the row counts in the total, read again as building it did.
int32_t PlaylistModel::CountedSeconds(int row) const {
    TTrackInfo info{};
    if (ReadTrackInfo(info, Path(row).c_str()) != tiCannotOpen)
        return info.Seconds;
    const std::string& before = lines_[size_t(row)].Before;
    const std::optional<ExtInf> listed = before.empty() ? std::nullopt : FindExtInf(before);
    return listed ? std::max(listed->Seconds, 0) : 0;
}

void PlaylistModel::Changed() {
    revision_ = NextRevision();
}

void PlaylistModel::AddTrackRow(const std::string& path, const TTrackInfo& info, int result) {
    const int row = RowCount();
    Notify([row](PlaylistListener& l) { l.RowsAboutToBeInserted(row, row); });
    paths_.push_back(path);
    lines_.emplace_back();
    if (result == tiCannotOpen) {
        rows_.push_back(MakeUnreadableRow(row + 1, path));
    } else {
        rows_.push_back(MakeTrackRow(row + 1, path, info, result));
        SetTotal(int64_t(seconds_) + info.Seconds);
    }
    Changed();
    Notify([row](PlaylistListener& l) { l.RowsInserted(row, row); });
}

std::string PlaylistModel::FileBoxPath(const std::string& folder, const std::string& name) {
    return folder + PathSeparator + name;
}

void PlaylistLoad::Take(const TTrackInfo& info, int result) {
    assert(!Complete());
    const size_t at = built_++;
    const std::string& path = files_[at];
    if (kind_ == Kind::Add) {
        if (result == tiCannotOpen) {
            dropped_[at] = true; // a chosen file that cannot be opened is left out
            return;
        }
        rows_.push_back(MakeTrackRow(firstNumber_ + int(rows_.size()), path, info, result));
        total_ += info.Seconds;
        return;
    }
    int32_t seconds = 0;
    rows_.push_back(RowOfRead(path, lines_[at].Before, int(at) + 1, info, result, seconds));
    total_ += seconds;
}

void PlaylistLoad::ReadRest() {
    while (!Complete()) {
        TTrackInfo info{};
        const int result = ReadShownTrackInfo(info, files_[built_].c_str());
        Take(info, result);
    }
}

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
    for (size_t i = 0; i < paths.size(); ++i) {
        if (paths[i].empty())
            continue; // blank lines are not entries
        load.files_.push_back(std::move(paths[i]));
        load.lines_.push_back(lines.empty() ? M3uEntryLines{} : std::move(lines[i]));
    }
    load.rows_.reserve(load.files_.size());
    return load;
}

PlaylistLoad PlaylistModel::BeginLoadPlaylistRows(const std::vector<std::string>& paths) const {
    return BeginEntries(paths, {});
}

PlaylistLoad PlaylistModel::BeginRefresh() const {
    PlaylistLoad load = BeginLoad(PlaylistLoad::Kind::Refresh);
    load.files_ = paths_;
    load.lines_ = lines_;
    load.rows_.reserve(paths_.size());
    return load;
}

// A load that replaces nothing and reports the playlist file it could not read.
PlaylistLoad PlaylistModel::BeginFailedOpen(const std::string& path, int error) const {
    PlaylistLoad load = BeginLoad(PlaylistLoad::Kind::Replace);
    load.failure_ = FileFailure("Cannot open file ", path, error);
    return load;
}

PlaylistLoad PlaylistModel::BeginOpenPlaylist(const std::string& path) const {
    std::string text;
    int error = 0;
    if (!ReadTextFile(path, text, error))
        return BeginFailedOpen(path, error);
    M3uFile file = ParseM3u(text);
    std::string folder(FolderOfFile(path));
    std::vector<std::string> paths;
    std::vector<M3uEntryLines> lines;
    paths.reserve(file.Entries.size());
    lines.reserve(file.Entries.size());
    for (size_t i = 0; i < file.Entries.size(); ++i) {
        std::string& written = file.Entries[i];
        paths.push_back(EntryPath(written, folder, FileExists));
        lines.push_back(
            {std::move(file.Before[i]), paths.back() == written ? std::string() : std::move(written)});
    }
    PlaylistLoad load = BeginEntries(std::move(paths), std::move(lines));
    load.source_ = PlaylistLoad::Source::M3u;
    load.fileName_ = path;
    load.header_ = std::move(file.Header);
    load.after_ = std::move(file.After);
    load.byteOrderMark_ = file.ByteOrderMark;
    load.folder_ = std::move(folder);
    return load;
}

PlaylistLoad PlaylistModel::BeginImportPls(const std::string& path) const {
    std::string text;
    int error = 0;
    if (!ReadTextFile(path, text, error))
        return BeginFailedOpen(path, error);
    std::vector<std::string> paths = ParsePls(text);
    const std::string_view folder = FolderOfFile(path);
    for (std::string& entry : paths)
        if (!entry.empty())
            entry = EntryPath(entry, folder, FileExists);
    PlaylistLoad load = BeginEntries(std::move(paths), {});
    load.source_ = PlaylistLoad::Source::Pls;
    load.fileName_ = path;
    return load;
}

PlaylistResult PlaylistModel::Finish(PlaylistLoad load) {
    if (load.failure_)
        return *load.failure_;
    if (!load.Complete() || load.revision_ != revision_) {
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
        Changed();
        Notify([=](PlaylistListener& l) { l.RowsInserted(first, last); });
    }
    modified_ = true;

    PlaylistResult result;
    result.Outcome = PlaylistOutcome::Done;
    result.Status.PlaylistTime = TotalTimeText(" Total Time: ", seconds_);
    result.Status.FileSize = NoFileSizeText;
    result.Status.TrackTime = NoTrackTimeText;
    result.ConsoleTracksChanged = true;
    return result;
}

PlaylistResult PlaylistModel::FinishReplace(PlaylistLoad& load) {
    Notify([](PlaylistListener& l) { l.ModelAboutToBeReset(); });
    paths_ = std::move(load.files_);
    rows_ = std::move(load.rows_);
    lines_ = std::move(load.lines_);
    SetTotal(load.total_);
    Changed();
    Notify([](PlaylistListener& l) { l.ModelReset(); });

    // An M3U file's lines are kept for saving it; rows from anywhere else forget them.
    header_ = std::move(load.header_);
    after_ = std::move(load.after_);
    byteOrderMark_ = load.byteOrderMark_;
    folder_ = std::move(load.folder_);
    switch (load.source_) {
    case PlaylistLoad::Source::Entries:
        break; // name and modified flag are the caller's
    case PlaylistLoad::Source::M3u:
        fileName_ = load.fileName_;
        tabCaption_ = TabCaptionFor(load.fileName_);
        modified_ = false;
        break;
    case PlaylistLoad::Source::Pls:
        fileName_.clear();
        tabCaption_ = TabCaptionFor(load.fileName_);
        modified_ = false;
        break;
    }

    PlaylistResult result;
    result.Outcome = PlaylistOutcome::Done;
    result.Status.PlaylistTime = TotalTimeText(" Playlist Time: ", seconds_);
    result.Status.FileSize = NoFileSizeText;
    result.Status.TrackTime = NoTrackTimeText;
    return result;
}

PlaylistResult PlaylistModel::FinishRefresh(PlaylistLoad& load) {
    rows_ = std::move(load.rows_);
    SetTotal(load.total_);
    Changed();
    if (!rows_.empty()) {
        const int last = RowCount() - 1;
        Notify([last](PlaylistListener& l) { l.RowsChanged(0, last); });
    }

    PlaylistResult result;
    result.Outcome = PlaylistOutcome::Done;
    result.Status.FileSize = NoFileSizeText;
    result.Status.TrackTime = NoTrackTimeText;
    result.ConsoleTracksChanged = true;
    return result;
}

PlaylistResult PlaylistModel::AddFiles(const std::vector<std::string>& paths) {
    PlaylistLoad load = BeginAddFiles(paths);
    load.ReadRest();
    return Finish(std::move(load));
}

PlaylistResult PlaylistModel::LoadPlaylistRows(const std::vector<std::string>& paths) {
    PlaylistLoad load = BeginLoadPlaylistRows(paths);
    load.ReadRest();
    return Finish(std::move(load));
}

PlaylistResult PlaylistModel::RefreshList() {
    PlaylistLoad load = BeginRefresh();
    load.ReadRest();
    return Finish(std::move(load));
}

PlaylistResult PlaylistModel::CheckTrack(int row) const {
    PlaylistResult result;
    if (row < 0 || row >= RowCount())
        return result;
    TTrackInfo info{};
    const bool read = ReadTrackInfo(info, Path(row).c_str()) != tiCannotOpen;
    result.Outcome = PlaylistOutcome::Done;
    result.Status.FileSize =
        std::string(" Size: ") + (read ? FormatThousands(info.FileSize) : "0") + " bytes";
    // A file that cannot be read shows the time its row shows (an "#EXTINF" time, else 0:00).
    result.Status.TrackTime = std::string(" Track Time: ") +
                              (read ? std::string(info.TimeText, strnlen(info.TimeText, sizeof info.TimeText))
                                    : Row(row).SubItems[6]);
    return result;
}

ConsoleTrackList PlaylistModel::FillConsoleTracks(int currentTrack) const {
    ConsoleTrackList list;
    list.Captions.reserve(rows_.size());
    for (const PlaylistRow& row : rows_)
        list.Captions.push_back(row.Caption);
    list.Selected = currentTrack >= 0 && currentTrack < RowCount() ? currentTrack : -1;
    return list;
}

void PlaylistModel::RenumberRow(int row, int position) {
    std::string& caption = rows_[size_t(row)].Caption;
    caption = RenumberCaption(caption, position);
}

void PlaylistModel::Exchange(int a, int b) {
    std::swap(paths_[size_t(a)], paths_[size_t(b)]);
    std::swap(rows_[size_t(a)], rows_[size_t(b)]);
    std::swap(lines_[size_t(a)], lines_[size_t(b)]); // an entry's "#" lines travel with it
    RenumberRow(a, a);
    RenumberRow(b, b);
    Changed();
}

PlaylistResult PlaylistModel::RemoveFile(int selected, PlayState& state) {
    PlaylistResult result;
    if (selected < 0 || selected >= RowCount())
        return result;
    if (selected == state.CurrentTrack && state.Playing) {
        result.Outcome = PlaylistOutcome::Refused;
        result.Message = "You cannot remove a file while it is playing!";
        return result;
    }
    result.Outcome = PlaylistOutcome::Done;
    modified_ = true;

    if (RowCount() == 1) {
        Notify([](PlaylistListener& l) { l.RowsAboutToBeRemoved(0, 0); });
        paths_.clear();
        rows_.clear();
        lines_.clear();
        seconds_ = 0;
        Changed();
        Notify([](PlaylistListener& l) { l.RowsRemoved(0, 0); });
        result.Status.PlaylistTime = " Playlist Total: 00:00";
        return result;
    }

    const int32_t removedSeconds = CountedSeconds(selected);
    if (selected < state.CurrentTrack)
        --state.CurrentTrack;

    Notify([selected](PlaylistListener& l) { l.RowsAboutToBeRemoved(selected, selected); });
    paths_.erase(paths_.begin() + selected);
    rows_.erase(rows_.begin() + selected);
    lines_.erase(lines_.begin() + selected); // its "#" lines go with it
    for (int row = selected; row < RowCount(); ++row)
        RenumberRow(row, row);
    SetTotal(int64_t(seconds_) - removedSeconds);
    Changed();
    Notify([selected](PlaylistListener& l) { l.RowsRemoved(selected, selected); });
    if (selected < RowCount()) {
        const int last = RowCount() - 1;
        Notify([=](PlaylistListener& l) { l.RowsChanged(selected, last); });
    }

    result.Status.PlaylistTime = TotalTimeText(" Playlist Time: ", seconds_);
    if (state.Playing && state.PlayingPlaylist && state.CurrentTrack >= 0 &&
        state.CurrentTrack < RowCount()) {
        const std::string& current = Path(state.CurrentTrack);
        TTrackInfo playing{};
        const std::string title =
            ShownText(ReadShownTrackInfo(playing, current.c_str()) == tiTagFound ? FieldText(playing.SongName)
                                                                                 : current);
        result.Status.PlayStatus =
            "Playing... " + title + " (Track " + std::to_string(state.CurrentTrack + 1) + ")";
    }
    result.SelectRow = selected < RowCount() ? selected : -1;
    result.ConsoleTracksChanged = true;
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
    if (target == state.CurrentTrack)
        target += step;
    if (!inside(target))
        return result;
    Exchange(selected, target);
    if (selected == state.CurrentTrack)
        state.CurrentTrack = target;
    const int first = std::min(selected, target), last = std::max(selected, target);
    Notify([=](PlaylistListener& l) { l.RowsChanged(first, last); });
    modified_ = true;
    result.Outcome = PlaylistOutcome::Done;
    result.SelectRow = target;
    result.ConsoleTracksChanged = true;
    return result;
}

PlaylistResult PlaylistModel::Shuffle(const PlayState& state) {
    PlaylistResult result;
    std::vector<size_t> movable;
    movable.reserve(rows_.size());
    for (size_t row = 0; row < rows_.size(); ++row)
        if (int(row) != state.CurrentTrack)
            movable.push_back(row);
    if (movable.size() < 2)
        return result;

    // Fisher-Yates over the movable places: order[k] is the row that goes to movable[k].
    std::vector<size_t> order = movable;
    for (size_t k = order.size() - 1; k > 0; --k) {
        std::uniform_int_distribution<size_t> pick(0, k);
        std::swap(order[k], order[pick(random_)]);
    }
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
    for (size_t row = 0; row < rows_.size(); ++row)
        RenumberRow(int(row), int(row));
    Changed();
    const int last = RowCount() - 1;
    Notify([last](PlaylistListener& l) { l.RowsChanged(0, last); });

    modified_ = true;
    result.Outcome = PlaylistOutcome::Done;
    result.ConsoleTracksChanged = true;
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
    header_.clear();
    after_.clear();
    byteOrderMark_ = false;
    folder_.clear();
    fileName_.clear();
    tabCaption_ = UntitledTabCaption;
    modified_ = false;
    state.CurrentTrack = -1;

    PlaylistResult result;
    result.Outcome = PlaylistOutcome::Done;
    result.Status.PlaylistTime = "Playlist Time: 00:00";
    if (state.Playing)
        result.Controls = state.PlayingPlaylist ? PlayerControls::Unchanged : PlayerControls::NoTrackSkipping;
    else
        result.Controls = PlayerControls::Idle;
    return result;
}

PlaylistResult PlaylistModel::OpenPlaylist(const std::string& path) {
    PlaylistLoad load = BeginOpenPlaylist(path);
    load.ReadRest();
    return Finish(std::move(load));
}

PlaylistResult PlaylistModel::Save() {
    if (fileName_.empty()) {
        PlaylistResult result;
        result.Outcome = PlaylistOutcome::NeedsFileName;
        return result;
    }
    PlaylistResult result = WriteM3u(fileName_);
    if (result.Outcome == PlaylistOutcome::Done)
        modified_ = false;
    return result;
}

PlaylistResult PlaylistModel::WriteM3u(const std::string& path) {
    // An entry written relative to the file's folder names another file in another folder.
    const std::string_view folder = FolderOfFile(path);
    const auto keepsWritten = [&](const M3uEntryLines& lines) {
        return !lines.Written.empty() && (folder == folder_ || !IsRelativeEntry(lines.Written));
    };
    size_t total = Utf8ByteOrderMark.size() + header_.size() + after_.size();
    for (size_t i = 0; i < paths_.size(); ++i)
        total += lines_[i].Before.size() + std::max(paths_[i].size(), lines_[i].Written.size()) + 2;
    std::string text;
    text.reserve(total);
    text += header_;
    for (size_t i = 0; i < paths_.size(); ++i)
        AppendM3uEntry(text, lines_[i].Before, keepsWritten(lines_[i]) ? lines_[i].Written : paths_[i]);
    text += after_;
    MarkM3uText(text, byteOrderMark_);

    int error = 0;
    if (!WriteTextFileAtomic(path, text, error)) {
        PlaylistResult result = WriteFailure(path, error);
        result.FileName = path;
        return result;
    }
    // The playlist now holds what the file holds.
    byteOrderMark_ = text.starts_with(Utf8ByteOrderMark);
    if (folder != folder_) {
        for (M3uEntryLines& lines : lines_)
            if (!keepsWritten(lines))
                lines.Written.clear();
        folder_ = folder;
    }
    PlaylistResult result;
    result.Outcome = PlaylistOutcome::Done;
    result.FileName = path;
    return result;
}

PlaylistResult PlaylistModel::SaveAs(const std::string& chosenName) {
    const std::string path = WithM3uEnding(chosenName);
    PlaylistResult result = WriteM3u(path);
    if (result.Outcome == PlaylistOutcome::Done) {
        fileName_ = path;
        tabCaption_ = TabCaptionFor(path);
        modified_ = false;
    }
    return result;
}

PlaylistResult PlaylistModel::ImportPls(const std::string& path) {
    PlaylistLoad load = BeginImportPls(path);
    load.ReadRest();
    return Finish(std::move(load));
}

PlaylistResult PlaylistModel::ExportPls(const std::string& chosenName) const {
    PlaylistResult result;
    if (!CanExport())
        return result;
    const std::string path = WithPlsEnding(chosenName);
    int error = 0;
    if (!WriteTextFileAtomic(path, FormatPls(paths_), error))
        result = WriteFailure(path, error);
    else
        result.Outcome = PlaylistOutcome::Done;
    result.FileName = path;
    return result;
}

PlaylistResult PlaylistModel::ExportHtml(const std::string& chosenName, const LocalDateTime& now,
                                         const std::string& homePage) const {
    PlaylistResult result;
    if (!CanExport())
        return result;
    const std::string path = WithHtmlEnding(chosenName);
    int error = 0;
    const std::string page = JoinPlaylistLines(HtmlPageLines(rows_, tabCaption_, now, homePage));
    if (!WriteTextFileAtomic(path, page, error))
        result = WriteFailure(path, error);
    else
        result.Outcome = PlaylistOutcome::Done;
    result.FileName = path;
    return result;
}

bool ConfirmDiscard(const PlaylistModel& model, const std::function<DiscardAnswer()>& ask,
                    const std::function<bool()>& save) {
    if (!model.PlaylistModified())
        return true;
    switch (ask()) {
    case DiscardAnswer::Yes:
        return save();
    case DiscardAnswer::No:
        return true;
    case DiscardAnswer::Cancel:
        break;
    }
    return false;
}
