// tunaria-tag: shows and sets the tags of MP3 files from a shell. The program's main only hands its
// arguments and streams to RunTagCommand, so the tests drive it the same way.
#pragma once

#include "mp3info/TagEdit.h"
#include "mp3info/TrackInfo.h"

#include <ostream>
#include <string>
#include <vector>

// One file's line of `show`, and of `show --json`.
std::string TagLine(const std::string& path, const TrackTags& tags);
std::string TagJson(const std::string& path, const TrackTags& tags);

// Runs the command line `args` (without the program's name). Returns the exit status: 0 when every
// file was read or written, 1 when any was not (each said on `err`), 2 for a command line that is wrong.
int RunTagCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
