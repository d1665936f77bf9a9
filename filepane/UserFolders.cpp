/*
 * Finds the user's music folder from user-dirs.dirs, the environment or the home folder, in that
 * order. MusicFolder reads the file and passes its text to UserDirOfFile, which tries
 * UserDirOfLine on each line and keeps the last match. The line parser accepts a small part of
 * shell syntax and answers nullopt for anything else, so an odd line counts as not setting the
 * name. FirstFolder then checks that the result is really a folder.
 */
#include "filepane/UserFolders.h"

#include "base/TextScan.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Inside double quotes the shell takes a backslash as an escape only before these.
bool IsEscapable(char c) {
    return c == '$' || c == '`' || c == '"' || c == '\\';
}

// An unset variable and an empty one both come back as ""; callers that must tell them apart ask
// getenv themselves.
std::string EnvText(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr ? value : "";
}

bool IsFolder(const std::string& path) {
    std::error_code error;
    // The error_code overload reports a failure as false instead of throwing.
    return !path.empty() && std::filesystem::is_directory(path, error);
}

std::string WithoutTrailingSlash(std::string path) {
    // The size check keeps the root "/" from becoming empty.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

std::optional<std::string> UserDirOfLine(const std::string& line, const std::string& name,
                                         const std::string& home) {
    size_t at = 0;
    while (at < line.size() && IsBlank(line[at]))
        ++at;
    if (line.compare(at, 7, "export ") == 0) {
        at += 7;
        while (at < line.size() && IsBlank(line[at]))
            ++at;
    }
    // No blanks around '=': the shell would take the name for a command.
    if (line.compare(at, name.size(), name) != 0 || line.compare(at + name.size(), 2, "=\"") != 0)
        return std::nullopt;
    at += name.size() + 2;

    std::string value;
    if (line.compare(at, 5, "$HOME") == 0 || line.compare(at, 7, "${HOME}") == 0) {
        // `after` is the character behind the variable: for "$HOME/Music" it is 5 further on, at
        // the slash. Only a slash, the closing quote or the end of the line may stand there.
        const size_t after = at + (line[at + 1] == '{' ? 7 : 5);
        if (after < line.size() && line[after] != '/' && line[after] != '"')
            return std::nullopt; // another variable, as $HOMEDIR
        value = home;
        at = after;
    }
    bool closed = false;
    for (; at < line.size(); ++at) {
        const char c = line[at];
        if (c == '"') {
            closed = true;
            ++at;
            break;
        }
        // Before other characters the backslash is kept, as the shell does: \$ gives "$", while \a
        // stays as both characters.
        if (c == '\\' && at + 1 < line.size() && IsEscapable(line[at + 1])) {
            value += line[++at];
            continue;
        }
        if (c == '$' || c == '`')
            return std::nullopt; // an expansion this reader cannot make
        value += c;
    }
    // The line ended inside the quotes, so its value is incomplete.
    if (!closed)
        return std::nullopt;
    while (at < line.size() && IsBlank(line[at]))
        ++at;
    // After the closing quote the line may hold blanks and a comment, nothing more.
    if (at < line.size() && line[at] != '#')
        return std::nullopt;
    if (!value.empty() && value[0] != '/')
        return std::nullopt; // relative: not a form the file may hold
    return value;
}

std::optional<std::string> UserDirOfFile(const std::string& text, const std::string& name,
                                         const std::string& home) {
    std::optional<std::string> found;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // getline leaves the carriage return of a CRLF line, which would fail the check after the
        // closing quote.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A later line that does not parse leaves the earlier value in place.
        if (std::optional<std::string> value = UserDirOfLine(line, name, home))
            found = std::move(value);
    }
    return found;
}

std::string MusicFolder() {
    const std::string home = EnvText("HOME");
    // A relative XDG_CONFIG_HOME is ignored, as the base directory rules say.
    const std::string config = EnvText("XDG_CONFIG_HOME");
    const std::string file =
        (!config.empty() && config[0] == '/' ? config : home + "/.config") + "/user-dirs.dirs";

    std::optional<std::string> music;
    if (std::ifstream in(file, std::ios::binary); in) {
        std::ostringstream text;
        text << in.rdbuf();
        music = UserDirOfFile(text.str(), "XDG_MUSIC_DIR", home);
    }
    // The environment is asked only when the file did not set the name. A file that sets it to ""
    // counts as set, so the home folder is taken without looking here.
    if (!music && std::getenv("XDG_MUSIC_DIR") != nullptr)
        music = EnvText("XDG_MUSIC_DIR");
    return WithoutTrailingSlash(music && !music->empty() ? *music : home);
}

std::string FirstFolder() {
    const std::string music = MusicFolder();
    if (IsFolder(music))
        return music;
    const std::string home = WithoutTrailingSlash(EnvText("HOME"));
    return IsFolder(home) ? home : std::string();
}
