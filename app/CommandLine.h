#pragma once
// What the program's command line asks for: the files to open, or an answer that needs no window
// (usage, version, a mistake). Qt's own options pass through untouched, for QApplication to take.
#include <string>
#include <vector>

struct TCommandLine {
    enum class TAction { Run, Help, Version, Mistake };
    TAction Action = TAction::Run;
    std::vector<std::string> Files; // as given, in order
    std::string Mistake;            // what was wrong, for the usage's first line
};

TCommandLine ParseCommandLine(int argc, const char* const* argv);

// The usage, as --help prints it; `program` is the name it was started by.
std::string UsageText(const std::string& program);
