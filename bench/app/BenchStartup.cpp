// Where Tunaria's start-up spends its time, and how it compares with a peer player on the same files.
// A plain timing program: it starts the real program (and, for the cold runs, drops the page cache),
// which a benchmark library cannot.
//  - No playlist, to a usable window (the main window's first paint), on Qt's offscreen platform and
//    under Xvfb: each phase's median and share; goal under Xvfb at most 350 ms.
//  - A remembered playlist of 10,000 MP3 files, to the finished playlist, warm and cold page cache,
//    each with no track information remembered (every file read, as at the first start) and with what
//    the run before remembered, and the resident memory once loaded; with the peer installed
//    (scripts/install-bench-peer.sh), the peer's figures on the same M3U: goals at most 1.0x its time
//    (with the remembered track information, as at every start after the first) and 0.6x its memory
//    at its first start (its later starts are printed too).
// Tunaria reports its phases through TUNARIA_STARTUP_MARKS (app/StartupMarks.h), here a FIFO.
// TUNARIA_BENCH_BASELINE names another build of Tunaria (an earlier one) to run in turn with this one,
// so that a change is set against it on the same machine at the same moment: on a busy machine only
// such pairs compare.
#include "tests/support/Mp3Fixture.h"
#include "tests/support/Processes.h"
#include "tests/support/ScratchFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr int FileCount = 10'000;
constexpr int Runs = 7;
constexpr int ColdRuns = 5;
constexpr auto Bound = std::chrono::seconds(60);

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

const char* Verdict(bool met) {
    return met ? "met" : "MISSED";
}

// Processor time (user and system) of a process's threads so far, in ms.
double ProcessorMs(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long long user = 0, system = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            user = std::atoll(field.c_str());
        if (i == 15)
            system = std::atoll(field.c_str());
    }
    return double(user + system) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

using Variables = std::map<std::string, std::string>;

// Starts `argv` with this environment changed by `set`; its output goes to `out` when given, else
// nowhere. The child gets a process group of its own.
pid_t Start(const std::vector<std::string>& argv, const Variables& set, int out = -1) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (!set.contains(entry.substr(0, entry.find('='))))
            env.push_back(entry);
    }
    for (const auto& [name, value] : set)
        env.push_back(name + "=" + value);
    std::vector<char*> args, envp;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out >= 0)
        posix_spawn_file_actions_adddup2(&actions, out, 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return pid;
}

void Stop(pid_t pid) {
    if (pid <= 0)
        return;
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Ends every process whose environment holds `marker` (a player that left the program's session).
void StopEveryWith(const std::string& marker) {
    DIR* proc = opendir("/proc");
    if (proc == nullptr)
        return;
    while (dirent* entry = readdir(proc)) {
        const pid_t pid = pid_t(std::atoi(entry->d_name));
        if (pid <= 0 || pid == getpid())
            continue;
        std::ifstream file("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
        const std::string env((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (env.find(marker) != std::string::npos)
            kill(pid, SIGKILL);
    }
    closedir(proc);
}

// One line of a program's output, waiting at most until `deadline`.
std::optional<std::string> ReadLine(int fd, std::string& pending, Clock::time_point deadline) {
    for (;;) {
        if (const size_t end = pending.find('\n'); end != std::string::npos) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            return line;
        }
        const int left = int(std::max<int64_t>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count()));
        pollfd p{fd, POLLIN, 0};
        if (left == 0 || poll(&p, 1, left) <= 0)
            return std::nullopt;
        char buffer[512];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got > 0)
            pending.append(buffer, size_t(got));
        else if (got == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1)); // no writer yet
    }
}

// The fixture: 10,000 small MP3 files (three quarters with an ID3v1 tag), an M3U of them, and the
// settings of a Tunaria that remembers that playlist or none.
class Files {
public:
    Files() : folder_("tunaria-bench-startup") {
        mkdir(folder_.File("music").c_str(), 0755);
        mkdir(folder_.File("config").c_str(), 0755);
        mkdir(folder_.File("config/tunaria").c_str(), 0755);
        mkdir(folder_.File("home").c_str(), 0755);
        std::string m3u = "#EXTM3U\r\n";
        for (int i = 0; i < FileCount; ++i) {
            const std::string name = LibraryTrackName(i);
            folder_.Write("music/" + name, LibraryTrack(i, 8 + i % 16));
            m3u += folder_.File("music/" + name) + "\r\n";
        }
        Playlist = folder_.Write("big.m3u", m3u);
    }

    std::string Path(const std::string& name) const { return folder_.File(name); }
    std::string Playlist;

    // Tunaria's settings: a later run (not the first), the file pane in the fixture's folder, and
    // the big playlist remembered or not.
    void WriteSettings(bool rememberPlaylist) const {
        std::string text = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Tunaria]\n";
        const auto textValue = [&](const char* name, const std::string& value) {
            text += std::string("\"") + name + "\"=\"" + value + "\"\n";
        };
        const auto number = [&](const char* name, unsigned value) {
            char line[64];
            std::snprintf(line, sizeof line, "\"%s\"=dword:%08x\n", name, value);
            text += line;
        };
        textValue("WinPlay3", WINPLAY3_PATH);
        textValue("Last Directory", folder_.Path());
        textValue("Last Playlist", rememberPlaylist ? Playlist : "");
        for (const char* flag : {"ShowConsole", "CloseWinplay", "EnableAlarms", "Repeat"})
            number(flag, 0);
        for (const char* flag : {"RememberPlaylist", "ConfirmDelete", "DoubleClick", "ListDoubleClick"})
            number(flag, 1);
        number("Left", 13);
        number("Top", 55);
        number("ConsoleX", 300);
        number("ConsoleY", 200);
        text += "\n[HKEY_CURRENT_USER\\Software\\Tunaria\\Alarms]\n";
        WriteFile(folder_.File("config/tunaria/user.reg"), text);
    }

private:
    ScratchFolder folder_;
};

