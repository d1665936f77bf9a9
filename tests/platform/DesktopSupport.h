// Test support: a private desktop for the test process, a window that records what it gets, and a peer
// process on the same desktop.
#pragma once

#include "platform/Desktop.h"
#include "platform/Messages.h"
#include "platform/System.h"
#include "tests/ScratchFolder.h"
#include "tests/platform/PeerProtocol.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace testsupport {

// Every test process gets its own desktop and configuration folder, made before the layer is first used.
inline const std::string& scratchFolder() {
    // Never destroyed: the exit handler that removes the folder runs after static destructors would have.
    static const std::string* folder = [] {
        char pattern[] = "/tmp/tunaria-platform-test-XXXXXX";
        auto* made = new std::string(mkdtemp(pattern));
        setenv("XDG_RUNTIME_DIR", made->c_str(), 1);
        setenv("XDG_CONFIG_HOME", (*made + "/config").c_str(), 1);
        static const pid_t owner = getpid();
        std::atexit([] {
            if (getpid() == owner) { // not in a forked child that exits
                RemoveScratchFolder(scratchFolder());
            }
        });
        return made;
    }();
    return *folder;
}
inline const bool desktopIsPrivate = !scratchFolder().empty();

inline std::string binFolder() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

inline std::string uniqueName(const std::string& stem) {
    static int counter = 0;
    return stem + "-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
}

struct Received {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// A top-level window of this thread that records every message its procedure gets and answers each with
// the message's number.
class RecordingWindow {
public:
    explicit RecordingWindow(const std::string& className, const std::string& text = "") {
        hwnd_ = platform::CreateLayerWindow(className.c_str(), text.c_str(), nullptr, 0,
                                            &RecordingWindow::proc, this);
    }
    ~RecordingWindow() {
        if (hwnd_ != nullptr) {
            DestroyWindow(hwnd_);
        }
    }
    RecordingWindow(const RecordingWindow&) = delete;
    RecordingWindow& operator=(const RecordingWindow&) = delete;

    HWND hwnd() const { return hwnd_; }
    std::vector<Received>& received() { return received_; }

    // Messages with this number, in arrival order.
    std::vector<Received> of(UINT message) const {
        std::vector<Received> list;
        for (const Received& r : received_) {
            if (r.message == message) {
                list.push_back(r);
            }
        }
        return list;
    }

    // Pumps this thread's queue until done() holds or a generous limit passes; true when it held.
    bool pumpUntil(const std::function<bool()>& done, int limitMs = 10000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            pollfd p{platform::QueueFd(), POLLIN, 0};
            poll(&p, 1, 50);
            platform::ProcessQueue();
        }
        return true;
    }

    // Pumps until the peer has reported the marker with this value: everything it posted before has arrived.
    bool waitForMarker(WPARAM value) {
        return pumpUntil([&] {
            for (const Received& r : of(peer::Saw)) {
                if (r.wParam == peer::Marker && static_cast<WPARAM>(r.lParam) == value) {
                    return true;
                }
            }
            return false;
        });
    }

private:
    static LRESULT CALLBACK proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = static_cast<RecordingWindow*>(platform::WindowUserData(hwnd));
        if (self != nullptr && message != WM_DESTROY) {
            self->received_.push_back({hwnd, message, wParam, lParam});
        }
        return static_cast<LRESULT>(message);
    }

    HWND hwnd_ = nullptr;
    std::vector<Received> received_;
};

// The test peer: another process with a window of the given class and text, reporting to `report`.
class Peer {
public:
    Peer(RecordingWindow& report, const std::string& className, const std::string& text) : report_(report) {
        char hwndText[32];
        std::snprintf(hwndText, sizeof hwndText, "%llx",
                      static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(report.hwnd())));
        pid_ = spawn({binFolder() + "/platform_test_peer", className, text, hwndText});
        size_t before = report.of(peer::Ready).size();
        bool ready = report.pumpUntil([&] { return report.of(peer::Ready).size() > before; });
        if (ready) {
            hwnd_ = reinterpret_cast<HWND>(report.of(peer::Ready).back().wParam);
            child_ = reinterpret_cast<HWND>(report.of(peer::Ready).back().lParam);
        }
    }
    ~Peer() { kill(); }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    static pid_t spawn(const std::vector<std::string>& arguments) {
        std::vector<char*> argv;
        for (const std::string& a : arguments) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
            return 0;
        }
        return pid;
    }

    pid_t pid() const { return pid_; }
    HWND hwnd() const { return hwnd_; }
    HWND child() const { return child_; }

    void kill(int signal = SIGKILL) {
        if (pid_ > 0) {
            ::kill(pid_, signal);
            if (signal == SIGKILL) {
                waitpid(pid_, nullptr, 0);
                pid_ = 0;
            }
        }
    }

    // Asks the peer to end as a program does (its exit handlers run) and reaps it; false when it did not end
    // by itself within a generous limit and had to be killed.
    bool quit() {
        if (pid_ <= 0) {
            return true;
        }
        PostMessageA(hwnd_, WM_CLOSE, 0, 0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                return WIFEXITED(status) && WEXITSTATUS(status) == 0;
            }
            usleep(10000);
        }
        kill();
        return false;
    }

    // Asks the peer to report a marker and waits for it: all it did before has reached us.
    bool sync() {
        WPARAM value = ++markers_;
        return PostMessageA(hwnd_, peer::Marker, value, 0) && report_.waitForMarker(value);
    }

private:
    RecordingWindow& report_;
    pid_t pid_ = 0;
    HWND hwnd_ = nullptr;
    HWND child_ = nullptr;
    WPARAM markers_ = 0;
};

} // namespace testsupport
