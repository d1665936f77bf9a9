// The texts of one playlist row and the small formatting rules around them.
#pragma once

#include "mp3info/TrackInfo.h"
#include "playlist/PlaylistText.h"

#include <array>
#include <cassert>
#include <string>
#include <string_view>

// One row of the nine-column list: the caption (number and title) and eight sub-items.
struct PlaylistRow {
    std::string Caption;
    std::array<std::string, 8> SubItems; // Artist, Album, Bitrate, Genre, Comment, Year, Time, Size (MB)

    const std::string& Column(int column) const {
        assert(column >= 0 && column <= int(SubItems.size()));
        return column == 0 ? Caption : SubItems[size_t(column - 1)];
    }
    bool operator==(const PlaylistRow&) const = default;
};

enum class ColumnAlignment { Left, Centre };

struct PlaylistColumn {
    const char* Caption;
    ColumnAlignment Alignment;
};

constexpr int PlaylistColumnCount = 9;

// The list's columns in display order; column 0 shows the caption, column c the sub-item c - 1.
constexpr std::array<PlaylistColumn, PlaylistColumnCount> PlaylistColumns{{
    {"   Song Name", ColumnAlignment::Left},
    {"Artist", ColumnAlignment::Left},
    {"Album", ColumnAlignment::Left},
    {"Bitrate", ColumnAlignment::Left},
    {"Genre", ColumnAlignment::Left},
    {"Comment", ColumnAlignment::Left},
    {"Year", ColumnAlignment::Left},
    {"Time", ColumnAlignment::Centre},
    {"Size (MB)", ColumnAlignment::Centre},
}};

// The row for a file that was read: the tagged layout for tiTagFound, the untagged one
// (file name as title, tag cells empty) for anything else. `number` is the 1-based position.
PlaylistRow MakeTrackRow(int number, const std::string& path, const TTrackInfo& info, int result);

// The row for an entry whose file cannot be opened: file name as title, zero numbers.
PlaylistRow MakeUnreadableRow(int number, const std::string& path);

// The same rows for an entry the playlist file describes with an "#EXTINF" line. A file that was
// read but has no tag takes its title and artist from there; an entry whose file cannot be opened
// takes its time too. A tag, when there is one, wins.
PlaylistRow MakeTrackRow(int number, const std::string& path, const TTrackInfo& info, int result,
                         const ExtInf& listed);
PlaylistRow MakeUnreadableRow(int number, const std::string& path, const ExtInf& listed);

// "%d:%02d" of a track's seconds, as TTrackInfo's TimeText has it.
std::string TrackTimeText(int32_t seconds);

// "%02d - %s" of the number and the title.
std::string NumberedCaption(int number, std::string_view title);

// The caption renumbered for the 0-based `position`: the leading digits and the " - " after
// them are replaced, the title is kept.
std::string RenumberCaption(std::string_view caption, int position);

// "%.02f" of the size in MiB: 4,000,000 bytes give "3.81".
std::string SizeInMegabytes(int32_t fileSize);

// The playlist's title: the prefix and its file's name, or the untitled one.
inline constexpr std::string_view PlaylistTitlePrefix = "Current Playlist - ";
inline constexpr const char* UntitledPlaylistTitle = "Current Playlist - Untitled";

// Minutes and seconds of a total, each "%02d", after `prefix`: (" Total Time: ", 3725) gives
// " Total Time: 62:05". Minutes are not folded into hours.
std::string TotalTimeText(std::string_view prefix, int32_t seconds);
