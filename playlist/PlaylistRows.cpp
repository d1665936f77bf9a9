#include "playlist/PlaylistRows.h"

#include "mp3info/TextHelpers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// A record field up to its NUL, never past the field even when the NUL is missing.
template <size_t N> std::string FieldText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

std::string FileTitle(const std::string& path) {
    return FileNameOfPath(path.c_str());
}

} // namespace

std::string NumberedCaption(int number, std::string_view title) {
    char prefix[32];
    const int length = std::snprintf(prefix, sizeof prefix, "%02d - ", number);
    std::string caption;
    caption.reserve(size_t(length) + title.size());
    caption.append(prefix, size_t(length));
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
    char text[64];
    std::snprintf(text, sizeof text, "%.02f", double(fileSize) * (1.0 / 1024) * (1.0 / 1024));
    return text;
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
    std::snprintf(bitrate, sizeof bitrate, "%d kBit", int(info.Bitrate));
    row.SubItems[2] = bitrate;
    row.SubItems[6] = FieldText(info.TimeText);
    row.SubItems[7] = SizeInMegabytes(info.FileSize);
    if (result != tiTagFound) {
        row.Caption = NumberedCaption(number, FileTitle(path));
        return row;
    }
    row.Caption = NumberedCaption(number, FieldText(info.SongName));
    row.SubItems[0] = FieldText(info.Artist);
    row.SubItems[1] = FieldText(info.Album);
    // The genre table doubles the ampersand for label captions; the list shows it once.
    row.SubItems[3] = FieldText(info.GenreName);
    if (row.SubItems[3] == "R&&B")
        row.SubItems[3] = "R&B";
    row.SubItems[4] = FieldText(info.Comments);
    row.SubItems[5] = FieldText(info.Year);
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