// One start of Tunaria: each mark's time from the start, and the memory at the last mark.
struct Launch {
    std::vector<std::pair<std::string, double>> Marks;
    long ResidentKb = 0;
    double ProcessorMs = 0; // of every thread, to the last mark: less at the mercy of a busy machine
    bool Reached = false;
};

int runNumber = 0;

// Where the runs keep what the program remembers between runs (its track information).
enum class TrackCache {
    Kept,  // one folder for every run: each start finds what the one before remembered
    Empty, // a new folder for each run: nothing is remembered, as at the first start
};

Launch RunTunaria(const Files& files, const std::string& display, const std::string& until,
                  TrackCache trackCache = TrackCache::Kept, const std::string& program = TUNARIA_PATH) {
    const std::string run = files.Path("run-" + std::to_string(++runNumber));
    mkdir(run.c_str(), 0700);
    const std::string fifo = files.Path("marks-" + std::to_string(runNumber));
    mkfifo(fifo.c_str(), 0600);
    const int marks = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    Variables set{{"XDG_RUNTIME_DIR", run},
                  {"XDG_CONFIG_HOME", files.Path("config")},
                  {"HOME", files.Path("home")},
                  {"XDG_CACHE_HOME", trackCache == TrackCache::Kept
                                         ? files.Path("cache")
                                         : files.Path("cache-" + std::to_string(runNumber))},
                  {"TUNARIA_STARTUP_MARKS", fifo},
                  {"TUNARIA_WINPLAY3_OUTPUT", "dummy"},
                  {"QT_QPA_PLATFORM", display.empty() ? "offscreen" : "xcb"}};
    if (!display.empty())
        set["DISPLAY"] = display;
    const Clock::time_point start = Clock::now();
    const timespec startMono = [] {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        return t;
    }();
    const pid_t pid = Start({program}, set);
    Launch launch;
    std::string pending;
    while (const std::optional<std::string> line = ReadLine(marks, pending, start + Bound)) {
        std::istringstream in(*line);
        std::string name;
        long long ns = 0;
        in >> name >> ns;
        const double ms = double(ns - (startMono.tv_sec * 1'000'000'000LL + startMono.tv_nsec)) / 1e6;
        launch.Marks.emplace_back(name, ms);
        if (name == until) {
            launch.ProcessorMs = ProcessorMs(pid);
            launch.Reached = true;
            break;
        }
    }
    if (launch.Reached) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300)); // what the load freed goes back
        launch.ResidentKb = ResidentKiB(pid);
    }
    Stop(pid);
    StopEveryWith("XDG_RUNTIME_DIR=" + run);
    close(marks);
    unlink(fifo.c_str());
    return launch;
}

// The launches of one build: each phase's times, in the order the marks came.
struct Samples {
    std::map<std::string, std::vector<double>> Times;
    std::vector<std::string> Order;
    std::vector<double> Memory, Processor, Ends;

