/*
 * Turns an edit of a track's texts and cover into the bytes of its ID3v2 and ID3v1 tags, all in
 * memory. For ID3v2 the edit's texts are first cleaned, then the old tag's frames are walked once
 * to plan which stay, which give way to a new text and which go, and the plan is written out for
 * the target version. Small encoders below that path build frame headers and bodies, whose sizes
 * and text encodings differ between 2.3 and 2.4. The frames carry no tag header, so the caller can
 * compare their length with the old tag before it chooses the padding and has the whole tag built.
 */
#include "mp3info/TagEdit.h"

#include "mp3info/TextEncoding.h"
#include "mp3info/TrackInfo.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace {

using Bytes = std::span<const uint8_t>;

// Which frames hold each field, for the versions with four-character ids; the first is written.
struct FieldFrames {
    TagField Field;
    const char* V24;
    const char* V23;
};
// NewFrame indexes this table by the field's value, so the rows must stay in the order of
// TagField.
constexpr std::array<FieldFrames, TagFieldCount> FieldIds{{
    {TagField::Title, "TIT2", "TIT2"},
    {TagField::Artist, "TPE1", "TPE1"},
    {TagField::Album, "TALB", "TALB"},
    {TagField::AlbumArtist, "TPE2", "TPE2"},
    {TagField::Year, "TDRC", "TYER"},
    {TagField::Track, "TRCK", "TRCK"},
    {TagField::Disc, "TPOS", "TPOS"},
    {TagField::Genre, "TCON", "TCON"},
    {TagField::Comment, "COMM", "COMM"},
}};

// 2.2's three-character ids and the four-character ones a 2.4 tag names the same frames by; a 2.2
// frame without one is not carried over.
constexpr std::array<std::pair<const char*, const char*>, 36> V22Ids{{
    {"TT1", "TIT1"}, {"TT2", "TIT2"}, {"TT3", "TIT3"}, {"TP1", "TPE1"}, {"TP2", "TPE2"}, {"TP3", "TPE3"},
    {"TP4", "TPE4"}, {"TCM", "TCOM"}, {"TXT", "TEXT"}, {"TLA", "TLAN"}, {"TCO", "TCON"}, {"TAL", "TALB"},
    {"TPA", "TPOS"}, {"TRK", "TRCK"}, {"TRC", "TSRC"}, {"TYE", "TDRC"}, {"TBP", "TBPM"}, {"TCR", "TCOP"},
    {"TPB", "TPUB"}, {"TEN", "TENC"}, {"TSS", "TSSE"}, {"TOF", "TOFN"}, {"TLE", "TLEN"}, {"TOT", "TOAL"},
    {"TOA", "TOPE"}, {"TOL", "TOLY"}, {"TXX", "TXXX"}, {"WXX", "WXXX"}, {"COM", "COMM"}, {"ULT", "USLT"},
    {"UFI", "UFID"}, {"CNT", "PCNT"}, {"POP", "POPM"}, {"GEO", "GEOB"}, {"TKE", "TKEY"}, {"TMT", "TMED"},
}};

// Writes 28 bits as four bytes of seven, high bits first, the form Id3v2TagSize reads back. 200
// becomes 00 00 01 48, as 1 * 128 + 72. The value must be below 2^28, as higher bits are not
// written.
void PutSynchsafe(std::string& out, uint32_t value) {
    for (int shift = 21; shift >= 0; shift -= 7)
        out += char((value >> shift) & 0x7F);
}

void PutBigEndian(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((value >> shift) & 0xFF);
}

// A frame of `version` with its header.
void PutFrame(std::string& out, int version, std::string_view id, uint8_t status, uint8_t format,
              std::string_view body) {
    out += id;
    // Only 2.4 stores frame sizes in 7-bit bytes; 2.3 uses plain big-endian. The two agree up to
    // 127 and differ from 128 on: 200 is 00 00 01 48 in 2.4 and 00 00 00 C8 in 2.3. The size
    // leaves out the ten header bytes.
    if (version == 4)
        PutSynchsafe(out, uint32_t(body.size()));
    else
        PutBigEndian(out, uint32_t(body.size()));
    out += char(status);
    out += char(format);
    out += body;
}

