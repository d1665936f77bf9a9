/*
 * Runs one command line of the library tool and returns its exit status. RunLibraryCommand checks
 * the arguments and hands over to one function per command. Two places hold the state: the
 * settings keep the list of folders, the database keeps the tracks. Adding changes the settings
 * alone, scanning brings the database in line with them, and removing changes both. Results go to
 * `out`, while messages and progress go to `err`, so output can be piped on.
 */
#include "librarytool/LibraryCommand.h"

#include "library/LibraryScan.h"
#include "mp3info/TextEncoding.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

constexpr const char* Usage = R"(Usage: tunaria-library add FOLDER...
       tunaria-library remove FOLDER...
       tunaria-library scan
       tunaria-library search [--json] WORDS...
       tunaria-library status

Keeps the music library: every MP3 file of its folders, searchable by the words of its tags and name.

add          adds folders to the library (a scan reads them)
remove       takes folders out of the library, and their tracks with them
scan         reads the folders: new and changed files are read, vanished ones removed; ends with
             a line of how many tracks are stored, added, changed, removed and skipped
search       one path per line, in artist, album, disc and track order, of the tracks in which every
             word starts a word of the title, artist, album, album artist, genre, year or file
             name (case and accents do not matter); no match prints nothing
  --json     one JSON object per line instead, with the keys path, title, artist, album,
             albumartist, year, track, disc, genre and seconds
status       the folders, the tracks stored and the database's size

  --help     shows this text

The exit status is 0 when the command did what was asked, 1 when it failed (said on standard
error), 2 for a wrong command line.
)";