    void Add(const Launch& launch) {
        double previous = 0;
        for (const auto& [name, ms] : launch.Marks) {
            if (!Times.contains(name))
                Order.push_back(name);
            Times[name].push_back(ms - previous);
            previous = ms;
        }
        Memory.push_back(double(launch.ResidentKb) / 1024);
        Processor.push_back(launch.ProcessorMs);
        Ends.push_back(previous);
    }

    // Prints the median of each phase and its share of the whole; returns each mark's time from the
    // start, the total and the memory.
    std::map<std::string, double> Print(const std::string& title) const {
        double total = 0;
        for (const std::string& name : Order)
            total += Median(Times.at(name));
        std::printf("%s (median of %zu runs):\n", title.c_str(), Ends.size());
        const std::map<std::string, const char*> meaning{
            {"main", "to main: the program and its libraries loaded"},
            {"display", "Qt and the display"},
            {"windows", "fonts, icons, the main window and the console built"},
            {"splash", "the splash on screen"},
            {"settings", "the settings file"},
            {"player", "the wait for the player (started when missing), tunhook and the hook"},
            {"file-pane", "the file pane: drives, folders and files of the last directory"},
            {"startup", "the alarms and the column widths; start-up ends"},
            {"window", "the main window on screen: usable"},
            {"playlist", "the remembered playlist loaded"},
        };
        std::map<std::string, double> result;
        double at = 0;
        for (const std::string& name : Order) {
            const double ms = Median(Times.at(name));
            at += ms;
            result[name] = at;
            const auto m = meaning.find(name);
            std::printf("  %-10s %8.1f ms %5.1f%%  (at %7.1f)  %s\n", name.c_str(), ms, 100 * ms / total, at,
                        m == meaning.end() ? "" : m->second);
        }
        result["total"] = total;
        result["memory"] = Median(Memory);
        std::printf("  total      %8.1f ms (whole runs: median %.1f ms); processor time %.0f ms; resident "
                    "memory %.1f MB\n",
                    total, Median(Ends), Median(Processor), Median(Memory));
        return result;
    }
};

// The build to set this one against, when TUNARIA_BENCH_BASELINE names its program.
std::string BaselineProgram() {
    const char* program = std::getenv("TUNARIA_BENCH_BASELINE");
    return program != nullptr ? program : "";
}

// Runs Tunaria `runs` times and prints the median of each phase and its share of the whole. With a
// baseline, each run is a pair (in turns, which goes first), and the pairs' ratios are printed too.
std::map<std::string, double> Phases(const Files& files, const std::string& display, const std::string& until,
                                     int runs, bool cold, const char* title,
                                     TrackCache trackCache = TrackCache::Kept) {
    const std::string baseline = BaselineProgram();
    Samples ours, theirs;
    std::vector<double> ratios, processorRatios;
    for (int r = 0; r < runs; ++r) {
        std::optional<Launch> mine, base;
        for (int turn = 0; turn < 2; ++turn) {
            const bool baselineTurn = (turn == r % 2);
            if (baselineTurn && baseline.empty())
                continue;
            if (cold)
                DropPageCache();
            Launch launch =
                RunTunaria(files, display, until, trackCache, baselineTurn ? baseline : TUNARIA_PATH);
            if (!launch.Reached) {
                std::printf("%s: Tunaria%s never reached \"%s\"\n", title, baselineTurn ? " (baseline)" : "",
                            until.c_str());
                return {};
            }
            (baselineTurn ? base : mine) = std::move(launch);
        }
        ours.Add(*mine);
        if (base) {
            theirs.Add(*base);
            ratios.push_back(mine->Marks.back().second / base->Marks.back().second);
            processorRatios.push_back(mine->ProcessorMs / std::max(1.0, base->ProcessorMs));
        }
    }
    const std::map<std::string, double> result = ours.Print(title);
    if (!baseline.empty()) {
        theirs.Print(std::string("  baseline, ") + title);
        std::printf("  this build / baseline to \"%s\", paired, median: %.2fx (processor time %.2fx)\n",
                    until.c_str(), Median(ratios), Median(processorRatios));
    }
    return result;
}

