// A private desktop for the test process, a window of the layer that records what it gets, and a peer
// process on the same desktop (platform_test_peer, beside the test program).
#pragma once

#include "platform/Desktop.h"
#include "platform/Messages.h"
#include "platform/System.h"
#include "tests/support/PeerProtocol.h"
#include "tests/support/Processes.h"
#include "tests/support/ScratchEnvironment.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

// Every test process gets its own desktop and configuration folder, made before the layer is first used
// and removed after the layer's own exit handlers have run.
inline const PrivateDesktop& testDesktop() {
    static const PrivateDesktop desktop("tunaria-platform-test");
    return desktop;
}
// The process's scratch folder, where tests make folders of their own.
inline const std::string& scratchFolder() {
    return testDesktop().Folder().Path();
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
            for (const Received& r : of(PEER_SAW)) {
                if (r.wParam == PEER_MARKER && static_cast<WPARAM>(r.lParam) == value) {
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
        size_t before = report.of(PEER_READY).size();
        bool ready = report.pumpUntil([&] { return report.of(PEER_READY).size() > before; });
        if (ready) {
            hwnd_ = reinterpret_cast<HWND>(report.of(PEER_READY).back().wParam);
            child_ = reinterpret_cast<HWND>(report.of(PEER_READY).back().lParam);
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
        int status = 0;
        if (!WaitForExit(pid_, 10000, &status)) {
            kill();
            return false;
        }
        pid_ = 0;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // Asks the peer to report a marker and waits for it: all it did before has reached us.
    bool sync() {
        WPARAM value = ++markers_;
        return PostMessageA(hwnd_, PEER_MARKER, value, 0) && report_.waitForMarker(value);
    }

private:
    RecordingWindow& report_;
    pid_t pid_ = 0;
    HWND hwnd_ = nullptr;
    HWND child_ = nullptr;
    WPARAM markers_ = 0;
};