// Whether every character of the UTF-8 text is in Latin-1.
bool FitsLatin1(std::string_view utf8, std::string& latin1) {
    latin1.clear();
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto c = uint8_t(utf8[i]);
        // Latin-1 ends at U+00FF, which UTF-8 writes as one byte below 0x80 or as two bytes led by
        // C2 or C3. For example C3 A9 gives (3 << 6) | 0x29 = 0xE9. Other lead bytes mean a
        // character beyond that range.
        if (c < 0x80) {
            latin1 += char(c);
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size()) {
            latin1 += char(((c & 0x03) << 6) | (uint8_t(utf8[i + 1]) & 0x3F));
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

// UTF-16LE with its byte order mark.
std::string Utf16(std::string_view utf8) {
    std::string out = "\xFF\xFE";
    // Appends one 16-bit unit, low byte first to match the mark FF FE. Values must be below
    // 0x10000, which is why larger code points are split before they get here.
    const auto unit = [&out](char32_t u) {
        out += char(u & 0xFF);
        out += char(u >> 8);
    };
    for (size_t i = 0; i < utf8.size();) {
        const auto c = uint8_t(utf8[i]);
        char32_t code = c;
        size_t length = 1;
        // Each branch checks that the whole sequence is there before reading it. A lead byte cut
        // off by the end of the text falls through to a shorter form or, at last, to a single unit
        // with the byte's own value, so the loop still moves on.
        if (c >= 0xF0 && i + 3 < utf8.size()) {
            code = char32_t(c & 0x07) << 18 | char32_t(uint8_t(utf8[i + 1]) & 0x3F) << 12 |
                   char32_t(uint8_t(utf8[i + 2]) & 0x3F) << 6 | (uint8_t(utf8[i + 3]) & 0x3F);
            length = 4;
        } else if (c >= 0xE0 && i + 2 < utf8.size()) {
            code = char32_t(c & 0x0F) << 12 | char32_t(uint8_t(utf8[i + 1]) & 0x3F) << 6 |
                   (uint8_t(utf8[i + 2]) & 0x3F);
            length = 3;
        } else if (c >= 0xC0 && i + 1 < utf8.size()) {
            code = char32_t(c & 0x1F) << 6 | (uint8_t(utf8[i + 1]) & 0x3F);
            length = 2;
        }
        i += length;
        // Code points above the 16-bit range become a surrogate pair. U+1F600 leaves 0xF600, whose
        // upper ten bits 0x3D give D83D and whose lower ten bits 0x200 give DE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            unit(0xD800 + (code >> 10));
            unit(0xDC00 + (code & 0x3FF));
        } else {
            unit(code);
        }
    }
    return out;
}

// The encoding byte and the text as a frame stores it: UTF-8 in 2.4; in 2.3 Latin-1 where it holds the
// text, else UTF-16. `terminated` ends the text with its terminator (a description before more).
std::string EncodedText(int version, std::string_view utf8, uint8_t& encoding, bool terminated) {
    std::string latin1;
    if (version == 4) {
        encoding = 3;
        return std::string(utf8) + (terminated ? std::string(1, '\0') : std::string());
    }
    if (FitsLatin1(utf8, latin1)) {
        encoding = 0;
        return latin1 + (terminated ? std::string(1, '\0') : std::string());
    }
    encoding = 1;
    // A UTF-16 terminator is a whole zero unit, hence two bytes where the other encodings take
    // one.
    return Utf16(utf8) + (terminated ? std::string(2, '\0') : std::string());
}

// `encoding` is set inside EncodedText, so the text has to be built before the encoding byte is
// put in front of it.
std::string TextFrameBody(int version, std::string_view utf8) {
    uint8_t encoding = 0;
    const std::string text = EncodedText(version, utf8, encoding, false);
    return char(encoding) + text;
}

std::string CommentBody(int version, std::string_view language, std::string_view utf8) {
    uint8_t encoding = 0;
    const std::string text = EncodedText(version, utf8, encoding, false);
    std::string body(1, char(encoding));
    body += language;
    // The empty description uses the same encoding as the text: in UTF-16 a byte order mark and a
    // two-byte terminator, else a single zero. The explicit length 4 matters, as the literal would
    // otherwise end at its first zero byte.
    body += encoding == 1 ? std::string("\xFF\xFE\0\0", 4) : std::string(1, '\0');
    return body + text;
}

std::string PictureBody(std::string_view mime, std::string_view image) {
    // Encoding 0 applies to the description alone, which is empty, so the choice does not depend
    // on the tag's version.
    std::string body(1, '\0');
    body += mime;
    body += '\0';
    body += char(3); // the front cover
    body += '\0';    // no description
    body += image;
    return body;
}

// What the edit does to one old frame.
enum class Fate { Keep, Replace, Drop };

// One entry of the output in its final order: either an old frame ready for PutFrame, or a place
// marker whose Id is \x01 and the field's number, with the other members unused.
struct Planned {
    std::string Id;
    uint8_t Status = 0, Format = 0;
    std::string Body;
};

// Applies one edit to the frames of one old tag. It keeps references to both, so they must outlive
// it.
class Editor {
public:
    Editor(const Id3v2StoredTag& old, const TagEdit& edit, int version)
        : old_(old), edit_(edit), version_(version) {}

    // Works in two passes. The first plans the old frames into `kept`; the second writes them and
    // fits in the new ones. Two passes are needed because a comment's language may come from a
    // later frame than the one that set its place marker.
    std::string Run() {
        std::vector<Planned> kept;
        std::optional<size_t> insertAt; // new frames go before the first picture, so texts stay early
        std::array<bool, TagFieldCount> placed{};
        std::array<std::string, TagFieldCount> languages; // an edited comment keeps its language
        for (const Id3v2StoredFrame& frame : old_.Frames) {
            std::string id = frame.Id;
            if (old_.Version == 2) {
                const auto named = std::find_if(V22Ids.begin(), V22Ids.end(),
                                                [&](const auto& pair) { return id == pair.first; });
                if (named == V22Ids.end() && id != "PIC")
                    continue;
                id = id == "PIC" ? "APIC" : named->second;
            }
            // The id is already the four-character one here, while `frame` is still the old one,
            // so its data is read by the old version's rules.
            const std::optional<TagField> field = FieldOf(frame, id);
            if (field && edit_[*field]) {
                std::vector<uint8_t> data;
                if (*field == TagField::Comment && languages[size_t(TagField::Comment)].empty() &&
                    Id3v2FrameData(old_.Version, (old_.Flags & 0x80) != 0, frame, data) && data.size() >= 4)
                    languages[size_t(TagField::Comment)] = std::string(data.begin() + 1, data.begin() + 4);
                // The first frame of an edited field marks where the new text goes; further frames
                // of that field are dropped. With two TPE1 frames and a new artist, one TPE1 comes
                // out, at the first one's place.
                if (!placed[size_t(*field)]) {
                    placed[size_t(*field)] = true;
                    kept.push_back({"\x01" + std::to_string(size_t(*field)), 0, 0, {}}); // a place marker
                }
                continue;
            }
            if (id == "APIC") {
                if (edit_.Picture == TagEdit::PictureChange::Remove)
                    continue;
                // Setting a cover replaces front covers only; pictures of other types, such as a
                // back cover, are kept.
                if (edit_.Picture == TagEdit::PictureChange::Set && IsFrontCover(frame))
                    continue;
                // This is the index the picture is about to take in `kept`, so the additions land
                // just before it. Pictures dropped above do not count.
                if (!insertAt)
                    insertAt = kept.size();
            }
            Planned planned{id, frame.Status, frame.Format, {}};
            planned.Body.assign(reinterpret_cast<const char*>(frame.Body.data()), frame.Body.size());
            if (old_.Version == 2) {
                if (id == "APIC")
                    planned.Body = PictureOf22(frame.Body);
            } else if (old_.Version == 4 && (old_.Flags & 0x80) != 0) {
                // Id3v2TagBytes writes the tag's flags as 0, while the body is copied in its
                // stored form. Without this bit a reader would not know that the body still has
                // its unsynchronisation bytes.
                planned.Format |= 0x02; // the tag's flag goes; each frame says it itself
            }
            kept.push_back(std::move(planned));
        }

        std::string out;
        std::vector<std::string> added;
        // Fields the old tag lacked. Those with a marker are written at their old place instead,
        // and an empty text asks for removal, so there is nothing to add.
        for (size_t f = 0; f < TagFieldCount; ++f)
            if (edit_.Texts[f] && !edit_.Texts[f]->empty() && !placed[f])
                added.push_back(NewFrame(TagField(f), languages[f]));
        if (edit_.Picture == TagEdit::PictureChange::Set) {
            std::string picture;
            PutFrame(picture, version_, "APIC", 0, 0, PictureBody(edit_.PictureMime, edit_.PictureBytes));
            added.push_back(std::move(picture));
        }
        const size_t at = insertAt.value_or(kept.size());
        // Runs one step past the last entry, so that additions due at the end are written too,
        // even when `kept` is empty.
        for (size_t i = 0; i <= kept.size(); ++i) {
            if (i == at)
                for (const std::string& frame : added)
                    out += frame;
            if (i == kept.size())
                break;
            const Planned& frame = kept[i];
            // ID3v2 ids consist of capital letters and digits, so \x01 cannot begin a real one.
            if (frame.Id[0] == '\x01') {
                const auto field = TagField(std::stoul(frame.Id.substr(1)));
                // A marker stands only for a field that has an edit, so the optional holds a
                // value. An empty text writes nothing, which is how a field is removed.
                if (!edit_[field]->empty())
                    out += NewFrame(field, languages[size_t(field)]);
                continue;
            }
            PutFrame(out, version_, frame.Id, frame.Status, frame.Format, frame.Body);
        }
        return out;
    }

private:
    // The field a frame holds, for the frames an edit of that field replaces.
    std::optional<TagField> FieldOf(const Id3v2StoredFrame& frame, const std::string& id) const {
        if (id == "TYER" || id == "TDRC")
            return TagField::Year; // either version's, so a year is never held twice
        for (const FieldFrames& f : FieldIds) {
            if (id != f.V24 && id != f.V23)
                continue;
            if (f.Field == TagField::Comment && !IsPlainComment(frame))
                return std::nullopt; // comments with a description are other programs' own
            return f.Field;
        }
        return std::nullopt;
    }

    // The data is an encoding byte, three language letters, the description with its terminator,
    // then the text. Data that cannot be read counts as not plain, so that such a comment is kept
    // and not replaced.
    bool IsPlainComment(const Id3v2StoredFrame& frame) const {
        std::vector<uint8_t> data;
        if (!Id3v2FrameData(old_.Version, (old_.Flags & 0x80) != 0, frame, data) || data.size() < 4)
            return false;
        const bool wide = data[0] == 1 || data[0] == 2;
        // Guards the reads below: past this point a wide description has at least bytes 4 and 5, a
        // narrow one byte 4.
        if (data.size() < 4 + (wide ? 2u : 1u))
            return data.size() == 4; // no description at all
        if (wide) {
            // An empty description may still carry a byte order mark.
            size_t at = 4;
            if ((data[at] == 0xFF && data[at + 1] == 0xFE) || (data[at] == 0xFE && data[at + 1] == 0xFF))
                at += 2;
            // The mark may have moved `at` to 6, so the bounds are checked again before the
            // two-byte terminator is read.
            return at + 1 < data.size() && data[at] == 0 && data[at + 1] == 0;
        }
        return data[4] == 0;
    }

    // Finds the picture type, where 3 is the front cover. In 2.2 it follows the encoding byte and
    // three format letters, at offset 4. Later versions have a MIME type ending in a zero: with
    // "image/png" the zero is at 10 and the type at 11.
    bool IsFrontCover(const Id3v2StoredFrame& frame) const {
        std::vector<uint8_t> data;
        if (!Id3v2FrameData(old_.Version, (old_.Flags & 0x80) != 0, frame, data) || data.empty())
            return false;
        size_t at = 1;
        if (old_.Version == 2) {
            at += 3;
        } else {
            while (at < data.size() && data[at] != 0)
                ++at;
            ++at;
        }
        // Without a zero after the MIME type `at` is beyond the data by now, and the frame does
        // not count as a front cover.
        return at < data.size() && data[at] == 3;
    }

    // 2.2's PIC as an APIC frame: the three-letter image format becomes a MIME type.
    static std::string PictureOf22(Bytes body) {
        if (body.size() < 4)
            return std::string(reinterpret_cast<const char*>(body.data()), body.size());
        // "PNG" becomes "image/png" by lowering the letters; "JPG" needs its own case because its
        // MIME type is "image/jpeg".
        std::string format(reinterpret_cast<const char*>(body.data()) + 1, 3);
        for (char& c : format)
            c = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
        std::string out(1, char(body[0]));
        out += format == "jpg" ? "image/jpeg" : "image/" + format;
        out += '\0';
        // Picture type, description and image are laid out alike in both versions, so everything
        // after the format letters is copied as it is.
        out.append(reinterpret_cast<const char*>(body.data()) + 4, body.size() - 4);
        return out;
    }

    // The field must have an edit, as its text is read without a check. A comment takes the
    // language of the one it replaces, or "eng" when none was found.
    std::string NewFrame(TagField field, const std::string& language) const {
        const std::string& text = *edit_[field];
        const FieldFrames& ids = FieldIds[size_t(field)];
        std::string frame;
        if (field == TagField::Comment)
            PutFrame(frame, version_, "COMM", 0, 0,
                     CommentBody(version_, language.empty() ? "eng" : language, text));
        else
            PutFrame(frame, version_, version_ == 4 ? ids.V24 : ids.V23, 0, 0, TextFrameBody(version_, text));
        return frame;
    }

    const Id3v2StoredTag& old_; // empty for a file without a tag
    const TagEdit& edit_;
    int version_;
};

} // namespace