// A virtual X server of our own; its display name, once it takes connections.
class VirtualDisplay {
public:
    VirtualDisplay() {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        pid_ = Start({"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", "1280x1024x24",
                      "-nolisten", "tcp"},
                     {}, -1);
        close(ready[1]);
        std::string pending;
        if (const std::optional<std::string> line =
                ReadLine(ready[0], pending, Clock::now() + std::chrono::seconds(10)))
            name_ = ":" + *line;
        close(ready[0]);
    }
    ~VirtualDisplay() { Stop(pid_); }
    const std::string& Name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

// The peer player, run as a new user would: once to take the M3U as its playlist, then started again
// to its remembered playlist, driven over a private session bus with audtool.
class Peer {
public:
    Peer(const Files& files, const std::string& display) : files_(files), display_(display) {
        const std::string home = files.Path("peer-home");
        mkdir(home.c_str(), 0755);
        int out[2];
        if (pipe(out) != 0)
            return;
        bus_ = Start({"dbus-daemon", "--session", "--nofork", "--print-address=1"}, {}, out[1]);
        close(out[1]);
        std::string pending;
        const std::optional<std::string> address =
            ReadLine(out[0], pending, Clock::now() + std::chrono::seconds(10));
        close(out[0]);
        if (!address)
            return;
        set_ = {{"HOME", home},
                {"XDG_CONFIG_HOME", home + "/.config"},
                {"XDG_CACHE_HOME", home + "/.cache"},
                {"DBUS_SESSION_BUS_ADDRESS", *address},
                {"DISPLAY", display}};
        // The first run takes the playlist; shut down orderly, the peer keeps it for the next start.
        const pid_t pid = Start({"audacious", files.Playlist}, set_);
        if (WaitLoaded(Clock::now() + Bound)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            firstStartMb_ = double(ResidentKiB(pid)) / 1024;
            Ask({"audtool", "shutdown"});
            waitpid(pid, nullptr, 0);
            ready_ = true;
        } else {
            Stop(pid);
        }
    }
    ~Peer() { Stop(bus_); }
    bool Ready() const { return ready_; }
    // The resident memory of its first start, once the playlist was in: it scans and loads every plugin
    // then, and holds more than at any later start.
    double FirstStartMb() const { return firstStartMb_; }

