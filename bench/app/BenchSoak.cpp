// Long use, shortened: Tunaria on the offscreen platform with the real stand-in player playing fast, a
// playlist of 200 tracks played through five times with repeat, Next, Previous, Pause and Stop and the
// media controls' Metadata and Position reads at random (seeded) moments, a 10,000-row playlist opened
// and closed after each pass, and daily alarms falling due every other minute. It prints Tunaria's
// resident memory, open descriptors and threads and the number of player processes at the start, after
// each pass and at the end, and the most player processes ever seen alive at once. Not a test: the
// figures are to read (after the first pass none should grow, memory within 2 %, and never more than one
// player).
//
// TUNARIA_SOAK_PASSES (5), TUNARIA_SOAK_TRACKS (200), TUNARIA_SOAK_SEED (1) and TUNARIA_SOAK_SPEED (the
// player's speed-up, 40) change the run.
#include "platform/Win32.h"
#include "player/PlayerContract.h"
#include "tests/support/Mp3Fixture.h"
#include "tests/support/Processes.h"
#include "tests/support/ScratchEnvironment.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

int Setting(const char* name, int fallback) {
    const char* text = std::getenv(name);
    const int value = text != nullptr ? std::atoi(text) : 0;
    return value > 0 ? value : fallback;
}

void Sleep(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Starts a program (found on PATH unless the name holds a slash); its output goes to `out` when that is
// not -1, else to /dev/null.
pid_t Start(const std::vector<std::string>& arguments, int out = -1) {
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out >= 0)
        posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed != 0 ? 0 : pid;
}

// Runs a program to its end (killed after `boundMs`) and returns what it printed.
std::string Run(const std::vector<std::string>& arguments, int boundMs = 10000) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return {};
    const pid_t pid = Start(arguments, pipeFds[1]);
    close(pipeFds[1]);
    std::string output;
    const auto deadline = Clock::now() + std::chrono::milliseconds(boundMs);
    char buffer[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd p{pipeFds[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, int(left.count())) <= 0)
            break;
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        output.append(buffer, size_t(n));
    }
    close(pipeFds[0]);
    if (pid > 0 && !WaitForExit(pid, 0)) {
        kill(pid, SIGKILL);
        WaitForExit(pid, 5000);
    }
    while (!output.empty() && (output.back() == '\n' || output.back() == ' '))
        output.pop_back();
    return output;
}

std::string Media(const std::vector<std::string>& arguments) {
    std::vector<std::string> all{"playerctl", "-p", "tunaria"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return Run(all);
}

// The processes running this executable.
int ProcessesOf(const std::string& executable) {
    int count = 0;
    DIR* proc = opendir("/proc");
    if (proc == nullptr)
        return -1;
    while (dirent* entry = readdir(proc)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
            continue;
        std::error_code error;
        const auto exe = std::filesystem::read_symlink(std::string("/proc/") + entry->d_name + "/exe", error);
        if (!error && exe == executable)
            ++count;
    }
    closedir(proc);
    return count;
}

struct Figures {
    long ResidentKiB = 0;
    int Descriptors = 0;
    int Threads = 0;
    int Players = 0;
};

Figures Measure(pid_t tunaria, const std::string& player) {
    Figures f;
    std::ifstream status("/proc/" + std::to_string(tunaria) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            f.ResidentKiB = std::atol(line.c_str() + 6);
        else if (line.rfind("Threads:", 0) == 0)
            f.Threads = std::atoi(line.c_str() + 8);
    }
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator("/proc/" + std::to_string(tunaria) + "/fd", error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error))
        ++f.Descriptors;
    f.Players = ProcessesOf(player);
    return f;
}

void Print(const char* when, const Figures& f) {
    std::printf("%-10s resident %8ld KiB  descriptors %4d  threads %3d  players %d\n", when, f.ResidentKiB,
                f.Descriptors, f.Threads, f.Players);
    std::fflush(stdout);
}

