/*
 * Turns a command line into tag reads or writes and an exit status. RunTagCommand answers help
 * itself and passes the rest to Show or Set; Show prints each file through TagLine or TagJson,
 * while Set has ParseSet build one edit and applies it to every file named. Both go on after a
 * file that fails and end with 1, but a wrong command line ends with 2 before any tag is read or
 * written. Results go to `out` and complaints to `err`, so the output can be piped on.
 */
#include "tagtool/TagCommand.h"

#include "mp3info/TextEncoding.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>

namespace {

constexpr const char* Usage = R"(Usage: tunaria-tag show [--json] FILE...
       tunaria-tag set [OPTION]... FILE...

Shows or sets the ID3 tags of MP3 files.

show         one line per file: its texts, its cover picture and which tags it has
  --json     one JSON object per line instead, with the keys file, title, artist, album,
             albumartist, year, track, disc, genre, comment, picture ({"mime", "bytes"} or
             null), id3v2 ("2.2", "2.3", "2.4" or null) and id3v1 (true or false)

set          writes the texts given into each file's ID3v2 tag; every frame not named is
             kept as it is. An empty value removes the field.
  --title T  --artist A  --album X  --albumartist X  --year Y
  --track N[/M]  --disc N[/M]  --genre G  --comment C
  --picture IMAGE     sets the front cover (JPEG, PNG, GIF, WebP or BMP)
  --remove-picture    removes every picture
  --id3v23            a file without an ID3v2 tag gets version 2.3 (else 2.4)
  --id3v1             a file without an ID3v1 tag gets one too (one it has is always
                      rewritten from the new texts)

  --help     shows this text

Every file that can be written is written; each one that cannot is named on standard
error with the reason, and the exit status is then 1 (2 for a wrong command line).
)";

// A text as a JSON string.
std::string Json(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (uint8_t(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(uint8_t(c)));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

// A text in a line of `show`: tabs, line ends and backslashes escaped, so a line stays one line.
std::string Plain(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // The backslash is escaped too, so a text that really holds a backslash and a t can be
        // told from one that holds a tab.
        if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    return out;
}

// 0 stands for no ID3v2 tag and gives an empty text; 4 gives "2.4".
std::string VersionText(int version) {
    return version == 0 ? std::string() : "2." + std::to_string(version);
}

// All arguments are read before the first file, so --json counts for every file even when it comes
// last. After "--" everything is a file name, and so is a lone "-".
int Show(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    bool json = false;
    std::vector<std::string> files;
    bool options = true;
    for (const std::string& arg : args) {
        if (options && arg == "--json") {
            json = true;
        } else if (options && arg == "--") {
            options = false;
        } else if (options && arg.starts_with("-") && arg != "-") {
            err << "tunaria-tag: show: unknown option " << arg << "\n";
            return 2;
        } else {
            files.push_back(arg);
        }
    }
    if (files.empty()) {
        err << "tunaria-tag: show: no file given\n" << Usage;
        return 2;
    }
    int status = 0;
    for (const std::string& file : files) {
        TTrackInfo info{};
        TrackTags tags;
        errno = 0;
        if (ReadShownTrackInfo(info, file.c_str(), &tags) == tiCannotOpen) {
            struct stat st {};
            const int error = stat(file.c_str(), &st) != 0 ? errno : EISDIR;
            err << "tunaria-tag: Unable to read " << file << ": "
                << (S_ISREG(st.st_mode) || error != EISDIR ? std::strerror(error) : "it is no file") << ".\n";
            status = 1;
            continue;
        }
        out << (json ? TagJson(file, tags) : TagLine(file, tags)) << "\n";
    }
    return status;
}

struct SetCommand {
    TagEdit Edit;
    TagWriteOptions Options;
    std::vector<std::string> Files;
};

// Reads the whole file at `path`; false with errno set.
bool ReadWhole(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Parses `set`'s arguments; 0, or the exit status of a wrong command line (said on `err`).
int ParseSet(const std::vector<std::string>& args, SetCommand& command, std::ostream& err) {
    bool options = true;
    // Kept as a path until all arguments are read, so the clash with --remove-picture is found in
    // either order. Of several --picture options the last one counts.
    std::optional<std::string> picture;
    bool removePicture = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Files may stand between options, as in `--title A one.mp3 --year 1999`; the edit still
        // applies to all of them.
        if (!options || arg == "-" || !arg.starts_with("-")) {
            command.Files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            options = false;
            continue;
        }
        std::string name = arg, value;
        bool hasValue = false;
        // Only the first equals sign splits: --title=a=b gives the value "a=b". hasValue tells
        // "--title=", whose empty value removes the field, from "--title", which takes the next
        // argument.
        if (const size_t equals = arg.find('='); equals != std::string::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
            hasValue = true;
        }
        const auto take = [&]() -> bool {
            if (hasValue)
                return true;
            if (i + 1 >= args.size()) {
                err << "tunaria-tag: set: " << name << " needs a value\n";
                return false;
            }
            // Moving `i` on keeps the loop from reading the value as an argument of its own. It is
            // taken whatever it looks like, so a title may begin with a dash.
            value = args[++i];
            return true;
        };
        bool known = false;
        // The option names come from TagFieldKeys, which TagLine and TagJson print from as well;
        // the index of the key is also the index of the text in the edit.
        for (size_t f = 0; f < TagFieldCount; ++f) {
            if (name != "--" + std::string(TagFieldKeys[f]))
                continue;
            known = true;
            if (!take())
                return 2;
            command.Edit.Texts[f] = value;
        }
        if (known)
            continue;
        if (name == "--picture") {
            if (!take())
                return 2;
            picture = value;
        } else if (name == "--remove-picture" && !hasValue) {
            // A switch given a value, as in --remove-picture=x, matches none of these branches and
            // is reported as an unknown option.
            removePicture = true;
        } else if (name == "--id3v23" && !hasValue) {
            command.Options.NewTagsAsId3v23 = true;
        } else if (name == "--id3v1" && !hasValue) {
            command.Options.AlsoId3v1 = true;
        } else {
            err << "tunaria-tag: set: unknown option " << arg << "\n";
            return 2;
        }
    }
    if (picture && removePicture) {
        err << "tunaria-tag: set: --picture and --remove-picture cannot go together\n";
        return 2;
    }
    if (command.Files.empty()) {
        err << "tunaria-tag: set: no file given\n" << Usage;
        return 2;
    }
    if (removePicture)
        command.Edit.Picture = TagEdit::PictureChange::Remove;
    // The picture is read and its type told from its bytes, not its name, before Set writes
    // anything. An image of another kind therefore ends the command with no file changed.
    if (picture) {
        std::string bytes;
        if (!ReadWhole(*picture, bytes)) {
            err << "tunaria-tag: Unable to read the picture " << *picture << ": " << std::strerror(errno)
                << ".\n";
            return 2;
        }
        const std::string mime = ImageMime(bytes);
        if (mime.empty()) {
            err << "tunaria-tag: The picture " << *picture << " is no JPEG, PNG, GIF, WebP or BMP image.\n";
            return 2;
        }
        command.Edit.Picture = TagEdit::PictureChange::Set;
        command.Edit.PictureMime = mime;
        command.Edit.PictureBytes = std::move(bytes);
    }
    return 0;
}

int Set(const std::vector<std::string>& args, std::ostream& err) {
    SetCommand command;
    if (const int status = ParseSet(args, command, err); status != 0)
        return status;
    // Each file is flushed with the others at the end: one flush per file system, not one per file.
    command.Options.Flush = false;
    int status = 0;
    std::set<dev_t> devices;
    std::vector<std::string> toFlush;
    for (const std::string& file : command.Files) {
        const TagWriteResult result = WriteTrackTags(file, command.Edit, command.Options);
        if (!result.Ok()) {
            err << "tunaria-tag: " << result.Message << "\n";
            status = 1;
            continue;
        }
        struct stat st {};
        // The insert stands last so that only a file written in place claims its device, and it
        // succeeds once per device. Three such files on two file systems leave two paths to flush.
        if (result.InPlace && stat(file.c_str(), &st) == 0 && devices.insert(st.st_dev).second)
            toFlush.push_back(file);
    }
    for (const std::string& file : toFlush) {
        // syncfs writes out the whole file system that holds the descriptor, so one file opened
        // for reading is enough. O_NONBLOCK keeps the open from waiting should the path be a FIFO
        // by now.
        const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0 || syncfs(fd) != 0) {
            err << "tunaria-tag: Unable to flush the files beside " << file
                << " to the disk: " << std::strerror(errno) << ".\n";
            status = 1;
        }
        // Closed only after the message is written, since close may change errno.
        if (fd >= 0)
            close(fd);
    }
    return status;
}

} // namespace

