// What the desktop's media controls see of Tunaria, without D-Bus: the player's state as MPRIS values,
// the volume and loop mappings, file URLs, and which properties changed between two looks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class Status { Stopped, Playing, Paused };

// One look at the player, in MPRIS terms.
struct Snapshot {
    Status PlaybackStatus = Status::Stopped;
    bool HasTrack = false;
    std::string TrackId; // a D-Bus object path naming the track
    std::string Title, Artist, Album, Genre, Comment, Url;
    std::string AlbumArtist;
    int TrackNumber = 0, DiscNumber = 0; // 0: not known
    std::string ArtUrl;                  // a "file://" URL of the cover, or empty
    int64_t LengthUs = 0;
    int VolumeBar = 32; // the volume bars' 0..32
    bool Loop = false;
    bool CanGoNext = false, CanGoPrevious = false;
    bool CanSeek = false;
    uint64_t Seeks = 0; // counts the seeks made, whoever asked

    bool operator==(const Snapshot&) const = default;
};

// What the player knows of its track, as the program holds it (texts UTF-8).
struct TrackFacts {
    std::string Path;    // bytes
    int Index = -1;      // playlist row, -1 for a single file
    bool Tagged = false; // the artist, album, genre and comment count only then
    std::string Title;   // the now-playing title (the tag's song, else the file name)
    std::string Artist, Album, Genre, Comment;
    int32_t Seconds = 0;
};

// What a tagged track's tag says beyond TrackFacts' texts.
struct TrackExtras {
    std::string AlbumArtist, Track, Disc; // Track and Disc as the tag has them: "n" or "n/m"
    std::string CoverFile;                // the cover as a file of its own, or empty
};

const char* StatusText(Status status);
const char* LoopText(bool loop);
// "None" turns repeat off; "Playlist" and "Track" (there is no single-track repeat) turn it on.
std::optional<bool> LoopFromText(const std::string& text);

double VolumeFromBar(int bar);    // 0..32 -> 0.0..1.0
int BarFromVolume(double volume); // clamped, nearest step

// "file://" and the path, every byte outside the unreserved set percent-encoded. (FileUrlPath in
// playlist/PlaylistText.h reads one back.)
std::string FileUrl(const std::string& path);

// The number at the start of a track or disc text ("3/12" gives 3); 0 for none.
int LeadingNumber(const std::string& text);

// The track part of a snapshot.
void DescribeTrack(Snapshot& snapshot, const TrackFacts& track, const TrackExtras& extras = {});

// The Player interface's property names whose values differ between two looks, in a fixed order.
std::vector<std::string> ChangedProperties(const Snapshot& before, const Snapshot& after);
// Whether the track was moved within between two looks (a new track is no seek).
bool SeekedBetween(const Snapshot& before, const Snapshot& after);

// SetPosition: the place to go to, in microseconds, or none when the track id is not the current
// track's, seeking is not offered, or the place lies outside the track.
std::optional<int64_t> SetPositionTarget(const Snapshot& now, const std::string& trackId, int64_t positionUs);