// Daily alarms for every other minute from two minutes on, each playing one of the tracks.
std::string AlarmValues(const std::vector<std::string>& tracks) {
    std::string text;
    const std::time_t now = std::time(nullptr);
    for (int i = 0; i < 30; ++i) {
        const std::time_t at = now + 120 + i * 120;
        std::tm local{};
        localtime_r(&at, &local);
        const int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
        char alarm[64];
        std::snprintf(alarm, sizeof alarm, "%02d/%02d/%d/%d/%d/", hour12, local.tm_min,
                      local.tm_hour >= 12 ? 1 : 0, -1, 0);
        text +=
            "\"Alarm " + std::to_string(i + 1) + "\"=\"" + alarm + tracks[size_t(i) % tracks.size()] + "\"\n";
    }
    return text;
}

// A later run's settings: no first-run dialog, repeat on, alarms on, the player beside the program.
void WriteSettings(const std::string& configFolder, const std::vector<std::string>& tracks) {
    std::filesystem::create_directories(configFolder + "/tunaria");
    std::ofstream file(configFolder + "/tunaria/user.reg");
    file << "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Tunaria]\n\"WinPlay3\"=\"\"\n";
    for (const char* flag :
         {"RememberPlaylist", "ShowConsole", "ConfirmDelete", "DoubleClick", "ListDoubleClick"})
        file << '"' << flag << "\"=dword:00000000\n";
    for (const char* flag : {"CloseWinplay", "EnableAlarms", "Repeat"})
        file << '"' << flag << "\"=dword:00000001\n";
    file << "\"Left\"=dword:00000064\n\"Top\"=dword:00000078\n\"ConsoleX\"=dword:00000005\n"
            "\"ConsoleY\"=dword:00000006\n\n[HKEY_CURRENT_USER\\Software\\Tunaria\\Alarms]\n"
         << AlarmValues(tracks);
}

std::string WritePlaylist(const std::string& path, const std::vector<std::string>& tracks, size_t rows) {
    std::ofstream file(path);
    for (size_t i = 0; i < rows; ++i)
        file << tracks[i % tracks.size()] << "\r\n";
    return path;
}

// Waits until the media controls answer with this status.
bool WaitForStatus(const std::string& status, int boundMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(boundMs);
    while (Clock::now() < deadline) {
        if (Media({"status"}) == status)
            return true;
        Sleep(100);
    }
    return false;
}

// A second start hands the playlist to the running Tunaria, which opens it.
void OpenInRunning(const std::string& program, const std::string& playlist) {
    Run({program, playlist}, 30000);
}

} // namespace