bool TagEdit::Empty() const {
    // An empty text still counts as a change, since it removes the field; only fields without a
    // value are left alone.
    return Picture == PictureChange::Keep &&
           std::all_of(Texts.begin(), Texts.end(), [](const auto& text) { return !text.has_value(); });
}

TagEdit ShownEdit(const TagEdit& edit) {
    TagEdit shown = edit;
    for (std::optional<std::string>& text : shown.Texts)
        if (text) {
            *text = ShownText(*text);
            // Done after the conversion, so zeros in its result go as well. A text that ends up
            // empty removes its field.
            std::erase(*text, '\0'); // a terminator inside a text would split it
        }
    return shown;
}

EditedFrames EditId3v2Frames(Bytes old, const TagEdit& given, bool newAsId3v23) {
    const TagEdit edit = ShownEdit(given);
    Id3v2StoredTag stored;
    std::vector<uint8_t> undone;
    // An old tag that cannot be read is handled like none when the version is chosen.
    // WriteTrackTags turns such a file down before it gets here.
    const bool hasOld = !old.empty() && ReadId3v2Frames(old, stored, undone);
    EditedFrames edited;
    edited.Version = hasOld ? (stored.Version == 3 ? 3 : 4) : (newAsId3v23 ? 3 : 4);
    edited.Frames = Editor(stored, edit, edited.Version).Run();
    return edited;
}

