// One writer of DurableWriters.h in a process of its own, for the kill harness and the failure tests:
//   durability_writer [--named] [--as-nobody] [--proc-link] WRITER FOLDER prepare | once VERSION | loop
// --proc-link refuses linkat by descriptor (AT_EMPTY_PATH), as older kernels do for anyone but
// root, so an unnamed temporary is linked through /proc/self/fd.
// "once" writes one version and ends; "loop" writes versions 0 and 1 in turn until it is killed, and
// says "ready" on its output after its first write. A failed write prints what the user is told on the
// error output and ends with 1.
#include "base/AtomicFile.h"
#include "mp3info/TextEncoding.h"
#include "tests/durability/DurableWriters.h"

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int Usage() {
    std::fprintf(stderr, "usage: durability_writer [--named] [--as-nobody] [--proc-link] WRITER FOLDER "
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

// A seccomp filter: linkat with AT_EMPTY_PATH in its flags fails with ENOENT, every other call runs.
bool RefuseLinkByDescriptor() {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_linkat, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[4])),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, AT_EMPTY_PATH, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOENT),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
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
        } else if (std::strcmp(argv[at], "--proc-link") == 0) {
            if (!RefuseLinkByDescriptor())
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
