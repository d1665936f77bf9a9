/*
 * Checks how the player's state becomes what the MPRIS media controls show, and how their requests
 * are read back, with no bus or running player. DescribeTrack turns the facts of a track into a
 * Snapshot. Two snapshots are then compared: ChangedProperties names the properties to announce,
 * and SeekedBetween tells a jump within a track from a change of track. SetPositionTarget judges a
 * request against one snapshot, while volume, loop and file URL conversions are tried in both
 * directions.
 */
#include "mpris/MprisState.h"
#include "playlist/PlaylistText.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(MprisState, VolumeMapsToTheBarsBothWays) {
    EXPECT_DOUBLE_EQ(VolumeFromBar(0), 0.0);
    EXPECT_DOUBLE_EQ(VolumeFromBar(16), 0.5);
    EXPECT_DOUBLE_EQ(VolumeFromBar(32), 1.0);
    EXPECT_DOUBLE_EQ(VolumeFromBar(40), 1.0);
    for (int bar = 0; bar <= 32; ++bar)
        EXPECT_EQ(BarFromVolume(VolumeFromBar(bar)), bar);
    // The volume is scaled to 32 steps and rounded to the nearest: 0.01 gives 0.32 and so bar 0,
    // 0.02 gives 0.64 and so bar 1. Values outside 0 to 1 are clamped. NaN compares false with
    // everything, so it needs an outcome of its own, bar 0.
    const struct {
        double Volume;
        int Bar;
    } cases[] = {{-1, 0}, {0.01, 0}, {0.02, 1}, {0.5, 16}, {1.0, 32}, {2.5, 32}, {std::nan(""), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(BarFromVolume(c.Volume), c.Bar) << c.Volume;
}

TEST(MprisState, LoopAndStatusTexts) {
    EXPECT_STREQ(LoopText(true), "Playlist");
    EXPECT_STREQ(LoopText(false), "None");
    // An empty optional does not equal false, so this tells "loop off" from a text that is not
    // recognised, such as the lower-case one below.
    EXPECT_EQ(LoopFromText("None"), false);
    EXPECT_EQ(LoopFromText("Playlist"), true);
    EXPECT_EQ(LoopFromText("Track"), true);
    EXPECT_EQ(LoopFromText("playlist"), std::nullopt);
    EXPECT_STREQ(StatusText(Status::Playing), "Playing");
    EXPECT_STREQ(StatusText(Status::Paused), "Paused");
    EXPECT_STREQ(StatusText(Status::Stopped), "Stopped");
}

TEST(MprisState, FileUrlsKeepEveryByteOfThePath) {
    const struct {
        std::string Path, Url;
    } cases[] = {
        {"/music/a.mp3", "file:///music/a.mp3"},
        {"/music/my song #1.mp3", "file:///music/my%20song%20%231.mp3"},
        {"/music/caf\xE9.mp3", "file:///music/caf%E9.mp3"}, // Latin-1 bytes stay bytes
        {"/m\xC3\xBCsik/100%.mp3", "file:///m%C3%BCsik/100%25.mp3"},
    };
    // A literal percent sign must become %25, or reading the URL back would take it for the start
    // of an escape. Slashes stay, as they separate the folders.
    for (const auto& c : cases) {
        EXPECT_EQ(FileUrl(c.Path), c.Url);
        EXPECT_EQ(FileUrlPath(c.Url), c.Path); // what OpenUri and a drop read back
    }
}

// Album artist, track and disc numbers and the cover travel with a tagged file; a change of any is a
// change of the metadata.
TEST(MprisState, TrackDescriptionCarriesAlbumArtistNumbersAndCover) {
    Snapshot s;
    DescribeTrack(s, {"/m/a.mp3", 0, true, "T", "A", "L", "G", "C", 10},
                  {"Various", "3/12", "2", "/c/f 1.jpg"});
    EXPECT_EQ(s.AlbumArtist, "Various");
    EXPECT_EQ(s.TrackNumber, 3);
    EXPECT_EQ(s.DiscNumber, 2);
    EXPECT_EQ(s.ArtUrl, "file:///c/f%201.jpg");
    Snapshot before = s;
    DescribeTrack(s, {"/m/a.mp3", 0, true, "T", "A", "L", "G", "C", 10},
                  {"Various", "4/12", "2", "/c/f 1.jpg"});
    EXPECT_EQ(ChangedProperties(before, s), std::vector<std::string>{"Metadata"});
    // The third fact says whether the file is tagged. It is false here, so the album artist and
    // the track number passed along are dropped.
    DescribeTrack(s, {"/m/b.mp3", 1, false, "b.mp3", "", "", "", "", 10}, {"stale", "7", "1", ""});
    EXPECT_EQ(s.AlbumArtist, "");
    EXPECT_EQ(s.TrackNumber, 0);
    EXPECT_EQ(s.ArtUrl, "");
    // Reads digits up to the first other character; 0 means there is no number.
    const std::pair<const char*, int> numbers[] = {{"3/12", 3}, {"12", 12}, {"", 0}, {"/5", 0}, {"x", 0}};
    for (const auto& [text, number] : numbers)
        EXPECT_EQ(LeadingNumber(text), number) << text;
}

// The title is the now-playing title the program gives, the file name of an untagged file included.
TEST(MprisState, TrackDescriptionKeepsTheTagsOfATaggedFileOnly) {
    Snapshot s;
    DescribeTrack(s, {"/music/Song & Dance.mp3", 2, true, "Title", "Artist", "Album", "R&B", "Nice", 250});
    EXPECT_TRUE(s.HasTrack);
    EXPECT_EQ(s.TrackId, "/org/tunaria/track/2");
    EXPECT_EQ(s.Title, "Title");
    EXPECT_EQ(s.Genre, "R&B");
    EXPECT_EQ(s.LengthUs, 250'000'000);
    EXPECT_EQ(s.Url, "file:///music/Song%20%26%20Dance.mp3");

    // Index -1 is a file without a playlist row, so its track id ends in "file" instead of a
    // number.
    DescribeTrack(s, {"/music/untagged.mp3", -1, false, "untagged.mp3", "stale", "stale", "", "", 60});
    EXPECT_EQ(s.Title, "untagged.mp3");
    EXPECT_EQ(s.Artist, "");
    EXPECT_EQ(s.Album, "");
    EXPECT_EQ(s.TrackId, "/org/tunaria/track/file");

    DescribeTrack(s, {});
    EXPECT_FALSE(s.HasTrack);
    EXPECT_EQ(s.TrackId, "/org/mpris/MediaPlayer2/TrackList/NoTrack");
    EXPECT_EQ(s.Url, "");
}

TEST(MprisState, ChangedPropertiesNameWhatDiffers) {
    Snapshot a;
    EXPECT_TRUE(ChangedProperties(a, a).empty());
    Snapshot b = a;
    b.PlaybackStatus = Status::Playing;
    b.Title = "x";
    b.VolumeBar = 3;
    b.Loop = true;
    b.CanGoNext = true;
    b.CanGoPrevious = true;
    // The names are compared in order, so their sequence counts as well. A changed title or length
    // is reported as "Metadata", not under its own name.
    EXPECT_EQ(ChangedProperties(a, b),
              (std::vector<std::string>{"PlaybackStatus", "Metadata", "Volume", "LoopStatus", "CanGoNext",
                                        "CanGoPrevious"}));
    Snapshot c = a;
    c.LengthUs = 1;
    EXPECT_EQ(ChangedProperties(a, c), std::vector<std::string>{"Metadata"});
}

// A track of 100 s at a row of the playlist.
TrackFacts Facts(const std::string& path, int row) {
    TrackFacts track;
    track.Path = path;
    track.Index = row;
    track.Title = "Title";
    track.Seconds = 100;
    return track;
}

// Facts gives 100 s, which is 100,000,000 microseconds; both ends of that range are valid targets.
// The id must match too, so a request meant for another track cannot move the current one.
TEST(MprisState, SetPositionOnlyForTheCurrentTrackWithinItsLength) {
    Snapshot s;
    DescribeTrack(s, Facts("/music/a.mp3", 2));
    s.CanSeek = true;
    const std::string id = s.TrackId;
    const struct {
        const char* Name;
        std::string Track;
        int64_t At;
        bool CanSeek;
        std::optional<int64_t> To;
    } cases[] = {
        {"within", id, 30'000'000, true, 30'000'000},
        {"the start", id, 0, true, 0},
        {"the end", id, 100'000'000, true, 100'000'000},
        {"past the end", id, 100'000'001, true, std::nullopt},
        {"before the start", id, -1, true, std::nullopt},
        {"another track", "/org/tunaria/track/3", 1'000'000, true, std::nullopt},
        {"a player that cannot seek", id, 1'000'000, false, std::nullopt},
    };
    for (const auto& c : cases) {
        s.CanSeek = c.CanSeek;
        EXPECT_EQ(SetPositionTarget(s, c.Track, c.At), c.To) << c.Name;
    }
    // Seeking is allowed, the id matches and position 0 is within a length of 0, so the refusal
    // has to come from there being no track.
    Snapshot none;
    DescribeTrack(none, TrackFacts{});
    none.CanSeek = true;
    EXPECT_EQ(SetPositionTarget(none, none.TrackId, 0), std::nullopt);
}

TEST(MprisState, ASeekIsAnnouncedAndANewTrackIsNoSeek) {
    Snapshot before;
    DescribeTrack(before, Facts("/music/a.mp3", 0));
    Snapshot seeked = before;
    ++seeked.Seeks;
    EXPECT_TRUE(SeekedBetween(before, seeked));
    EXPECT_FALSE(SeekedBetween(before, before));
    // The seek count still differs from that of the first snapshot, but the track does too, and
    // that takes precedence.
    Snapshot next = seeked;
    DescribeTrack(next, Facts("/music/b.mp3", 1));
    EXPECT_FALSE(SeekedBetween(before, next));
    Snapshot canSeek = before;
    canSeek.CanSeek = true;
    EXPECT_EQ(ChangedProperties(before, canSeek), std::vector<std::string>{"CanSeek"});
}
