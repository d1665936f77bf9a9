/*
 * Builds the nine texts of a playlist row from a track's record, its tags or an "#EXTINF" line,
 * and stores them back to back in one block. The row makers gather views of their sources, convert
 * bytes that are not valid UTF-8, and hand the views to a PlaylistRow constructor, whose Build
 * copies them. Sources therefore need to live only until the constructor returns. PackRowTexts and
 * ForEachPacked are the two halves of one byte format, which TrackRow reads back to replace texts
 * the record holds differently.
 */
#include "playlist/PlaylistRows.h"

#include "mp3info/TextEncoding.h"
#include "mp3info/TextHelpers.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>

namespace {

// The bytes as the user reads them (ShownText); `converted` holds them only when they needed converting,
// so a row of valid UTF-8 texts is built with no copy of its own.
std::string_view Shown(std::string_view bytes, std::string& converted) {
    // The result views either `bytes` or `converted`, so both must outlive its use.
    if (IsValidUtf8(bytes))
        return bytes;
    converted = ShownText(bytes);
    return converted;
}

// A record field up to its NUL, never past the field.
template <size_t N> std::string_view FieldView(const char (&field)[N]) {
    // A field filled to its last byte has no NUL, so the search is bounded by N.
    return std::string_view(field, strnlen(field, N));
}

// "%02d - " of a row's number, in `buffer`.
std::string_view NumberPrefix(int number, char (&buffer)[20]) {
    // The longest int takes 11 characters, so 20 bytes hold it and the separator. 7 gives "07 - ",
    // 12 gives "12 - " and -5 gives "-5 - ".
    char* at = buffer;
    if (number >= 0 && number < 10)
        *at++ = '0'; // "%02d"
    at = std::to_chars(at, buffer + sizeof buffer - 3, number).ptr;
    std::memcpy(at, " - ", 3);
    return std::string_view(buffer, size_t(at + 3 - buffer));
}

} // namespace

PlaylistRow::PlaylistRow(const std::array<std::string_view, PlaylistColumnCount>& texts) {
    Pieces pieces;
    // Piece 0 stays empty because the caption arrives whole, with its number already in it.
    std::copy(texts.begin(), texts.end(), pieces.begin() + 1);
    Build(pieces);
}

PlaylistRow::PlaylistRow(int number, std::string_view title,
                         const std::array<std::string_view, 8>& subItems) {
    char prefix[20];
    Pieces pieces;
    pieces[0] = NumberPrefix(number, prefix);
    pieces[1] = title;
    std::copy(subItems.begin(), subItems.end(), pieces.begin() + 2);
    Build(pieces);
}

PlaylistRow::PlaylistRow(const PlaylistRow& other) : ends_(other.ends_) {
    // `ends_` is copied first, but the size comes from `other`, whose block is still the one to
    // read. For a wide row it includes the table of ends at the front, so one copy takes both.
    const size_t size = other.Front() + other.End(PlaylistColumnCount - 1);
    if (size > 0) {
        texts_ = std::make_unique_for_overwrite<char[]>(size);
        std::memcpy(texts_.get(), other.texts_.get(), size);
    }
}

PlaylistRow& PlaylistRow::operator=(const PlaylistRow& other) {
    // The copy is made before this row is touched, so a failed allocation leaves the old texts in
    // place.
    if (this != &other)
        *this = PlaylistRow(other);
    return *this;
}

// The ends are zeroed along with the block's departure. Old ends over a null block would make
// Column return views of nothing.
PlaylistRow::PlaylistRow(PlaylistRow&& other) noexcept
    : texts_(std::move(other.texts_)), ends_(std::exchange(other.ends_, {})) {}

PlaylistRow& PlaylistRow::operator=(PlaylistRow&& other) noexcept {
    texts_ = std::move(other.texts_);
    ends_ = std::exchange(other.ends_, {});
    return *this;
}

// Where the first text begins in the block: after the ends of a wide row.
size_t PlaylistRow::Front() const {
    return ends_.back() == Wide ? PlaylistColumnCount * sizeof(size_t) : 0;
}

