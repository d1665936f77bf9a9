// The user's music folder, read as `xdg-user-dir MUSIC` gives it but without running a program:
// XDG_MUSIC_DIR from $XDG_CONFIG_HOME/user-dirs.dirs (~/.config/user-dirs.dirs when that is unset),
// else from the environment, else the home folder.
#pragma once

#include <optional>
#include <string>

// What one line of user-dirs.dirs sets `name` (e.g. "XDG_MUSIC_DIR") to, as the shell that reads the file
// would: a double-quoted "$HOME/..." with `home` put in, or an absolute path; backslash escapes undone;
// "" for an empty value. nullopt for a comment, another name, or a value of another form.
std::optional<std::string> UserDirOfLine(const std::string& line, const std::string& name,
                                         const std::string& home);

// The whole file: its last line that sets `name` wins.
std::optional<std::string> UserDirOfFile(const std::string& text, const std::string& name,
                                         const std::string& home);

// The music folder from this process's environment and the user's files, without a trailing slash.
std::string MusicFolder();

// Where the file pane starts when no folder of an earlier run is there: the music folder when it is a
// folder, else the home folder when that is one, else empty.
std::string FirstFolder();
