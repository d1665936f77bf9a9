/*
 * Answers questions about other processes through fork, process descriptors and /proc. The
 * functions share no state, and failures come back as plain values (99, false, 0 or nullopt)
 * instead of exceptions.
 */
#include "tests/support/Processes.h"

#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>

int RunInChild(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        int code = 99;
        try {
            code = body();
        } catch (...) {
        }
        // Leaves without atexit handlers, static destructors or a flush of stdio buffers copied
        // from the parent, which would otherwise run or be written twice.
        _exit(code);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return 99;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

bool WaitForExit(pid_t pid, int boundMs, int* status) {
    // A process descriptor becomes readable when the process ends, child or not.
    const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    // With WNOHANG, waitpid gives 0 only for a child still running; a reaped child or a process
    // that is not ours (-1) counts as ended.
    if (fd < 0)
        return errno == ESRCH && waitpid(pid, status, WNOHANG) != 0; // gone already
    pollfd ended{fd, POLLIN, 0};
    int ready = 0;
    // A signal restarts the wait with the full bound.
    while ((ready = poll(&ended, 1, boundMs)) < 0 && errno == EINTR) {
    }
    close(fd);
    if (ready <= 0)
        return false;
    waitpid(pid, status, 0); // fails harmlessly for a process that is not our child
    return true;
}

long ResidentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kilobytes = 0;
            status >> kilobytes;
            return kilobytes;
        }
        status.ignore(1 << 16, '\n');
    }
    return 0;
}

bool DropPageCache() {
    // The kernel drops only clean pages, so dirty ones are written out first.
    sync();
    std::ofstream drop("/proc/sys/vm/drop_caches");
    drop << "3\n";
    drop.flush();
    return bool(drop);
}

std::optional<std::string> StartVariable(pid_t pid, const std::string& name) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
    const std::string all{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string key = name + "=";
    for (size_t at = 0; at < all.size();) {
        const size_t end = std::min(all.find('\0', at), all.size());
        // The '=' in the key keeps HOME from matching HOMEPAGE=x; for HOME=/root the value starts
        // 5 characters in.
        if (all.compare(at, key.size(), key) == 0)
            return all.substr(at + key.size(), end - at - key.size());
        at = end + 1;
    }
    return std::nullopt;
}
