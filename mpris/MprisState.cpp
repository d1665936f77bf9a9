/*
 * Translates the player's own values into the values MPRIS clients expect, and compares one look
 * at the player with the next. DescribeTrack fills the track part of a Snapshot; ChangedProperties
 * and SeekedBetween then set an earlier snapshot against a later one, and SetPositionTarget checks
 * a client's request against the current one. The functions keep no state between calls, so the
 * caller holds on to the snapshots.
 */
#include "mpris/MprisState.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

constexpr int MaxBar = 32;

// The slash is let through so that a path keeps its separators. The ranges are spelled out, so the
// result does not depend on the locale.
bool Unreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}

} // namespace

const char* StatusText(Status status) {
    switch (status) {
    case Status::Playing:
        return "Playing";
    case Status::Paused:
        return "Paused";
    case Status::Stopped:
        break;
    }
    return "Stopped";
}

const char* LoopText(bool loop) {
    return loop ? "Playlist" : "None";
}

// An unknown text gives no value rather than false, so a caller can tell it from a request to turn
// repeat off. The comparison is case-sensitive.
std::optional<bool> LoopFromText(const std::string& text) {
    if (text == "None")
        return false;
    if (text == "Playlist" || text == "Track")
        return true;
    return std::nullopt;
}

double VolumeFromBar(int bar) {
    return double(std::clamp(bar, 0, MaxBar)) / MaxBar;
}

int BarFromVolume(double volume) {
    if (!(volume > 0)) // NaN too
        return 0;
    // Rounding lets each bar step survive the trip through VolumeFromBar and back. 0.3 gives 9.6
    // and so bar 10; 1.5 gives 48, which is cut to 32.
    return std::min(MaxBar, int(std::lround(volume * MaxBar)));
}

std::string FileUrl(const std::string& path) {
    static const char* digits = "0123456789ABCDEF";
    std::string url = "file://";
    for (const char c : path) {
        // Plain char may be signed: a UTF-8 byte such as 0xC3 would then be negative and index
        // before the start of digits.
        const auto b = static_cast<unsigned char>(c);
        if (Unreserved(b)) {
            url += c;
        } else {
            // High half first, then the low half: a space (0x20) becomes %20.
            url += '%';
            url += digits[b >> 4];
            url += digits[b & 15];
        }
    }
    return url;
}

int LeadingNumber(const std::string& text) {
    int number = 0;
    for (const char c : text) {
        // The limit is tested before the multiplication, so the result stays at six digits and
        // cannot overflow: "1234567" stops at 123456.
        if (c < '0' || c > '9' || number > 99'999)
            break;
        number = number * 10 + (c - '0');
    }
    return number;
}

void DescribeTrack(Snapshot& s, const TrackFacts& track, const TrackExtras& extras) {
    s.HasTrack = !track.Path.empty();
    // Each track field is reset, so a snapshot that is filled again keeps nothing of the track
    // before.
    if (!s.HasTrack) {
        s.TrackId = "/org/mpris/MediaPlayer2/TrackList/NoTrack";
        s.Title = s.Artist = s.Album = s.Genre = s.Comment = s.Url = s.AlbumArtist = s.ArtUrl = {};
        s.TrackNumber = s.DiscNumber = 0;
        s.LengthUs = 0;
        return;
    }
    // Unique per play position, so a client notices that the track changed even to the same file.
    s.TrackId =
        track.Index >= 0 ? "/org/tunaria/track/" + std::to_string(track.Index) : "/org/tunaria/track/file";
    s.Title = track.Title;
    s.Artist = track.Tagged ? track.Artist : std::string();
    s.Album = track.Tagged ? track.Album : std::string();
    s.Genre = track.Tagged ? track.Genre : std::string();
    s.Comment = track.Tagged ? track.Comment : std::string();
    s.AlbumArtist = track.Tagged ? extras.AlbumArtist : std::string();
    s.TrackNumber = track.Tagged ? LeadingNumber(extras.Track) : 0;
    s.DiscNumber = track.Tagged ? LeadingNumber(extras.Disc) : 0;
    // The cover does not depend on Tagged, unlike the texts above.
    s.ArtUrl = extras.CoverFile.empty() ? std::string() : FileUrl(extras.CoverFile);
    s.Url = FileUrl(track.Path);
    // Widened before multiplying, since 3000 seconds are already 3,000,000,000 microseconds, too
    // many for 32 bits. A negative length becomes 0, which SetPositionTarget takes as having no
    // upper limit.
    s.LengthUs = int64_t(std::max<int32_t>(0, track.Seconds)) * 1'000'000;
}

std::vector<std::string> ChangedProperties(const Snapshot& a, const Snapshot& b) {
    std::vector<std::string> changed;
    if (a.PlaybackStatus != b.PlaybackStatus)
        changed.push_back("PlaybackStatus");
    // MPRIS has one Metadata property for the whole track, so a difference in one field announces
    // all of them.
    if (a.HasTrack != b.HasTrack || a.TrackId != b.TrackId || a.Title != b.Title || a.Artist != b.Artist ||
        a.Album != b.Album || a.Genre != b.Genre || a.Comment != b.Comment || a.Url != b.Url ||
        a.AlbumArtist != b.AlbumArtist || a.TrackNumber != b.TrackNumber || a.DiscNumber != b.DiscNumber ||
        a.ArtUrl != b.ArtUrl || a.LengthUs != b.LengthUs)
        changed.push_back("Metadata");
    if (a.VolumeBar != b.VolumeBar)
        changed.push_back("Volume");
    if (a.Loop != b.Loop)
        changed.push_back("LoopStatus");
    if (a.CanGoNext != b.CanGoNext)
        changed.push_back("CanGoNext");
    if (a.CanGoPrevious != b.CanGoPrevious)
        changed.push_back("CanGoPrevious");
    if (a.CanSeek != b.CanSeek)
        changed.push_back("CanSeek");
    return changed;
}

bool SeekedBetween(const Snapshot& a, const Snapshot& b) {
    // Comparing the seek counter instead of a position keeps normal playback from looking like a
    // seek.
    return a.Seeks != b.Seeks && b.HasTrack && a.TrackId == b.TrackId;
}

std::optional<int64_t> SetPositionTarget(const Snapshot& now, const std::string& trackId,
                                         int64_t positionUs) {
    if (!now.CanSeek || !now.HasTrack || trackId != now.TrackId || positionUs < 0 ||
        (now.LengthUs > 0 && positionUs > now.LengthUs))
        return std::nullopt;
    return positionUs;
}
