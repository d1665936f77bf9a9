// tunaria-library: the music library from a shell. The program's main only hands its arguments and
// streams to RunLibraryCommand, so the tests drive it the same way.
#pragma once

#include "library/LibraryStore.h"
#include "session/Settings.h"

#include <ostream>
#include <string>
#include <vector>

// Where the command keeps what it keeps: the settings (the library's folders) and the database.
struct LibraryPlaces {
    SettingsStorePort* Settings = nullptr;
    std::string Database;
    // Whether progress goes to `err` as a line rewritten in place (a terminal).
    bool Terminal = false;
};

// One track as a line of `search --json`.
std::string LibraryJson(const StoredTrack& track);

// Runs the command line `args` (without the program's name). Returns the exit status: 0 when it did
// what was asked (a search with no match too), 1 when it failed (said on `err`), 2 for a command line
// that is wrong.
int RunLibraryCommand(const std::vector<std::string>& args, const LibraryPlaces& places, std::ostream& out,
                      std::ostream& err);
