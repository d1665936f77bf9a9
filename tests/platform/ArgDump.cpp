// Started by the shell tests: writes what it was given (arguments, folder, show state, the variables named
// ARGDUMP_EXTRA*) to $ARGDUMP_FILE.
#include "platform/Shell.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

extern char** environ;

int main(int argc, char** argv) {
    const char* out = std::getenv("ARGDUMP_FILE");
    if (out == nullptr) {
        return 1;
    }
    std::string temp = std::string(out) + ".tmp";
    FILE* file = std::fopen(temp.c_str(), "w");
    if (file == nullptr) {
        return 1;
    }
    char cwd[4096];
    std::fprintf(file, "argc=%d\n", argc);
    for (int i = 1; i < argc; ++i) {
        std::fprintf(file, "arg=%s\n", argv[i]);
    }
    std::fprintf(file, "cwd=%s\n", getcwd(cwd, sizeof cwd) != nullptr ? cwd : "?");
    std::fprintf(file, "show=%d\n", platform::StartupShowState());
    std::fprintf(file, "inherited=%s\n", std::getenv(platform::ShowStateVariable) != nullptr ? "yes" : "no");
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::strncmp(*e, "ARGDUMP_EXTRA", 13) == 0) {
            std::fprintf(file, "env=%s\n", *e);
        }
    }
    std::fclose(file);
    return std::rename(temp.c_str(), out) == 0 ? 0 : 1; // whole or not at all
}
