#include "playlist/PlaylistRows.h"

#include "mp3info/TextEncoding.h"
#include "mp3info/TextHelpers.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace {

// A record field as the user reads it.
template <size_t N> std::string ShownField(const char (&field)[N]) {
    return ShownText(FieldText(field));
}

std::string FileTitle(const std::string& path) {
    return ShownText(FileNameOfPath(path.c_str()));
}

// The title and artist of an "#EXTINF" line in place of the file name and the empty artist.
void ShowListedNames(PlaylistRow& row, int number, const ExtInf& listed) {
    if (!listed.Title.empty())
        row.Caption = NumberedCaption(number, ShownText(listed.Title));
    if (!listed.Artist.empty())
        row.SubItems[0] = ShownText(listed.Artist);
}

} // namespace

std::string NumberedCaption(int number, std::string_view title) {
    char digits[16];
    char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    std::string caption;
    caption.reserve(size_t(end - digits) + 4 + title.size());
    if (number >= 0 && number < 10)
        caption += '0'; // "%02d"
    caption.append(digits, end);
    caption += " - ";
    caption.append(title);
    return caption;
}

std::string RenumberCaption(std::string_view caption, int position) {
    size_t start = 0;
    while (start < caption.size() && caption[start] >= '0' && caption[start] <= '9')
        ++start;
    start += std::min<size_t>(3, caption.size() - start); // the " - " after the number
    return NumberedCaption(position + 1, caption.substr(start));
}

std::string SizeInMegabytes(int32_t fileSize) {
    if (fileSize < 0) {
        char text[64];
        std::snprintf(text, sizeof text, "%.02f", double(fileSize) * (1.0 / 1024) * (1.0 / 1024));
        return text;
    }
    // The size over 2^20 is exact in binary, so "%.02f" rounds size * 100 / 2^20 to the nearest
    // integer, a tie to the even one; done here in integers, as each row needs it.
    const int64_t scaled = int64_t(fileSize) * 100;
    int64_t hundredths = scaled >> 20;
    const int64_t rest = scaled & ((int64_t(1) << 20) - 1);
    const int64_t half = int64_t(1) << 19;
    if (rest > half || (rest == half && (hundredths & 1) != 0))
        ++hundredths;
    char text[32];
    char* end = std::to_chars(text, text + sizeof text, hundredths / 100).ptr;
    *end++ = '.';
    *end++ = char('0' + hundredths % 100 / 10);
    *end++ = char('0' + hundredths % 10);
    return std::string(text, end);
}

std::string TotalTimeText(std::string_view prefix, int32_t seconds) {
    char text[64];
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
    std::string result(prefix);
    result += text;
    return result;
}

PlaylistRow MakeTrackRow(int number, const std::string& path, const TTrackInfo& info, int result) {
    PlaylistRow row;
    char bitrate[32];
    char* end = std::to_chars(bitrate, bitrate + sizeof bitrate, int(info.Bitrate)).ptr;
    row.SubItems[2].assign(bitrate, end).append(" kBit");
    row.SubItems[6] = FieldText(info.TimeText);
    row.SubItems[7] = SizeInMegabytes(info.FileSize);
    if (result != tiTagFound) {
        row.Caption = NumberedCaption(number, FileTitle(path));
        return row;
    }
    row.Caption = NumberedCaption(number, ShownField(info.SongName));
    row.SubItems[0] = ShownField(info.Artist);
    row.SubItems[1] = ShownField(info.Album);
    row.SubItems[3] = GenreText(FieldText(info.GenreName).c_str());
    row.SubItems[4] = ShownField(info.Comments);
    row.SubItems[5] = ShownField(info.Year);
    return row;
}

PlaylistRow MakeUnreadableRow(int number, const std::string& path) {
    PlaylistRow row;
    row.Caption = NumberedCaption(number, FileTitle(path));
    row.SubItems[2] = "0 kBit";
    row.SubItems[6] = "0:00";
    row.SubItems[7] = "0.00";
    return row;
}

PlaylistRow MakeTrackRow(int number, const std::string& path, const TTrackInfo& info, int result,
                         const ExtInf& listed) {
    PlaylistRow row = MakeTrackRow(number, path, info, result);
    if (result != tiTagFound)
        ShowListedNames(row, number, listed);
    return row;
}

PlaylistRow MakeUnreadableRow(int number, const std::string& path, const ExtInf& listed) {
    PlaylistRow row = MakeUnreadableRow(number, path);
    ShowListedNames(row, number, listed);
    if (listed.Seconds >= 0)
        row.SubItems[6] = TrackTimeText(listed.Seconds);
    return row;
}

std::string TrackTimeText(int32_t seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
    return text;
}