// Where the text of `column` ends, counted from the first text.
size_t PlaylistRow::End(int column) const {
    if (ends_.back() != Wide)
        return ends_[size_t(column)];
    size_t end = 0;
    // The ends lie in a char block, so they are copied out rather than read through a size_t
    // pointer.
    std::memcpy(&end, texts_.get() + size_t(column) * sizeof end, sizeof end);
    return end;
}

// The view points into the row's block and is good until the row is assigned to, rebuilt or
// destroyed. In an empty row the block is null and the length 0.
std::string_view PlaylistRow::Column(int column) const {
    assert(column >= 0 && column < PlaylistColumnCount);
    const size_t start = column == 0 ? 0 : End(column - 1);
    return std::string_view(texts_.get() + Front() + start, End(column) - start);
}

// One block for every text: the row's one allocation.
void PlaylistRow::Build(const Pieces& pieces) {
    size_t total = 0;
    for (std::string_view piece : pieces)
        total += piece.size();
    // A total of exactly 65,535 must be wide too, since as a last end it would equal the marker;
    // 65,534 is the largest that stays narrow.
    const bool wide = total >= Wide;
    const size_t front = wide ? PlaylistColumnCount * sizeof(size_t) : 0;
    std::unique_ptr<char[]> texts;
    if (total > 0)
        texts = std::make_unique_for_overwrite<char[]>(front + total);
    size_t end = 0;
    std::array<uint16_t, PlaylistColumnCount> ends{};
    for (size_t piece = 0; piece < pieces.size(); ++piece) {
        // An empty piece may have a null pointer, and with no text at all there is no block to
        // copy to.
        if (!pieces[piece].empty())
            std::memcpy(texts.get() + front + end, pieces[piece].data(), pieces[piece].size());
        end += pieces[piece].size();
        // Its bytes are counted but get no end of their own, so column 0 spans both pieces: "07 -
        // " and "Song" give a first end of 9.
        if (piece == 0)
            continue; // the caption's number, whose title follows
        const size_t column = piece - 1;
        if (wide)
            std::memcpy(texts.get() + column * sizeof end, &end, sizeof end);
        else
            ends[column] = uint16_t(end);
    }
    if (wide)
        ends.back() = Wide;
    // The old block is freed here, after the last read of `pieces`, which may view it.
    texts_ = std::move(texts);
    ends_ = ends;
}

void PlaylistRow::SetCaption(std::string_view caption) {
    if (caption.size() == Caption().size()) {
        // Renumbering mostly keeps the length: the texts stay where they are.
        if (!caption.empty())
            std::memmove(texts_.get() + Front(), caption.data(), caption.size());
        return;
    }
    Pieces pieces;
    pieces[1] = caption;
    for (int column = 1; column < PlaylistColumnCount; ++column)
        pieces[size_t(column) + 1] = Column(column);
    Build(pieces); // from views of the old block, which goes only once the new one is written
}

// Texts are compared column by column, since equal blocks can be split differently: "ab", "c" is
// not "a", "bc".
bool PlaylistRow::operator==(const PlaylistRow& other) const {
    for (int column = 0; column < PlaylistColumnCount; ++column)
        if (Column(column) != other.Column(column))
            return false;
    return true;
}

std::string NumberedCaption(int number, std::string_view title) {
    char buffer[20];
    const std::string_view prefix = NumberPrefix(number, buffer);
    std::string caption;
    caption.reserve(prefix.size() + title.size());
    caption.append(prefix);
    caption.append(title);
    return caption;
}

std::string RenumberCaption(std::string_view caption, int position) {
    size_t start = 0;
    // Only the leading run of digits goes, so a number that begins the title survives: "09 - 99
    // Songs" at position 11 becomes "12 - 99 Songs".
    while (start < caption.size() && caption[start] >= '0' && caption[start] <= '9')
        ++start;
    // The three characters are skipped unchecked. The minimum keeps `start` within a caption that
    // ends early, where substr would throw.
    start += std::min<size_t>(3, caption.size() - start); // the " - " after the number
    return NumberedCaption(position + 1, caption.substr(start));
}

