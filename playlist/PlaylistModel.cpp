#include "playlist/PlaylistModel.h"

#include "mp3info/TextEncoding.h"
#include "mp3info/TextHelpers.h"
#include "playlist/PlaylistFiles.h"
#include "playlist/PlaylistText.h"

#include <algorithm>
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

} // namespace

PlaylistModel::PlaylistModel() {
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

PlaylistRow PlaylistModel::BuildRow(const std::string& path, int number, int32_t& seconds) const {
    TTrackInfo info{};
    const int result = ReadShownTrackInfo(info, path.c_str());
    if (result == tiCannotOpen) {
        seconds = 0;
        return MakeUnreadableRow(number, path);
    }
    seconds = info.Seconds;
    return MakeTrackRow(number, path, info, result);
}

void PlaylistModel::AddTrackRow(const std::string& path, const TTrackInfo& info, int result) {
    const int row = RowCount();
    Notify([row](PlaylistListener& l) { l.RowsAboutToBeInserted(row, row); });
    paths_.push_back(path);
    if (result == tiCannotOpen) {
        rows_.push_back(MakeUnreadableRow(row + 1, path));
    } else {
        rows_.push_back(MakeTrackRow(row + 1, path, info, result));
        SetTotal(int64_t(seconds_) + info.Seconds);
    }
    Notify([row](PlaylistListener& l) { l.RowsInserted(row, row); });
}

std::string PlaylistModel::FileBoxPath(const std::string& folder, const std::string& name) {
    return folder + PathSeparator + name;
}

PlaylistResult PlaylistModel::AddFiles(const std::vector<std::string>& paths) {
    std::vector<std::string> newPaths;
    std::vector<PlaylistRow> newRows;
    int64_t total = seconds_;
    for (const std::string& path : paths) {
        if (path.empty())
            continue;
        TTrackInfo info{};
        const int read = ReadShownTrackInfo(info, path.c_str());
        if (read == tiCannotOpen)
            continue; // a chosen file that cannot be opened is left out
        newRows.push_back(MakeTrackRow(RowCount() + int(newRows.size()) + 1, path, info, read));
        newPaths.push_back(path);
        total += info.Seconds;
    }
    if (!newRows.empty()) {
        const int first = RowCount();
        const int last = first + int(newRows.size()) - 1;
        Notify([=](PlaylistListener& l) { l.RowsAboutToBeInserted(first, last); });
        paths_.insert(paths_.end(), std::make_move_iterator(newPaths.begin()),
                      std::make_move_iterator(newPaths.end()));
        rows_.insert(rows_.end(), std::make_move_iterator(newRows.begin()),
                     std::make_move_iterator(newRows.end()));
        SetTotal(total);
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

PlaylistResult PlaylistModel::LoadPlaylistRows(const std::vector<std::string>& paths) {
    std::vector<std::string> newPaths;
    std::vector<PlaylistRow> newRows;
    newPaths.reserve(paths.size());
    newRows.reserve(paths.size());
    int64_t total = 0;
    for (const std::string& path : paths) {
        if (path.empty())
            continue; // blank lines are not entries
        int32_t seconds = 0;
        newRows.push_back(BuildRow(path, int(newRows.size()) + 1, seconds));
        newPaths.push_back(path);
        total += seconds;
    }
    Notify([](PlaylistListener& l) { l.ModelAboutToBeReset(); });
    paths_ = std::move(newPaths);
    rows_ = std::move(newRows);
    SetTotal(total);
    Notify([](PlaylistListener& l) { l.ModelReset(); });

    PlaylistResult result;
    result.Outcome = PlaylistOutcome::Done;
    result.Status.PlaylistTime = TotalTimeText(" Playlist Time: ", seconds_);
    result.Status.FileSize = NoFileSizeText;
    result.Status.TrackTime = NoTrackTimeText;
    return result;
}

PlaylistResult PlaylistModel::RefreshList() {
    int64_t total = 0;
    for (int row = 0; row < RowCount(); ++row) {
        assert(!paths_[size_t(row)].empty());
        int32_t seconds = 0;
        rows_[size_t(row)] = BuildRow(paths_[size_t(row)], row + 1, seconds);
        total += seconds;
    }
    SetTotal(total);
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

PlaylistResult PlaylistModel::CheckTrack(int row) const {
    PlaylistResult result;
    if (row < 0 || row >= RowCount())
        return result;
    TTrackInfo info{};
    const bool read = ReadTrackInfo(info, Path(row).c_str()) != tiCannotOpen;
    result.Outcome = PlaylistOutcome::Done;
    result.Status.FileSize =
        std::string(" Size: ") + (read ? FormatThousands(info.FileSize) : "0") + " bytes";
    result.Status.TrackTime = std::string(" Track Time: ") +
                              (read ? std::string(info.TimeText, strnlen(info.TimeText, sizeof info.TimeText))
                                    : std::string("0:00"));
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
    RenumberRow(a, a);
    RenumberRow(b, b);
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
        seconds_ = 0;
        Notify([](PlaylistListener& l) { l.RowsRemoved(0, 0); });
        result.Status.PlaylistTime = " Playlist Total: 00:00";
        return result;
    }

    TTrackInfo info{};
    const int32_t removedSeconds =
        ReadTrackInfo(info, Path(selected).c_str()) == tiCannotOpen ? 0 : info.Seconds;
    if (selected < state.CurrentTrack)
        --state.CurrentTrack;

    Notify([selected](PlaylistListener& l) { l.RowsAboutToBeRemoved(selected, selected); });
    paths_.erase(paths_.begin() + selected);
    rows_.erase(rows_.begin() + selected);
    for (int row = selected; row < RowCount(); ++row)
        RenumberRow(row, row);
    SetTotal(int64_t(seconds_) - removedSeconds);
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
            ShownText(ReadShownTrackInfo(playing, current.c_str()) == tiTagFound
                          ? std::string(playing.SongName, strnlen(playing.SongName, sizeof playing.SongName))
                          : current);
        result.Status.PlayStatus =
            "Playing... " + title + " (Track " + std::to_string(state.CurrentTrack + 1) + ")";
    }
    result.SelectRow = selected < RowCount() ? selected : -1;
    result.ConsoleTracksChanged = true;
    return result;
}

PlaylistResult PlaylistModel::MoveUp(int selected, PlayState& state) {
    PlaylistResult result;
    if (selected <= 0 || selected >= RowCount())
        return result;
    int target = selected - 1;
    if (target == state.CurrentTrack)
        target = selected - 2; // pass over the current track's row
    if (target < 0)
        return result;
    Exchange(selected, target);
    if (selected == state.CurrentTrack)
        state.CurrentTrack = target;
    Notify([=](PlaylistListener& l) { l.RowsChanged(target, selected); });
    modified_ = true;
    result.Outcome = PlaylistOutcome::Done;
    result.SelectRow = target;
    result.ConsoleTracksChanged = true;
    return result;
}

PlaylistResult PlaylistModel::MoveDown(int selected, PlayState& state) {
    PlaylistResult result;
    if (selected < 0 || selected >= RowCount() - 1)
        return result;
    int target = selected + 1;
    if (target == state.CurrentTrack)
        target = selected + 2;
    if (target >= RowCount())
        return result;
    Exchange(selected, target);
    if (selected == state.CurrentTrack)
        state.CurrentTrack = target;
    Notify([=](PlaylistListener& l) { l.RowsChanged(selected, target); });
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
    for (size_t k = 0; k < movable.size(); ++k) {
        paths[movable[k]] = std::move(paths_[order[k]]);
        rows[movable[k]] = std::move(rows_[order[k]]);
    }
    paths_ = std::move(paths);
    rows_ = std::move(rows);
    for (size_t row = 0; row < rows_.size(); ++row)
        RenumberRow(int(row), int(row));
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
    seconds_ = 0;
    Notify([](PlaylistListener& l) { l.ModelReset(); });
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
    std::string text;
    int error = 0;
    if (!ReadTextFile(path, text, error))
        return FileFailure("Cannot open file ", path, error);
    PlaylistResult result = LoadPlaylistRows(ParseM3u(text));
    fileName_ = path;
    tabCaption_ = TabCaptionFor(path);
    modified_ = false;
    return result;
}

PlaylistResult PlaylistModel::Save() {
    if (fileName_.empty()) {
        PlaylistResult result;
        result.Outcome = PlaylistOutcome::NeedsFileName;
        return result;
    }
    int error = 0;
    if (!WriteTextFileAtomic(fileName_, FormatM3u(paths_), error))
        return FileFailure("Cannot create file ", fileName_, error);
    modified_ = false;
    PlaylistResult result;
    result.Outcome = PlaylistOutcome::Done;
    result.FileName = fileName_;
    return result;
}

PlaylistResult PlaylistModel::SaveAs(const std::string& chosenName) {
    const std::string path = WithM3uEnding(chosenName);
    int error = 0;
    if (!WriteTextFileAtomic(path, FormatM3u(paths_), error)) {
        PlaylistResult result = FileFailure("Cannot create file ", path, error);
        result.FileName = path;
        return result;
    }
    fileName_ = path;
    tabCaption_ = TabCaptionFor(path);
    modified_ = false;
    PlaylistResult result;
    result.Outcome = PlaylistOutcome::Done;
    result.FileName = path;
    return result;
}

PlaylistResult PlaylistModel::ImportPls(const std::string& path) {
    std::string text;
    int error = 0;
    if (!ReadTextFile(path, text, error))
        return FileFailure("Cannot open file ", path, error);
    PlaylistResult result = LoadPlaylistRows(ParsePls(text));
    fileName_.clear();
    tabCaption_ = TabCaptionFor(path);
    modified_ = false;
    return result;
}

PlaylistResult PlaylistModel::ExportPls(const std::string& chosenName) const {
    PlaylistResult result;
    if (!CanExport())
        return result;
    const std::string path = WithPlsEnding(chosenName);
    int error = 0;
    if (!WriteTextFileAtomic(path, FormatPls(paths_), error))
        result = FileFailure("Cannot create file ", path, error);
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
        result = FileFailure("Cannot create file ", path, error);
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