std::string Json(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative
            // there, count as below 0x20 and be escaped.
            out += "\\t";
        } else if (uint8_t(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(uint8_t(c)));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// A folder as the settings keep it: absolute, without "." and ".." steps or a trailing slash.
std::string Absolute(const std::string& folder) {
    // Works on the text of the path, so links are not resolved and a folder that no longer exists
    // can still be named for removal. From /home/u, "./music/../jazz/" gives "/home/u/jazz". The
    // loop stops at one character so that "/" stays "/".
    std::error_code error;
    std::string path = std::filesystem::absolute(folder, error).lexically_normal().string();
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Thrown to end a command whose message has already been written; RunLibraryCommand turns it into
// the exit status without printing more.
struct Failed {
    int Status;
};

// The settings must be positioned on the library's key before they are read; KeepFolders does the
// same before writing, with true in place of false.
std::vector<std::string> Folders(const LibraryPlaces& places) {
    PositionOnSettingsKey(*places.Settings, false);
    return ReadLibraryFolders(*places.Settings);
}

// Replaces the whole list, so callers read it with Folders, change it and pass all of it back.
void KeepFolders(const LibraryPlaces& places, const std::vector<std::string>& folders, std::ostream& err) {
    PositionOnSettingsKey(*places.Settings, true);
    if (!WriteLibraryFolders(*places.Settings, folders)) {
        err << "tunaria-library: a folder whose name holds a line end cannot be kept\n";
        throw Failed{1};
    }
}

// Every name is checked before the list is touched, so one bad name among several leaves the
// settings as they were. No track is read here, and the database is not opened.
int Add(const std::vector<std::string>& names, const LibraryPlaces& places, std::ostream& err) {
    std::vector<std::string> folders = Folders(places);
    for (const std::string& name : names) {
        struct stat st {};
        // Zero for a folder, the system's error when stat fails, and ENOTDIR for something that
        // exists but is no folder, so that strerror can word all the failures.
        const int error = stat(name.c_str(), &st) != 0 ? errno : S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
        if (error != 0) {
            err << "tunaria-library: add: " << ShownText(name) << ": " << std::strerror(error) << "\n";
            return 1;
        }
    }
    for (const std::string& name : names) {
        // Names are compared in their absolute form, so "music" and "./music/" given together are
        // added once.
        const std::string folder = Absolute(name);
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    }
    KeepFolders(places, folders, err);
    return 0;
}

int Remove(const std::vector<std::string>& names, const LibraryPlaces& places, std::ostream& err) {
    std::vector<std::string> folders = Folders(places);
    // An unknown name ends the command before anything is changed.
    for (const std::string& name : names)
        if (std::find(folders.begin(), folders.end(), Absolute(name)) == folders.end()) {
            err << "tunaria-library: remove: " << ShownText(name) << ": not a folder of the library\n";
            return 1;
        }
    for (const std::string& name : names)
        folders.erase(std::find(folders.begin(), folders.end(), Absolute(name)));
    KeepFolders(places, folders, err);
    LibraryStore store(places.Database);
    if (!store.SetAside().empty())
        err << "tunaria-library: " << ShownText(store.SetAside()) << "\n";
    // Tracks are stored under real paths while the settings keep folders as named, so the
    // remaining folders are resolved first. One that cannot be resolved now, such as an unmounted
    // disk, goes in as named; left out, it would protect none of its tracks.
    std::vector<std::string> real;
    for (const std::string& folder : folders) {
        const std::string resolved = RealFolder(folder);
        real.push_back(resolved.empty() ? folder : resolved);
    }
    store.Begin();
    // Works from the folders that remain, not from those taken out: removing /music/jazz while
    // /music stays in the list keeps the jazz tracks, as they are still under a library folder.
    store.KeepOnlyUnder(real);
    store.Commit();
    return 0;
}

// Brings the database in line with the folders in the settings. The line of counts is printed even
// when the scan ended with an error, which then makes the status 1.
int Scan(const LibraryPlaces& places, std::ostream& out, std::ostream& err) {
    const std::vector<std::string> folders = Folders(places);
    LibraryStore store(places.Database);
    if (!store.SetAside().empty())
        err << "tunaria-library: " << ShownText(store.SetAside()) << "\n";
    LibraryScanOptions options;
    bool shown = false;
    // Progress is set only for a terminal, so a log file gets no control codes. Each call returns
    // to the line's start and erases it before writing the new text over it.
    if (places.Terminal)
        options.Progress = [&](const LibraryScanProgress& p) {
            err << "\r\033[K";
            if (!p.Walked)
                err << "Looking for files: " << p.Found << " found";
            else
                err << "Reading: " << p.Read << " of " << p.ToRead << " (" << p.Found << " files)";
            err.flush();
            shown = true;
        };
    const LibraryScanResult result = ScanLibrary(store, folders, options);
    // Clears the last progress text so the messages below start on an empty line.
    if (shown)
        err << "\r\033[K";
    for (const std::string& folder : result.Unreadable)
        err << "tunaria-library: scan: " << ShownText(folder) << " cannot be read; its tracks are kept\n";
    const LibraryScanCounts& c = result.Counts;
    out << c.Stored << " tracks stored, " << c.Added << " added, " << c.Changed << " changed, " << c.Removed
        << " removed, " << c.Skipped << " skipped\n";
    if (!result.Error.empty()) {
        err << "tunaria-library: scan: " << ShownText(result.Error) << "\n";
        return 1;
    }
    return 0;
}

// Takes options and words in any order until "--", after which everything is a word. A "-" alone
// is a word too.
int Search(const std::vector<std::string>& args, const LibraryPlaces& places, std::ostream& out,
           std::ostream& err) {
    bool json = false;
    std::string query;
    bool options = true;
    for (const std::string& arg : args) {
        if (options && arg == "--json") {
            json = true;
        } else if (options && arg == "--") {
            options = false;
        } else if (options && arg.starts_with("-") && arg != "-") {
            err << "tunaria-library: search: unknown option " << arg << "\n";
            return 2;
        } else {
            // The arguments are joined by spaces into one query: "blue" and "train" become "blue
            // train".
            query += (query.empty() ? "" : " ") + arg;
        }
    }
    // The store takes an empty query to match every track, so it is refused here. The test is on
    // the folded words, which also catches arguments that are not empty but hold no word.
    if (LibraryQueryWords(query).empty()) {
        err << "tunaria-library: search: no word given\n";
        return 2;
    }
    LibraryStore store(places.Database);
    if (!store.SetAside().empty())
        err << "tunaria-library: " << ShownText(store.SetAside()) << "\n";
    // Ids come in display order and each track is fetched on its own, so the full rows are not all
    // held in memory; an id that no longer has a track is passed over. Without --json the path is
    // written as its raw bytes, so other programs can open it.
    for (const int64_t id : store.Search(query))
        if (const std::optional<StoredTrack> track = store.Track(id))
            out << (json ? LibraryJson(*track) : track->Path) << "\n";
    return 0;
}

// Shows the folders as the settings name them, beside the counts from the database. Opening the
// store makes a database where there is none, so this command works before the first scan.
int Status(const LibraryPlaces& places, std::ostream& out, std::ostream& err) {
    const std::vector<std::string> folders = Folders(places);
    LibraryStore store(places.Database);
    if (!store.SetAside().empty())
        err << "tunaria-library: " << ShownText(store.SetAside()) << "\n";
    const LibraryStatus status = store.Status();
    out << "Folders:" << (folders.empty() ? " none\n" : "\n");
    for (const std::string& folder : folders)
        out << "  " << ShownText(folder) << "\n";
    out << "Tracks: " << status.Tracks << "\n";
    out << "Database: " << ShownText(places.Database) << " (" << status.DatabaseBytes << " bytes)\n";
    return 0;
}

} // namespace

// Builds one object on one line, with the keys in a fixed order. Each text is followed by a comma,
// and seconds, a bare number, comes last and closes the object: {"path": "/m/a.mp3", ...,
// "seconds": 215}.
std::string LibraryJson(const StoredTrack& track) {
    const std::pair<const char*, const std::string*> texts[] = {{"path", &track.Path},
                                                                {"title", &track.Title},
                                                                {"artist", &track.Artist},
                                                                {"album", &track.Album},
                                                                {"albumartist", &track.AlbumArtist},
                                                                {"year", &track.Year},
                                                                {"track", &track.Track},
                                                                {"disc", &track.Disc},
                                                                {"genre", &track.Genre}};
    std::string line = "{";
    for (const auto& [key, text] : texts)
        line += Json(key) + ": " + Json(key == std::string_view("path") ? ShownText(*text) : *text) + ", ";
    return line + "\"seconds\": " + std::to_string(track.Seconds) + "}";
}

// Returns 2 for a wrong command line, before any settings or database are opened, and otherwise
// what the command returns. Exceptions from the store or the settings end here as a message and
// status 1.
int RunLibraryCommand(const std::vector<std::string>& args, const LibraryPlaces& places, std::ostream& out,
                      std::ostream& err) {
    if (args.empty()) {
        err << "tunaria-library: no command given\n" << Usage;
        return 2;
    }
    const std::string& command = args[0];
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (command == "--help" || command == "-h" || command == "help") {
        out << Usage;
        return 0;
    }
    try {
        if (command == "add" || command == "remove") {
            std::vector<std::string> names;
            bool options = true;
            for (const std::string& arg : rest) {
                // "--" lets a folder whose name starts with a dash be given, as in "add -- -live".
                if (options && arg == "--") {
                    options = false;
                } else if (options && arg.starts_with("-") && arg != "-") {
                    err << "tunaria-library: " << command << ": unknown option " << arg << "\n";
                    return 2;
                } else {
                    names.push_back(arg);
                }
            }
            if (names.empty()) {
                err << "tunaria-library: " << command << ": no folder given\n";
                return 2;
            }
            return command == "add" ? Add(names, places, err) : Remove(names, places, err);
        }
        if (command == "scan" || command == "status") {
            if (!rest.empty()) {
                err << "tunaria-library: " << command << ": unexpected " << rest[0] << "\n";
                return 2;
            }
            return command == "scan" ? Scan(places, out, err) : Status(places, out, err);
        }
        // Gets its arguments unchecked, because it has an option of its own to parse.
        if (command == "search")
            return Search(rest, places, out, err);
    } catch (const Failed& failed) {
        // Failed is not a std::exception, so it needs its own handler.
        return failed.Status;
    } catch (const std::exception& error) {
        err << "tunaria-library: " << command << ": " << ShownText(error.what()) << "\n";
        return 1;
    }
    // Reached only when no command above matched, as each of those returns.
    err << "tunaria-library: unknown command " << command << "\n" << Usage;
    return 2;
}