std::string SizeInMegabytes(int32_t fileSize) {
    // The shift and mask below round correctly for sizes from zero up, so negative ones go through
    // printf.
    if (fileSize < 0) {
        char text[64];
        std::snprintf(text, sizeof text, "%.02f", double(fileSize) * (1.0 / 1024) * (1.0 / 1024));
        return text;
    }
    // The size over 2^20 is exact in binary, so "%.02f" rounds size * 100 / 2^20 to the nearest
    // integer, a tie to the even one; done here in integers, as each row needs it.
    const int64_t scaled = int64_t(fileSize) * 100;
    // For 4,000,000 bytes this is 381 with a rest of 492,544, below half, giving "3.81". Ties:
    // 131,072 bytes are 12.5 hundredths and stay at 12, while 393,216 are 37.5 and go to 38.
    int64_t hundredths = scaled >> 20;
    const int64_t rest = scaled & ((int64_t(1) << 20) - 1);
    const int64_t half = int64_t(1) << 19;
    if (rest > half || (rest == half && (hundredths & 1) != 0))
        ++hundredths;
    // Rounding is finished before the split, so a carry reaches the whole part: 1,048,575 bytes
    // give "1.00".
    char text[32];
    char* end = std::to_chars(text, text + sizeof text, hundredths / 100).ptr;
    *end++ = '.';
    *end++ = char('0' + hundredths % 100 / 10);
    *end++ = char('0' + hundredths % 10);
    return std::string(text, end);
}

std::string TotalTimeText(std::string_view prefix, int32_t seconds) {
    char text[64];
    // Two digits are a minimum, so 6,000 seconds give "100:00".
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
    std::string result(prefix);
    result += text;
    return result;
}

namespace {

// The title of a row without a tag: an "#EXTINF" line's, else the file name.
std::string_view UntaggedTitle(const std::string& path, const ExtInf* listed, std::string& converted) {
    // An empty listed title falls back to the file name, though the listed artist is still used.
    if (listed && !listed->Title.empty())
        return Shown(listed->Title, converted);
    return Shown(FileNameOfPath(path.c_str()), converted);
}

std::string_view ListedArtist(const ExtInf* listed, std::string& converted) {
    return listed ? Shown(listed->Artist, converted) : std::string_view();
}

// The six texts of a tagged row, in the order PackRowTexts numbers them.
enum RowText : uint8_t { RowTitle, RowArtist, RowAlbum, RowYear, RowComment, RowGenre, RowTextCount };
// Must stay in RowText's order. The numbers go into packed bytes, so reordering them would give
// bytes packed earlier another meaning.
constexpr TagField RowFields[RowTextCount] = {TagField::Title, TagField::Artist,  TagField::Album,
                                              TagField::Year,  TagField::Comment, TagField::Genre};

// Each packed text: its number, its length in four bytes (little-endian), its bytes.
void ForEachPacked(std::string_view packed, const std::function<void(int, std::string_view)>& use) {
    // Five bytes are the number and the length, the least an entry can take. Reading stops at the
    // first malformed entry, after those before it have been used.
    while (packed.size() >= 5) {
        uint32_t length = 0;
        for (int i = 0; i < 4; ++i)
            length |= uint32_t(uint8_t(packed[size_t(1 + i)])) << (8 * i);
        // The length is tested against what remains after the header; the loop condition keeps
        // that subtraction from wrapping.
        if (uint8_t(packed[0]) >= RowTextCount || length > packed.size() - 5)
            return;
        use(uint8_t(packed[0]), packed.substr(5, length));
        packed.remove_prefix(5 + length);
    }
}

// The row of a file that was read; an "#EXTINF" line, if any, names a file without a tag.
PlaylistRow TrackRow(int number, const std::string& path, const TTrackInfo& info, int result,
                     const ExtInf* listed, std::string_view whole) {
    char bitrate[32];
    // The last five bytes are held back for " kBit", which is copied without its NUL.
    char* end = std::to_chars(bitrate, bitrate + sizeof bitrate - 5, int(info.Bitrate)).ptr;
    std::memcpy(end, " kBit", 5);
    const std::string_view bitrateText(bitrate, size_t(end + 5 - bitrate));
    const std::string size = SizeInMegabytes(info.FileSize);
    const std::string_view time = FieldView(info.TimeText);
    // These own any converted text and must outlive the views passed to the constructor in either
    // return.
    std::string title, artist;
    if (result != tiTagFound)
        return PlaylistRow(number, UntaggedTitle(path, listed, title),
                           {ListedArtist(listed, artist), "", bitrateText, "", "", "", time, size});
    std::string album, comment, year;
    const std::string genre = GenreText(FieldText(info.GenreName).c_str());
    std::array<std::string_view, RowTextCount> texts{
        Shown(FieldView(info.SongName), title),   Shown(FieldView(info.Artist), artist),
        Shown(FieldView(info.Album), album),      Shown(FieldView(info.Year), year),
        Shown(FieldView(info.Comments), comment), genre};
    // Entries replace the record's texts and go in as they are, without Shown. The views point
    // into `whole`.
    ForEachPacked(whole, [&texts](int text, std::string_view bytes) { texts[size_t(text)] = bytes; });
    // The columns run genre, comment, year, unlike RowText, so the texts are picked by name.
    return PlaylistRow(number, texts[RowTitle],
                       {texts[RowArtist], texts[RowAlbum], bitrateText, texts[RowGenre], texts[RowComment],
                        texts[RowYear], time, size});
}

PlaylistRow UnreadableRow(int number, const std::string& path, const ExtInf* listed) {
    std::string title, artist;
    // A negative listed time counts as unknown and shows as "0:00".
    const std::string time = listed && listed->Seconds >= 0 ? TrackTimeText(listed->Seconds) : "0:00";
    return PlaylistRow(number, UntaggedTitle(path, listed, title),
                       {ListedArtist(listed, artist), "", "0 kBit", "", "", "", time, "0.00"});
}

} // namespace

