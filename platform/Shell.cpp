// Starting programs and opening documents, never through a shell.
#include "platform/Shell.h"
#include "platform/Internal.h"
#include "platform/Messages.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/close_range.h>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Carries out ShellExecuteA-style requests by starting a program directly or handing the target to
// xdg-open. Both public calls go through Execute, which checks the arguments, tells addresses from
// paths and makes relative paths absolute. Either way ends in StartDetached, which forks twice and
// learns through a pipe whether the program really started. The show state passes between
// processes in an environment variable: set for a direct start, read back by the new process while
// it loads. Failures record an errno value and return one of the SE_ERR codes.
extern char** environ;

namespace {

// Read once when the library is loaded and taken out of the environment, so that it reaches only the program
// it was meant for and not the programs that one starts in turn.
const int InitialShowState = [] {
    int state = SW_SHOWDEFAULT;
    if (const char* text = std::getenv(platform::ShowStateVariable)) {
        char* end = nullptr;
        long value = std::strtol(text, &end, 10);
        // The whole text must be a number from 0 to 11: "3" is taken, while "", "3x" and "12"
        // leave the default.
        if (end != text && *end == '\0' && value >= 0 && value <= 11) {
            state = static_cast<int>(value);
        }
        // Done even when the value was refused. It must come after the parsing, as `text` points
        // into the environment.
        unsetenv(platform::ShowStateVariable);
    }
    return state;
}();

// Records the errno value and passes the code through, so a caller can fail in a single return
// statement.
INT_PTR FailWith(int error, INT_PTR code) {
    platform::detail::SetErrorCode(error);
    return code;
}

// Folds errno values into the few codes ShellExecute callers know; whatever is not about a missing
// file or access becomes SE_ERR_OOM.
INT_PTR CodeFor(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return SE_ERR_FNF;
    case EACCES:
    case EPERM:
        return SE_ERR_ACCESSDENIED;
    default:
        return SE_ERR_OOM;
    }
}

bool IsRunnable(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || access(path.c_str(), X_OK) != 0) {
        return false;
    }
    // Files on some mounts carry the execute bit without being programs; only real programs are run.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // Zero-filled, and the byte count is checked below, so a file shorter than the signature is
    // simply not runnable.
    char head[4] = {};
    ssize_t n = read(fd, head, sizeof head);
    close(fd);
    // Accepts an ELF signature or a script's #! line. The signature is split into two literals
    // because E is a hex digit and would otherwise be read as part of the \x7f escape.
    return (n >= 4 && std::memcmp(head,
                                  "\x7f"
                                  "ELF",
                                  4) == 0) ||
           (n >= 2 && head[0] == '#' && head[1] == '!');
}

// Gives the first match in PATH order, or an empty string. The fixed list is used only when PATH
// is unset, not when it is empty.
std::string FindInPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string list = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) {
            end = list.size();
        }
        std::string folder = list.substr(start, end - start);
        // Empty entries, as in "/bin::/usr/bin", are skipped rather than taken as the current
        // folder.
        if (!folder.empty()) {
            std::string candidate = folder + "/" + name;
            if (access(candidate.c_str(), X_OK) == 0) {
                return candidate;
            }
        }
        start = end + 1;
    }
    return {};
}

