// Where the files that come with the program are: beside the executable in the build tree, where every
// program and library lands in one folder, or in their installed folders, found relative to the
// executable so that an install under any prefix works (<prefix>/bin/../lib/tunaria for the player,
// tunhook and the layer's libraries, <prefix>/bin/../share/doc/tunaria for the read-me,
// <prefix>/bin/../share/tunaria/translations for the catalogues).
#pragma once

#include <string>
#include <vector>

namespace platform {

enum class ProgramFileKind {
    Helper,      // programs and libraries the program starts or loads
    Document,    // the read-me
    Translation, // the windows' catalogues (tunaria_<language>.qm)
};

// The folder of the running executable; empty when it cannot be read.
std::string ExecutableFolder();

// Where an install puts files of that kind, relative to the folder of the installed program.
std::string InstalledFolderFromProgram(ProgramFileKind kind);

// The folders a file of that kind is looked for in, in order: the executable's own folder, then the
// installed folder relative to it. None for an empty executable folder.
std::vector<std::string> ProgramFileFolders(const std::string& exeFolder, ProgramFileKind kind);

// The path of `name` in the first of those folders that holds it. When none does, the path beside the
// executable, so that a message names the usual place; "./name" for an empty executable folder.
std::string FindProgramFile(const std::string& exeFolder, const std::string& name, ProgramFileKind kind);

// The same for the running executable.
std::string FindProgramFile(const std::string& name, ProgramFileKind kind);

} // namespace platform