// Tabs part the fields and the path comes first, then for example "picture=image/png 5120",
// "id3v2=2.4" and "id3v1=no". A key is printed even when its value is empty, so each field keeps
// its place in the line.
std::string TagLine(const std::string& path, const TrackTags& tags) {
    std::string line = Plain(ShownText(path));
    for (size_t f = 0; f < TagFieldCount; ++f)
        line += "\t" + std::string(TagFieldKeys[f]) + "=" + Plain(tags.Texts[f]);
    line += "\tpicture=";
    if (tags.Picture.Present)
        line += Plain(tags.Picture.Mime) + " " + std::to_string(tags.Picture.Bytes);
    line += "\tid3v2=" + VersionText(tags.Id3v2Version);
    line += std::string("\tid3v1=") + (tags.HasId3v1 ? "yes" : "no");
    return line;
}

// Json adds the quotes, so null, the byte count and the two truth values are appended without it,
// while the ID3v2 version goes through it and comes out as a string.
std::string TagJson(const std::string& path, const TrackTags& tags) {
    std::string json = "{\"file\": " + Json(ShownText(path));
    for (size_t f = 0; f < TagFieldCount; ++f)
        json += ", \"" + std::string(TagFieldKeys[f]) + "\": " + Json(tags.Texts[f]);
    json += ", \"picture\": ";
    json += tags.Picture.Present ? "{\"mime\": " + Json(tags.Picture.Mime) +
                                       ", \"bytes\": " + std::to_string(tags.Picture.Bytes) + "}"
                                 : "null";
    json += ", \"id3v2\": " + (tags.Id3v2Version == 0 ? "null" : Json(VersionText(tags.Id3v2Version)));
    json += std::string(", \"id3v1\": ") + (tags.HasId3v1 ? "true" : "false") + "}";
    return json;
}

int RunTagCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << Usage;
        return 2;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        out << Usage;
        return 0;
    }
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    // Help is looked for before a command is chosen, so `set --title X a.mp3 --help` prints the
    // usage and writes nothing.
    for (const std::string& arg : rest)
        if (arg == "--help") {
            out << Usage;
            return 0;
        }
    if (args[0] == "show")
        return Show(rest, out, err);
    if (args[0] == "set")
        return Set(rest, err);
    err << "tunaria-tag: unknown command " << args[0] << "\n" << Usage;
    return 2;
}