std::string Id3v2TagBytes(int version, std::string_view frames, size_t padding) {
    std::string tag = "ID3";
    tag += char(version);
    tag += '\0';
    tag += '\0'; // no unsynchronisation, extended header or footer
    // The size leaves out the ten header bytes but counts the padding: 300 bytes of frames and
    // 2048 of padding give 2348, stored as 00 00 12 2C. For an edit in place the caller picks the
    // padding that gives the new tag exactly the old one's length.
    PutSynchsafe(tag, uint32_t(frames.size() + padding));
    tag += frames;
    tag.append(padding, '\0');
    return tag;
}

std::array<uint8_t, 128> Id3v1TagBytes(const TrackTags& texts, const uint8_t* old, const TagEdit& edit) {
    // Starts as zeros, which pad every field shorter than its room.
    std::array<uint8_t, 128> tag{};
    std::memcpy(tag.data(), "TAG", 3);
    // A field that fills its room has no terminator, so the search for one stops at the field's
    // end.
    const auto former = [old](size_t at, size_t room) {
        return old ? std::string(reinterpret_cast<const char*>(old) + at,
                                 strnlen(reinterpret_cast<const char*>(old) + at, room))
                   : std::string();
    };
    const auto put = [&](size_t at, size_t room, TagField field) {
        const std::string bytes = EditedFieldBytes(texts[field], former(at, room), room);
        std::memcpy(tag.data() + at, bytes.data(), std::min(bytes.size(), room));
        return bytes.size();
    };
    put(3, 30, TagField::Title);
    put(33, 30, TagField::Artist);
    put(63, 30, TagField::Album);
    put(93, 4, TagField::Year);
    // The length written decides below whether a track number still fits.
    const size_t comment = put(97, 30, TagField::Comment);
    // ID3v1.1: the track number in the comment's last byte, when the comment leaves room for it.
    const int track = std::atoi(texts[TagField::Track].c_str());
    // A comment of 28 bytes ends at offset 124, leaving 125 for the zero that marks ID3v1.1 and
    // 126 for the number. "3/12" gives track 3, as atoi stops at the slash; numbers above 255 do
    // not fit the byte.
    if (comment <= 28 && track > 0 && track < 256) {
        tag[97 + 28] = 0;
        tag[97 + 29] = uint8_t(track);
    }
    const std::string& genre = texts[TagField::Genre];
    // One byte holds one genre, so only the first of a list is looked up: "Rock; Pop" is searched
    // as "Rock". Without a separator the whole text is used.
    const int index = Id3v2GenreIndex(std::string_view(genre).substr(0, genre.find("; ")));
    if (index >= 0)
        tag[127] = uint8_t(index);
    else if (old && !edit[TagField::Genre] && genre.empty())
        tag[127] = old[127]; // a genre byte beyond the 44 stays
    else
        tag[127] = 0xFF;
    return tag;
}

std::string ImageMime(std::string_view bytes) {
    // The length is checked first, so short or empty input matches nothing and `substr` is never
    // given a start beyond the end.
    const auto starts = [bytes](std::string_view magic, size_t at = 0) {
        return bytes.size() >= at + magic.size() && bytes.substr(at, magic.size()) == magic;
    };
    if (starts("\xFF\xD8\xFF"))
        return "image/jpeg";
    if (starts("\x89PNG\r\n\x1A\n"))
        return "image/png";
    if (starts("GIF87a") || starts("GIF89a"))
        return "image/gif";
    // RIFF is a container for other formats too; the name at offset 8, after the four-byte size,
    // tells WebP apart.
    if (starts("RIFF") && starts("WEBP", 8))
        return "image/webp";
    // Two letters alone are a weak sign, so there must also be more than the 14 bytes of a
    // bitmap's file header.
    if (starts("BM") && bytes.size() > 14)
        return "image/bmp";
    return {};
}
