/*
 * Finds files that come with the program by trying the executable's own folder first and then an
 * installed folder computed from it. The folder comes from the /proc/self/exe link, is joined with
 * a relative path chosen by file kind, and each candidate is tested for existence. Nothing is
 * cached, so every lookup reads the disk again.
 */
#include "platform/ProgramFiles.h"

#include <climits>
#include <filesystem>
#include <unistd.h>

// The build passes the install layout; these are its defaults.
#ifndef TUNARIA_HELPERS_FROM_PROGRAM
#define TUNARIA_HELPERS_FROM_PROGRAM "../lib/tunaria"
#endif
#ifndef TUNARIA_TRANSLATIONS_FROM_PROGRAM
#define TUNARIA_TRANSLATIONS_FROM_PROGRAM "../share/tunaria/translations"
#endif
#ifndef TUNARIA_DOCS_FROM_PROGRAM
#define TUNARIA_DOCS_FROM_PROGRAM "../share/doc/tunaria"
#endif

namespace platform {

std::string ExecutableFolder() {
    char path[PATH_MAX];
    // readlink adds no terminating null, so the string below is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) {
        return {};
    }
    const std::string exe(path, static_cast<size_t>(n));
    return exe.substr(0, exe.rfind('/'));
}

std::string InstalledFolderFromProgram(ProgramFileKind kind) {
    switch (kind) {
    case ProgramFileKind::Helper:
        return TUNARIA_HELPERS_FROM_PROGRAM;
    case ProgramFileKind::Translation:
        return TUNARIA_TRANSLATIONS_FROM_PROGRAM;
    case ProgramFileKind::Document:
        break;
    }
    return TUNARIA_DOCS_FROM_PROGRAM;
}

std::vector<std::string> ProgramFileFolders(const std::string& exeFolder, ProgramFileKind kind) {
    if (exeFolder.empty()) {
        return {};
    }
    // Normalised, so that messages and /proc/<pid>/maps show the plain path.
    std::string installed =
        (std::filesystem::path(exeFolder) / InstalledFolderFromProgram(kind)).lexically_normal().string();
    // A trailing slash would defeat the comparison below: "/opt/t/bin" joined with "." normalises
    // to "/opt/t/bin/", which must still count as the same folder and be listed once.
    while (installed.size() > 1 && installed.back() == '/') {
        installed.pop_back();
    }
    if (installed == exeFolder) {
        return {exeFolder};
    }
    return {exeFolder, installed};
}

std::string FindProgramFile(const std::string& exeFolder, const std::string& name, ProgramFileKind kind) {
    for (const std::string& folder : ProgramFileFolders(exeFolder, kind)) {
        const std::string path = folder + "/" + name;
        // F_OK tests existence only, so a folder or an unreadable file of that name also matches.
        if (access(path.c_str(), F_OK) == 0) {
            return path;
        }
    }
    return (exeFolder.empty() ? std::string(".") : exeFolder) + "/" + name;
}

std::string FindProgramFile(const std::string& name, ProgramFileKind kind) {
    return FindProgramFile(ExecutableFolder(), name, kind);
}

} // namespace platform