std::string PackRowTexts(const TTrackInfo& info, int result, const TrackTags& tags) {
    // TrackRow ignores packed texts for an untagged file, so none are made.
    if (result != tiTagFound)
        return {};
    // These must be converted just as TrackRow converts them: a text equal to its record is left
    // out, and the row then shows the record's.
    const std::string record[RowTextCount] = {
        ShownText(FieldView(info.SongName)), ShownText(FieldView(info.Artist)),
        ShownText(FieldView(info.Album)),    ShownText(FieldView(info.Year)),
        ShownText(FieldView(info.Comments)), GenreText(FieldText(info.GenreName).c_str())};
    std::string packed;
    for (int text = 0; text < RowTextCount; ++text) {
        // Any difference is packed, even an empty whole text, which then blanks the cell with a
        // length of 0.
        const std::string& wholeText = tags[RowFields[text]];
        if (wholeText == record[text])
            continue;
        packed += char(text);
        for (int i = 0; i < 4; ++i)
            packed += char(uint8_t(wholeText.size() >> (8 * i)));
        packed += wholeText;
    }
    return packed;
}

bool IsPackedRowTexts(std::string_view packed) {
    size_t seen = 0;
    // A malformed entry or a stray tail of one to four bytes leaves the sum short of the size.
    // Empty input passes, as it means nothing differs.
    ForEachPacked(packed, [&seen](int, std::string_view bytes) { seen += 5 + bytes.size(); });
    return seen == packed.size();
}

PlaylistRow MakeTrackRow(int number, const std::string& path, const TTrackInfo& info, int result,
                         std::string_view whole) {
    return TrackRow(number, path, info, result, nullptr, whole);
}

PlaylistRow MakeUnreadableRow(int number, const std::string& path) {
    return UnreadableRow(number, path, nullptr);
}

PlaylistRow MakeTrackRow(int number, const std::string& path, const TTrackInfo& info, int result,
                         const ExtInf& listed, std::string_view whole) {
    return TrackRow(number, path, info, result, &listed, whole);
}

PlaylistRow MakeUnreadableRow(int number, const std::string& path, const ExtInf& listed) {
    return UnreadableRow(number, path, &listed);
}

std::string TrackTimeText(int32_t seconds) {
    char text[32];
    // Minutes are not padded here, unlike in TotalTimeText: 65 gives "1:05", not "01:05".
    std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
    return text;
}
