// tunaria-library: the library command line; everything it does is in LibraryCommand.
#include "app/SettingsStore.h"
#include "librarytool/LibraryCommand.h"

#include <unistd.h>

#include <iostream>

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    TSettingsStore settings;
    const LibraryPlaces places{&settings, LibraryStore::DefaultFile(), isatty(STDERR_FILENO) == 1};
    const int status = RunLibraryCommand(args, places, std::cout, std::cerr);
    std::cout.flush();
    return status;
}
