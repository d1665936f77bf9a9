// The playlist model itself: its state, its listeners, single rows and what the window reads.
#include "playlist/PlaylistModel.h"

#include "base/Localized.h"

#include "mp3info/TextEncoding.h"
#include "mp3info/TextHelpers.h"
#include "playlist/PlaylistText.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstring>

namespace {

// Revisions come from one counter, so no two models ever share one.
uint64_t NextRevision() {
    // Atomic, so that models made on several threads still get different numbers. The first one
    // given is 1, so a load's default 0 matches no playlist.
    static std::atomic<uint64_t> last{0};
    return ++last;
}

} // namespace

// firstRevision_ copies revision_, which works because the class declares revision_ first and
// members are initialised in that order.
PlaylistModel::PlaylistModel() : revision_(NextRevision()), firstRevision_(revision_) {
    random_.seed(uint64_t(std::chrono::system_clock::now().time_since_epoch().count()));
}

const std::string M3uEntryLines::NoText;

M3uEntryLines::M3uEntryLines(std::string before, std::string written, LineEnding end, bool fullPath)
    : end_(end), fullPath_(fullPath) {
    // No allocation for an entry without texts: Before() and Written() then refer to the shared
    // NoText.
    if (!before.empty() || !written.empty())
        texts_ = std::make_unique<Texts>(Texts{std::move(before), std::move(written)});
}

M3uEntryLines::M3uEntryLines(const M3uEntryLines& other)
    : texts_(other.texts_ ? std::make_unique<Texts>(*other.texts_) : nullptr), end_(other.end_),
      fullPath_(other.fullPath_) {}

M3uEntryLines& M3uEntryLines::operator=(const M3uEntryLines& other) {
    // The copy is made in full before the move takes it over, so a failed allocation leaves this
    // entry as it was.
    if (this != &other)
        *this = M3uEntryLines(other);
    return *this;
}

void M3uEntryLines::SetWritten(std::string written) {
    if (texts_)
        texts_->Written = std::move(written);
    else if (!written.empty())
        texts_ = std::make_unique<Texts>(Texts{std::string(), std::move(written)});
    // Restores the rule that texts_ is null while both texts are empty, for instance when Written
    // is cleared and Before was empty already.
    if (texts_ && texts_->Before.empty() && texts_->Written.empty())
        texts_.reset();
}

// The pointer is not owned and Notify calls through it, so a listener must be removed before it is
// destroyed. Adding or removing one from inside a notification would upset the loop over the list.
void PlaylistModel::AddListener(PlaylistListener* listener) {
    listeners_.push_back(listener);
}

void PlaylistModel::RemoveListener(PlaylistListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void PlaylistModel::SetTotal(int64_t seconds) {
    // A sum above the range is held at its end: 3000000000 seconds become 2147483647.
    seconds_ = int32_t(std::clamp<int64_t>(seconds, 0, INT32_MAX));
}

void PlaylistModel::Changed() {
    revision_ = NextRevision();
}

std::string PlaylistModel::PathInFolder(const std::string& folder, const std::string& name) {
    return folder + PathSeparator + name;
}

std::string PlaylistModel::TitleFor(const std::string& path) {
    return std::string(PlaylistTitlePrefix) + ShownText(FileNameOfPath(path.c_str()));
}

PlaylistResult PlaylistModel::FileFailure(const char* what, const std::string& path, int error) {
    PlaylistResult result;
    result.Outcome = PlaylistOutcome::Failed;
    result.Message = what + ShownText(path);
    result.Error = error;
    return result;
}

PlaylistResult PlaylistModel::CheckTrack(int row) const {
    PlaylistResult result;
    // A row out of range gets the default result, NothingToDo with no status texts.
    if (row < 0 || row >= RowCount())
        return result;
    TTrackInfo info{};
    const bool read = ReadTrackInfo(info, Path(row).c_str()) != tiCannotOpen;
    result.Outcome = PlaylistOutcome::Done;
    result.Status.FileSize =
        Substitute(Localized("Playlist", " Size: %1 bytes"), {read ? FormatThousands(info.FileSize) : "0"});
    // A file that cannot be read shows the time its row shows (an "#EXTINF" time, else 0:00).
    result.Status.TrackTime = Localized("Playlist", " Track Time: ") +
                              (read ? std::string(info.TimeText, strnlen(info.TimeText, sizeof info.TimeText))
                                    : std::string(Row(row).Column(7)));
    return result;
}

TrackListing PlaylistModel::ListTracks(int currentTrack) const {
    TrackListing list;
    list.Captions.reserve(rows_.size());
    // The captions are copied, so the listing stays valid when the rows change later.
    for (const PlaylistRow& row : rows_)
        list.Captions.emplace_back(row.Caption());
    list.Selected = currentTrack >= 0 && currentTrack < RowCount() ? currentTrack : -1;
    return list;
}