int main() {
    const int passes = Setting("TUNARIA_SOAK_PASSES", 5);
    const int trackCount = Setting("TUNARIA_SOAK_TRACKS", 200);
    std::mt19937 random(static_cast<unsigned>(Setting("TUNARIA_SOAK_SEED", 1)));
    const std::string program = TUNARIA_PATH;
    const std::string player = WINPLAY3_PATH;

    PrivateDesktop desktop("tunaria-soak");
    Environment environment;
    environment.Set("QT_QPA_PLATFORM", "offscreen");
    environment.Set("TUNARIA_WINPLAY3_OUTPUT", "dummy");
    environment.Set("TUNARIA_WINPLAY3_SPEED", std::to_string(Setting("TUNARIA_SOAK_SPEED", 40)));

    std::vector<std::string> tracks;
    for (int i = 0; i < trackCount; ++i)
        tracks.push_back(WriteSilentMp3(desktop.Folder().File("track " + std::to_string(i + 1) + ".mp3"),
                                        FramesFor(8.0), Id3v1{.Song = "Track " + std::to_string(i + 1)}));
    const std::string list = WritePlaylist(desktop.Folder().File("list.m3u"), tracks, tracks.size());
    const std::string big = WritePlaylist(desktop.Folder().File("big.m3u"), tracks, 10'000);
    WriteSettings(desktop.ConfigFolder(), tracks);

    // A session bus of the run's own, for the media controls.
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return 1;
    const pid_t bus =
        Start({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"}, pipeFds[1]);
    close(pipeFds[1]);
    std::string address;
    for (char c; read(pipeFds[0], &c, 1) == 1 && c != '\n';)
        address += c;
    if (bus <= 0 || address.empty()) {
        std::fprintf(stderr, "no dbus-daemon to start\n");
        return 1;
    }
    environment.Set("DBUS_SESSION_BUS_ADDRESS", address);

    const pid_t tunaria = Start({program, list});
    if (tunaria <= 0 || !WaitForStatus("Stopped", 60000)) {
        std::fprintf(stderr, "Tunaria did not start serving the media controls\n");
        kill(bus, SIGTERM);
        return 1;
    }
    std::printf("soak: %d passes of %d tracks, seed %s\n", passes, trackCount,
                std::getenv("TUNARIA_SOAK_SEED") != nullptr ? std::getenv("TUNARIA_SOAK_SEED") : "1");
    Media({"play"});
    Print("start", Measure(tunaria, player));

    int mostPlayers = 0;
    long firstPass = 0;
    long last = 0;
    const auto started = Clock::now();
    for (int pass = 1; pass <= passes; ++pass) {
        // A pass ends when playback wraps from the last tracks to the first ones (repeat is on); the
        // row comes from the title "Track n" each file carries.
        const auto passBound = Clock::now() + std::chrono::minutes(30);
        for (int highest = 0;;) {
            if (Clock::now() > passBound) {
                std::fprintf(stderr, "pass %d did not wrap to the first tracks within 30 minutes\n", pass);
                kill(tunaria, SIGKILL);
                kill(bus, SIGTERM);
                return 1;
            }
            Sleep(std::uniform_int_distribution<int>(50, 250)(random));
            mostPlayers = std::max(mostPlayers, ProcessesOf(player));
            const std::string title = Media({"metadata", "title"});
            const int row = title.rfind("Track ", 0) == 0 ? std::atoi(title.c_str() + 6) : 0;
            if (highest >= trackCount - trackCount / 10 && row > 0 && row <= trackCount / 10)
                break;
            highest = std::max(highest, row);
            Media({"position"});
            const int roll = std::uniform_int_distribution<int>(0, 99)(random);
            if (roll < 3) {
                Media({"next"});
            } else if (roll < 5) {
                Media({"previous"});
            } else if (roll < 7) {
                Media({"pause"});
                Sleep(100);
                Media({"play"});
            } else if (roll < 8 && row <= trackCount / 10) { // Play after Stop starts from the first track
                Media({"stop"});
                Media({"play"});
            } else if (Media({"status"}) != "Playing") {
                Media({"play"}); // an alarm's file has ended, or a command came between
            }
        }
        OpenInRunning(program, big);
        Sleep(2000);
        OpenInRunning(program, list);
        Media({"play"});
        const Figures f = Measure(tunaria, player);
        mostPlayers = std::max(mostPlayers, f.Players);
        Print(("pass " + std::to_string(pass)).c_str(), f);
        if (pass == 1)
            firstPass = f.ResidentKiB;
        last = f.ResidentKiB;
    }
    Media({"stop"});
    Sleep(500);
    Print("end", Measure(tunaria, player));
    const double minutes = std::chrono::duration<double>(Clock::now() - started).count() / 60.0;
    std::printf(
        "%.1f minutes; resident memory from pass 1 to the last: %+.1f %%; most players alive at once: "
        "%d\n",
        minutes, firstPass > 0 ? 100.0 * double(last - firstPass) / double(firstPass) : 0.0, mostPlayers);

    // Closed as the user closes it, so it closes its player too.
    PostMessageA(FindWindowA(MainFormClass, nullptr), WM_CLOSE, 0, 0);
    if (!WaitForExit(tunaria, 20000)) {
        kill(tunaria, SIGKILL);
        WaitForExit(tunaria, 5000);
    }
    for (HWND w; (w = FindWindowA(WinPlayClass, nullptr)) != nullptr && IsWindow(w);) {
        PostMessageA(w, WM_CLOSE, 0, 0);
        Sleep(200);
    }
    kill(bus, SIGTERM);
    WaitForExit(bus, 5000);
    close(pipeFds[0]);
    return 0;
}