// Starts program with exactly these arguments, detached from the caller (a grandchild, so no zombie is left),
// in folder when not empty. Returns 0 once the program runs, else the errno of the failed start.
int StartDetached(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& folder, const std::vector<std::string>& environment) {
    // The arrays borrow the strings' storage, so the strings must stay unchanged until execve.
    // They are built before the fork because allocating memory in the child is not safe when other
    // threads exist.
    std::vector<char*> argv;
    for (const std::string& a : arguments) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : environment) {
        envp.push_back(const_cast<char*>(e.c_str()));
    }
    envp.push_back(nullptr);

    int report[2];
    // Close-on-exec is what signals success: a working execve closes the write end, and the parent
    // reads end of file.
    if (pipe2(report, O_CLOEXEC) != 0) {
        return errno;
    }
    pid_t child = fork();
    if (child < 0) {
        int error = errno;
        close(report[0]);
        close(report[1]);
        return error;
    }
    if (child == 0) {
        // Only async-signal-safe calls from here on.
        close(report[0]);
        pid_t grandchild = _Fork();
        // _Fork runs no pthread_atfork handlers, so it may be called here, where fork might not
        // be.
        if (grandchild != 0) {
            // The middle process ends at once, so the parent's wait is short. Its exit status says
            // whether the second fork worked.
            _exit(grandchild < 0 ? 1 : 0);
        }
        // A session of its own frees the program from the caller's terminal and the signals sent
        // from there.
        setsid();
        int error = 0;
        if (!folder.empty() && chdir(folder.c_str()) != 0) {
            error = errno;
        } else {
            // Descriptors are marked, not closed, so the pipe can still carry the error if execve
            // fails.
            syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC); // nothing of ours leaks into it
            execve(program.c_str(), argv.data(), envp.data());
            error = errno;
        }
        (void)!write(report[1], &error, sizeof error);
        _exit(127);
    }
    // The parent's own write end must go first, or the read below would never see end of file.
    close(report[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t n;
    // Blocks until the program has started or the error arrives. A few bytes are written to a pipe
    // in one piece, so a full-sized read means a failed chdir or execve.
    while ((n = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    if (n == static_cast<ssize_t>(sizeof error)) {
        return error;
    }
    // No error came through the pipe, yet the middle process reported failure: the second fork did
    // not succeed, and its errno is not known here.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return EAGAIN;
    }
    return 0;
}

// A change to the environment a started program gets: the variable set, or taken out without a value.
struct EnvironmentChange {
    std::string Name;
    std::optional<std::string> Value;
};

// Whether a NAME=value entry is for exactly this name: "PATH=/bin" matches PATH, "PATHX=1" does
// not, since the character after the name must be the equals sign.
bool Names(const std::string& entry, const std::string& name) {
    return entry.size() > name.size() && entry[name.size()] == '=' &&
           entry.compare(0, name.size(), name) == 0;
}

// This process's environment with the changes made in order, so a later change of a name wins.
std::vector<std::string> EnvironmentWith(const std::vector<EnvironmentChange>& changes) {
    std::vector<std::string> list;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
        list.emplace_back(*e);
    }
    for (const EnvironmentChange& change : changes) {
        // Every entry of the name is removed before the new one is added, so the program never
        // sees two of them.
        std::erase_if(list, [&](const std::string& entry) { return Names(entry, change.Name); });
        if (change.Value) {
            list.push_back(change.Name + "=" + *change.Value);
        }
    }
    return list;
}

bool IsValidVariable(const platform::EnvironmentVariable& v) {
    // The explicit length 2 makes the zero byte part of the set. An equals sign in a name would
    // shift where the value starts, and a zero byte would cut the entry short.
    return !v.Name.empty() && v.Name.find_first_of(std::string_view("=\0", 2)) == std::string::npos &&
           v.Value.find('\0') == std::string::npos;
}

// The caller's variables first; the show state is the call's own, set (or, for xdg-open, taken out) last.
std::vector<std::string> ChildEnvironment(const std::vector<platform::EnvironmentVariable>& extra,
                                          std::optional<std::string> showState) {
    std::vector<EnvironmentChange> changes;
    for (const platform::EnvironmentVariable& v : extra) {
        changes.push_back({v.Name, v.Value});
    }
    changes.push_back({platform::ShowStateVariable, std::move(showState)});
    return EnvironmentWith(changes);
}

bool IsAddress(const std::string& file) {
    if (file.rfind("mailto:", 0) == 0) {
        return true;
    }
    size_t scheme = file.find("://");
    if (scheme == std::string::npos || scheme == 0) {
        return false;
    }
    for (size_t i = 0; i < scheme; ++i) {
        char c = file[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
              (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')))) {
            return false;
        }
    }
    return true;
}

INT_PTR OpenWithDesktop(const std::string& target, const std::vector<platform::EnvironmentVariable>& extra) {
    std::string opener = FindInPath("xdg-open");
    if (opener.empty()) {
        return FailWith(ENOENT, SE_ERR_NOASSOC);
    }
    // The target is a single argument with no shell between, so blanks and quotes in it need no
    // escaping. No folder is set; the opener runs in the caller's.
    int error = StartDetached(opener, {opener, target}, {}, ChildEnvironment(extra, std::nullopt));
    // ShellExecute reports success by a value above 32, and callers compare with that; 42 is such
    // a value.
    return error == 0 ? 42 : FailWith(error, CodeFor(error));
}

INT_PTR Execute(LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT showCmd,
                const std::vector<platform::EnvironmentVariable>& extra) {
    std::string action = verb != nullptr ? verb : "open";
    // Verbs are matched exactly and in lower case; a null verb means open.
    if (action != "open" && action != "explore") {
        return FailWith(EINVAL, SE_ERR_NOASSOC);
    }
    if (file == nullptr || file[0] == '\0') {
        return FailWith(ENOENT, SE_ERR_FNF);
    }
    // Checked before anything is started, so one bad variable refuses the whole call.
    if (!std::all_of(extra.begin(), extra.end(), IsValidVariable)) {
        return FailWith(EINVAL, SE_ERR_OOM);
    }
    std::string target = file;
    if (IsAddress(target)) {
        return OpenWithDesktop(target, extra);
    }
    std::string folder = directory != nullptr ? directory : "";
    std::string path = target;
    if (path[0] != '/') {
        // Absolute, as the child changes to the folder before it starts the program.
        std::string base = folder;
        if (base.empty() || base[0] != '/') {
            char cwd[4096];
            std::string here = getcwd(cwd, sizeof cwd) != nullptr ? cwd : ".";
            // With the current folder /home/u, directory "docs" and file "a.txt", the path becomes
            // /home/u/docs/a.txt.
            base = base.empty() ? here : here + "/" + base;
        }
        path = base + "/" + target;
        struct stat st {};
        // PATH is searched only for a bare name that the folder does not hold, so a file there
        // wins over a program of the same name elsewhere.
        if (stat(path.c_str(), &st) != 0 && target.find('/') == std::string::npos) {
            std::string found = FindInPath(target);
            if (!found.empty()) {
                path = found;
            }
        }
    }
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        return FailWith(errno, CodeFor(errno));
    }
    // With "explore" even a program is handed to the desktop instead of being run.
    if (action == "open" && IsRunnable(path)) {
        std::vector<std::string> arguments{path};
        if (parameters != nullptr && parameters[0] != '\0') {
            arguments.emplace_back(parameters); // one argument, as it stands
        }
        // `folder` may still be relative here; the child starts in the caller's current folder, so
        // it resolves to the same place as above.
        int error = StartDetached(path, arguments, folder, ChildEnvironment(extra, std::to_string(showCmd)));
        return error == 0 ? 42 : FailWith(error, CodeFor(error));
    }
    // Documents and folders end up here. `parameters`, `directory` and `showCmd` play no part in
    // how the opener is started.
    return OpenWithDesktop(path, extra);
}

} // namespace

int platform::StartupShowState() {
    return InitialShowState;
}

HINSTANCE ShellExecuteA(HWND /*owner*/, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                        INT showCmd) {
    // The result is a status number in a handle's type, as in the Windows call, and not a handle
    // to use or free.
    return reinterpret_cast<HINSTANCE>(Execute(verb, file, parameters, directory, showCmd, {}));
}

HINSTANCE platform::ShellExecuteWithEnvironment(HWND /*owner*/, LPCSTR verb, LPCSTR file, LPCSTR parameters,
                                                LPCSTR directory, INT showCmd,
                                                const std::vector<EnvironmentVariable>& environment) {
    return reinterpret_cast<HINSTANCE>(Execute(verb, file, parameters, directory, showCmd, environment));
}
