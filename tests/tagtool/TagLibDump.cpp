// Prints what TagLib reads from each MP3 file named, one line per file in the form of
// `tunaria-tag show` (ID3v2 texts, the ID3v1 tag's where ID3v2 lacks a field), then the APEv2 title.
#include <taglib/apetag.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/commentsframe.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>

#include <iostream>
#include <string>

namespace {

// Keeps each file on one line and each field between two tabs. The backslash is escaped too, so a
// real tab and the two characters \t in a text stay distinct. Going byte by byte is fine for
// UTF-8, whose multi-byte characters contain no ASCII bytes.
std::string Escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

// The argument true asks TagLib for UTF-8; without it the result would be Latin-1.
std::string Utf8(const TagLib::String& s) {
    return s.to8Bit(true);
}

// Reads the first frame with this ID and ignores later ones. A missing tag, a missing frame or a
// frame of another class gives an empty string, which lets the caller fall back to ID3v1. The
// emptiness check has to come before front().
std::string Values(TagLib::ID3v2::Tag* tag, const char* id) {
    if (tag == nullptr || tag->frameListMap()[id].isEmpty())
        return {};
    auto* frame = dynamic_cast<TagLib::ID3v2::TextIdentificationFrame*>(tag->frameListMap()[id].front());
    if (frame == nullptr)
        return {};
    std::string joined;
    // fieldList() returns its list by value, so one copy is kept for begin() and end() to belong
    // to the same list.
    const TagLib::StringList values = frame->fieldList();
    for (auto it = values.begin(); it != values.end(); ++it)
        joined += (it == values.begin() ? "" : "; ") + Utf8(*it);
    return joined;
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        // The file object owns its tags, so the pointers taken from it hold only within this pass
        // of the loop.
        TagLib::MPEG::File file(argv[i]);
        // Null stands for a tag the file does not have; the id3v2 and id3v1 columns below rely on
        // that.
        TagLib::ID3v2::Tag* v2 = file.hasID3v2Tag() ? file.ID3v2Tag() : nullptr;
        TagLib::ID3v1::Tag* v1 = file.hasID3v1Tag() ? file.ID3v1Tag() : nullptr;
        const auto either = [](std::string a, const TagLib::String& b) { return a.empty() ? Utf8(b) : a; };
        // The first COMM frame without a description counts; comments with a description are
        // passed over.
        std::string comment;
        if (v2 != nullptr)
            for (TagLib::ID3v2::Frame* f : v2->frameListMap()["COMM"])
                if (auto* c = dynamic_cast<TagLib::ID3v2::CommentsFrame*>(f);
                    c && c->description().isEmpty()) {
                    comment = Utf8(c->text());
                    break;
                }
        std::string picture;
        if (v2 != nullptr) {
            // The first picture is taken, then given up only for a front cover, and the first
            // front cover stays. With the types other, front, front, the second picture wins.
            TagLib::ID3v2::AttachedPictureFrame* chosen = nullptr;
            for (TagLib::ID3v2::Frame* f : v2->frameListMap()["APIC"]) {
                auto* p = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(f);
                if (p && (chosen == nullptr ||
                          (p->type() == TagLib::ID3v2::AttachedPictureFrame::FrontCover &&
                           chosen->type() != TagLib::ID3v2::AttachedPictureFrame::FrontCover)))
                    chosen = p;
            }
            if (chosen)
                picture = Utf8(chosen->mimeType()) + " " + std::to_string(chosen->picture().size());
        }
        // ID3v1 holds the track as a number, where 0 means none, so it needs its own test before
        // it becomes text.
        std::string track = Values(v2, "TRCK");
        if (track.empty() && v1 != nullptr && v1->track() > 0)
            track = std::to_string(v1->track());
        // genre() turns a number such as "(17)" into its name, which the raw TCON text would not
        // give.
        std::string genre = v2 != nullptr ? Utf8(v2->genre()) : "";
        // Names and order must match those of show, since the lines are compared whole. TagLib
        // turns the year frame of ID3v2.3 into TDRC on reading, so one ID serves both versions.
        // Album artist and disc have no ID3v1 counterpart to fall back on.
        const std::string fields[] = {
            "title=" + either(Values(v2, "TIT2"), v1 ? v1->title() : ""),
            "artist=" + either(Values(v2, "TPE1"), v1 ? v1->artist() : ""),
            "album=" + either(Values(v2, "TALB"), v1 ? v1->album() : ""),
            "albumartist=" + Values(v2, "TPE2"),
            "year=" +
                either(Values(v2, "TDRC"), v1 && v1->year() ? TagLib::String::number(int(v1->year())) : ""),
            "track=" + track,
            "disc=" + Values(v2, "TPOS"),
            "genre=" + either(genre, v1 ? v1->genre() : ""),
            "comment=" + either(comment, v1 ? v1->comment() : ""),
        };
        std::cout << Escaped(argv[i]);
        for (const std::string& f : fields) {
            // Splitting at the first equals sign leaves a value such as "a=b" whole.
            const size_t eq = f.find('=');
            std::cout << "\t" << f.substr(0, eq + 1) << Escaped(f.substr(eq + 1));
        }
        // The ape field has to stay last, because the test that reads these lines cuts it off from
        // the end.
        std::cout << "\tpicture=" << picture
                  << "\tid3v2=" << (v2 ? "2." + std::to_string(v2->header()->majorVersion()) : std::string())
                  << "\tid3v1=" << (v1 ? "yes" : "no")
                  << "\tape=" << (file.hasAPETag() ? Utf8(file.APETag()->title()) : std::string()) << "\n";
    }
    return 0;
}
