// One writer of DurableWriters.h in a process of its own, for the kill harness and the failure tests:
//   durability_writer [--named] [--as-nobody] WRITER FOLDER prepare | once VERSION | loop
// "once" writes one version and ends; "loop" writes versions 0 and 1 in turn until it is killed, and
// says "ready" on its output after its first write. A failed write prints what the user is told on the
// error output and ends with 1.
#include "base/AtomicFile.h"
#include "mp3info/TextEncoding.h"
#include "tests/durability/DurableWriters.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int Usage() {
    std::fprintf(stderr, "usage: durability_writer [--named] [--as-nobody] WRITER FOLDER "
                         "prepare | once VERSION | loop\n");
    return 2;
}

bool Failed(const std::string& message) {
    if (message.empty())
        return false;
    const std::string shown = ShownText(message);
    std::fprintf(stderr, "%s\n", shown.c_str());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    int at = 1;
    for (; at < argc && argv[at][0] == '-'; ++at) {
        if (std::strcmp(argv[at], "--named") == 0) {
            UseNamedTemporariesOnly(true);
        } else if (std::strcmp(argv[at], "--as-nobody") == 0) {
            // Root may write anything: a read-only folder is tried as an ordinary user.
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                return 3;
        } else {
            return Usage();
        }
    }
    if (argc - at < 3)
        return Usage();
    const DurableWriter* writer = FindDurableWriter(argv[at]);
    if (writer == nullptr)
        return Usage();
    const std::string folder = argv[at + 1];
    const std::string command = argv[at + 2];
    UseSettingsIn(folder);

    if (command == "prepare") {
        writer->Prepare(folder);
        return 0;
    }
    if (command == "once" && argc - at == 4)
        return Failed(writer->Write(folder, std::atoi(argv[at + 3]))) ? 1 : 0;
    if (command != "loop")
        return Usage();
    for (int version = 0;; version = 1 - version) {
        if (Failed(writer->Write(folder, version)))
            return 1;
        static bool told = false;
        if (!told) {
            told = true;
            (void)!write(STDOUT_FILENO, "ready\n", 6);
        }
    }
}
