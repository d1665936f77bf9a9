// The texts of one playlist row and the small formatting rules around them.
#pragma once

#include "base/Localized.h"
#include "mp3info/TrackInfo.h"
#include "playlist/PlaylistText.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

constexpr int PlaylistColumnCount = 9;

// One row of the nine-column list: the caption (number and title) and eight sub-items (Artist, Album,
// Bitrate, Genre, Comment, Year, Time, Size (MB)). A big playlist holds many thousands, so the nine
// texts sit back to back in one block, with where each ends beside it.
class PlaylistRow {
public:
    PlaylistRow() = default;
    // The caption and the sub-items, in column order.
    explicit PlaylistRow(const std::array<std::string_view, PlaylistColumnCount>& texts);
    // The caption "%02d - %s" of `number` and `title`, and the sub-items.
    PlaylistRow(int number, std::string_view title, const std::array<std::string_view, 8>& subItems);
    PlaylistRow(const PlaylistRow& other);
    PlaylistRow& operator=(const PlaylistRow& other);
    PlaylistRow(PlaylistRow&& other) noexcept;
    PlaylistRow& operator=(PlaylistRow&& other) noexcept;
    ~PlaylistRow() = default;

    // Column 0 is the caption, column c (1..8) sub-item c - 1.
    std::string_view Column(int column) const;
    std::string_view Caption() const { return Column(0); }
    // Moves and removals renumber the caption; the other texts stay.
    void SetCaption(std::string_view caption);
    bool operator==(const PlaylistRow& other) const;

private:
    // Ends in the row itself reach 65,534 bytes; a longer row (an "#EXTINF" title has no limit) marks
    // its last end Wide and keeps the nine ends as size_t at the front of its block instead.
    static constexpr uint16_t Wide = UINT16_MAX;
    using Pieces = std::array<std::string_view, PlaylistColumnCount + 1>; // the caption in two
    void Build(const Pieces& pieces);
    size_t Front() const;
    size_t End(int column) const;

    std::unique_ptr<char[]> texts_; // null while every text is empty
    std::array<uint16_t, PlaylistColumnCount> ends_{};
};

enum class ColumnAlignment { Left, Centre };

struct PlaylistColumn {
    const char* Caption;
    ColumnAlignment Alignment;
};

// The list's columns in display order; column 0 shows the caption, column c the sub-item c - 1. The
// window shows the captions in the chosen language.
constexpr std::array<PlaylistColumn, PlaylistColumnCount> PlaylistColumns{{
    {TUNARIA_TR("Playlist", "   Song Name"), ColumnAlignment::Left},
    {TUNARIA_TR("Playlist", "Artist"), ColumnAlignment::Left},
    {TUNARIA_TR("Playlist", "Album"), ColumnAlignment::Left},
    {TUNARIA_TR("Playlist", "Bitrate"), ColumnAlignment::Left},
    {TUNARIA_TR("Playlist", "Genre"), ColumnAlignment::Left},
    {TUNARIA_TR("Playlist", "Comment"), ColumnAlignment::Left},
    {TUNARIA_TR("Playlist", "Year"), ColumnAlignment::Left},
    {TUNARIA_TR("Playlist", "Time"), ColumnAlignment::Centre},
    {TUNARIA_TR("Playlist", "Size (MB)"), ColumnAlignment::Centre},
}};

// The texts of a tagged row (title, artist, album, year, comment, genre) where the whole texts say more
// than the record's fixed fields, packed: empty when the record says it all, as for every file with an
// ID3v1 tag alone. A big playlist's reads are kept in this form.
std::string PackRowTexts(const TTrackInfo& info, int result, const TrackTags& tags);
// Whether `packed` is what PackRowTexts gives (a reader of stored bytes checks it).
bool IsPackedRowTexts(std::string_view packed);

// The row for a file that was read: the tagged layout for tiTagFound, the untagged one
// (file name as title, tag cells empty) for anything else. `number` is the 1-based position. `whole`
// (PackRowTexts) gives the texts the record cut.
PlaylistRow MakeTrackRow(int number, const std::string& path, const TTrackInfo& info, int result,
                         std::string_view whole = {});

// The row for an entry whose file cannot be opened: file name as title, zero numbers.
PlaylistRow MakeUnreadableRow(int number, const std::string& path);

// The same rows for an entry the playlist file describes with an "#EXTINF" line. A file that was
// read but has no tag takes its title and artist from there; an entry whose file cannot be opened
// takes its time too. A tag, when there is one, wins.
PlaylistRow MakeTrackRow(int number, const std::string& path, const TTrackInfo& info, int result,
                         const ExtInf& listed, std::string_view whole = {});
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
// The playlist's title as the HTML export writes it; the window shows the prefix in the chosen language.
inline constexpr std::string_view PlaylistTitlePrefix = TUNARIA_TR("Playlist", "Current Playlist - ");
inline constexpr const char* UntitledPlaylistTitle = TUNARIA_TR("Playlist", "Current Playlist - Untitled");

// Minutes and seconds of a total, each "%02d", after `prefix`: (" Total Time: ", 3725) gives
// " Total Time: 62:05". Minutes are not folded into hours.
std::string TotalTimeText(std::string_view prefix, int32_t seconds);