    // Launch to the finished playlist, in ms, and the resident memory then.
    // (Its processor time is printed as it goes.)
    std::optional<std::pair<double, long>> Launch() {
        const Clock::time_point start = Clock::now();
        const pid_t pid = Start({"audacious"}, set_);
        std::optional<std::pair<double, long>> result;
        if (WaitLoaded(start + Bound)) {
            const double ms = Ms(Clock::now() - start);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            std::printf("  peer: %.0f ms, processor time %.0f ms\n", ms, ProcessorMs(pid));
            result = std::make_pair(ms, ResidentKiB(pid));
        }
        Stop(pid);
        return result;
    }

private:
    // audtool's answer, or nothing when it failed.
    std::optional<std::string> Ask(const std::vector<std::string>& argv) {
        int out[2];
        if (pipe(out) != 0)
            return std::nullopt;
        const pid_t pid = Start(argv, set_, out[1]);
        close(out[1]);
        std::string text;
        char buffer[256];
        for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, size_t(got));
        close(out[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return std::nullopt;
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }

    // The playlist holds every entry and the last one's title reads back.
    bool WaitLoaded(Clock::time_point deadline) {
        const std::string last = "Song number " + std::to_string(FileCount - 1);
        while (Clock::now() < deadline) {
            if (Ask({"audtool", "playlist-length"}) == std::to_string(FileCount) &&
                Ask({"audtool", "playlist-tuple-data", "title", std::to_string(FileCount)}) == last)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    const Files& files_;
    std::string display_;
    Variables set_;
    pid_t bus_ = -1;
    bool ready_ = false;
    double firstStartMb_ = 0;
};

bool HasProgram(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

} // namespace

int main(int argc, char** argv) {
    // "--no-peer" leaves the peer out even when it is installed.
    const bool withPeer = !(argc > 1 && std::strcmp(argv[1], "--no-peer") == 0) && HasProgram("audacious") &&
                          HasProgram("audtool") && HasProgram("dbus-daemon");
    std::printf("writing %d MP3 files...\n", FileCount);
    const Files files;
    const bool canDrop = DropPageCache();

    files.WriteSettings(false);
    Phases(files, "", "window", Runs, false, "offscreen, no playlist, to a usable window");
    const VirtualDisplay display;
    if (display.Name().empty()) {
        std::printf("Xvfb did not start: the figures under a display are skipped\n");
        return 0;
    }
    const std::map<std::string, double> usable =
        Phases(files, display.Name(), "window", Runs, false, "Xvfb, no playlist, to a usable window");
    if (usable.contains("window"))
        std::printf("usable window under Xvfb: %.0f ms (goal at most 350 ms) %s\n", usable.at("window"),
                    Verdict(usable.at("window") <= 350));

    files.WriteSettings(true);
    const std::map<std::string, double> warmUnread =
        Phases(files, display.Name(), "playlist", Runs - 2, false,
               "Xvfb, remembered playlist of 10,000, warm cache, no track information remembered",
               TrackCache::Empty);
    RunTunaria(files, display.Name(), "playlist"); // what the next starts find remembered
    const std::map<std::string, double> warm =
        Phases(files, display.Name(), "playlist", Runs - 2, false,
               "Xvfb, remembered playlist of 10,000, warm cache, track information remembered");
    std::map<std::string, double> cold, coldUnread;
    if (canDrop) {
        coldUnread =
            Phases(files, display.Name(), "playlist", ColdRuns, true,
                   "Xvfb, remembered playlist of 10,000, cold cache, no track information remembered",
                   TrackCache::Empty);
        cold = Phases(files, display.Name(), "playlist", ColdRuns, true,
                      "Xvfb, remembered playlist of 10,000, cold cache, track information remembered");
    } else {
        std::printf("cold cache: skipped, the page cache cannot be dropped (needs root)\n");
    }

    if (!withPeer) {
        std::printf("the peer is not installed (scripts/install-bench-peer.sh): no side-by-side figures\n");
        return 0;
    }
    Peer peer(files, display.Name());
    if (!peer.Ready()) {
        std::printf("the peer did not take the playlist: no side-by-side figures\n");
        return 0;
    }
    const auto peerRuns = [&](int runs, bool dropCache) {
        std::vector<double> ms, mb;
        for (int r = 0; r < runs; ++r) {
            if (dropCache)
                DropPageCache();
            if (const auto launch = peer.Launch()) {
                ms.push_back(launch->first);
                mb.push_back(double(launch->second) / 1024);
            }
        }
        return std::make_pair(Median(ms), Median(mb));
    };
    const auto [peerWarm, peerMemory] = peerRuns(Runs - 2, false);
    std::printf("side by side, launch to the finished playlist of 10,000 (median):\n");
    if (warm.contains("playlist"))
        std::printf("  warm cache: Tunaria %.0f ms, peer %.0f ms: %.2fx (goal at most 1.0x) %s\n",
                    warm.at("playlist"), peerWarm, warm.at("playlist") / peerWarm,
                    Verdict(warm.at("playlist") <= peerWarm));
    if (warmUnread.contains("playlist"))
        std::printf("  warm cache, no track information remembered: Tunaria %.0f ms: %.2fx the peer\n",
                    warmUnread.at("playlist"), warmUnread.at("playlist") / peerWarm);
    if (canDrop) {
        const auto [peerCold, unused] = peerRuns(ColdRuns, true);
        if (cold.contains("playlist"))
            std::printf("  cold cache: Tunaria %.0f ms, peer %.0f ms: %.2fx (goal at most 1.0x) %s\n",
                        cold.at("playlist"), peerCold, cold.at("playlist") / peerCold,
                        Verdict(cold.at("playlist") <= peerCold));
        if (coldUnread.contains("playlist"))
            std::printf("  cold cache, no track information remembered: Tunaria %.0f ms: %.2fx the peer\n",
                        coldUnread.at("playlist"), coldUnread.at("playlist") / peerCold);
    }
    if (warm.contains("memory")) {
        std::printf("  resident memory once loaded: Tunaria %.1f MB, peer at a later start %.1f MB: %.2fx\n",
                    warm.at("memory"), peerMemory, warm.at("memory") / peerMemory);
        // The goal was set against the peer as a new user meets it: its first start, which scans and
        // loads every plugin and holds the most.
        if (peer.FirstStartMb() > 0)
            std::printf(
                "  the peer at its first start held %.1f MB: Tunaria %.2fx that (goal at most 0.6x) %s\n",
                peer.FirstStartMb(), warm.at("memory") / peer.FirstStartMb(),
                Verdict(warm.at("memory") <= 0.6 * peer.FirstStartMb()));
    }
    return 0;
}
