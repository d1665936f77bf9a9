// The channel to the stand-in player (player/PlayerContract.h): finding or starting it, starting a new
// instance on each track, hooking its thread with tunhook, sending it commands, putting it back at the
// end. Uses the platform layer only, no Qt. Every wait for the player is bounded; what failed is
// returned as the text the user is told.
#pragma once

#include "platform/Win32.h"
#include "player/PlayerPort.h"

#include <array>
#include <string>

enum class HookStatus {
    Installed,
    NoLibrary, // tunhook could not be loaded
    NoExports, // tunhook lacks GetMsgProc or _InitHook: nothing is called through them
    NotHooked, // no player, or the layer refused the hook
};

// What the user is told of a hook that failed; empty where there is nothing to tell.
std::string HookStatusText(HookStatus status);

class PlayerChannel : public PlayerPort {
public:
    // Listens for the instances' reports on the calling thread (the thread whose windows they are
    // posted to) from construction to destruction.
    PlayerChannel();
    ~PlayerChannel() override;
    PlayerChannel(const PlayerChannel&) = delete;
    PlayerChannel& operator=(const PlayerChannel&) = delete;

    // PlayerPort.
    std::vector<std::string> Connect(const std::string& location) override;
    void BeginConnect(const std::string& location) override;
    void Disconnect(bool close) override;
    bool ToggleVisible() override;
    std::string NotStartedText() const override;
    bool StartFile(const std::string& path) override;
    void Send(PlayerCommand command) override;
    bool InstanceAlive() override;
    // The process of the current instance, 0 when there is none.
    uint32_t InstanceProcess() const;
    bool InstanceReports() const override { return hook_ != nullptr; }
    bool CanHandOver() const override { return canHandOver_; }
    // Whether the current instance takes another file at once (StartFile then reuses it).
    bool CanLoad() const { return canLoad_; }
    bool HandOver(uint32_t token, uint32_t after, const std::string& path) override;
    bool CanSeek() const override { return canSeek_; }
    bool Seek(int64_t ms) override;
    int64_t PositionMs() override;
    bool CanSetGain() const override { return canSetGain_; }
    void SetGain(int gain) override;
    void SetStartGain(int gain) override;

    // The executable to start: the configured location, or when none is configured the winplay3
    // beside this program or in its installed folder.
    std::string Executable() const;
    // Start-up: finds the player's window by class and title, or starts the player hidden without a
    // file, and waits until it is ready; then hides and stops it. False when none came up in time.
    bool FindAtStartup();
    // Loads the hook library (tunhook.dll) and hooks the current player's thread with it.
    HookStatus LoadHook(const char* library);

    int StartTimeoutMs = 10000; // how long a start waits for a ready player
    // The window the player's hand-over reports go to; without one the player looks for the main window.
    HWND ReportWindow = nullptr;

    // A message taken from this thread's queue, posted by `sender`: a report of the current instance
    // (tunhook's start and end, the player's own of a file handed over) is raised to the events; any
    // other process's is stale (an instance already closed) and dropped, as is a hand-over report that
    // names no file the instance holds. Returns whether the message was a report that was raised.
    bool TakeReport(UINT message, WPARAM wParam, DWORD sender);

private:
    // Hooks the current player's thread with the library's GetMsgProc and calls its _InitHook.
    HookStatus InstallHook();
    // Looks for a ready player, at once and then often, until timeoutMs; with `relaunch` the player is
    // started again (with launchParameter) every 6 s it has not come up. The window `skip` (a closed
    // instance that has not gone yet) is not taken for the new one.
    bool WaitForPlayer(bool withTitle, int timeoutMs, HWND skip, const std::string& launchParameter,
                       bool relaunch);
    void Launch(const std::string& parameter);
    void NoteInstance();
    // Has the running instance play `file` now; false when it did not take it.
    bool Load(const std::string& file);

    std::string location_;           // the configured location, empty for the one beside the program
    HWND window_ = nullptr;          // the player's window
    std::array<HWND, 5> controls_{}; // its controls, WinPlayItemIds
    HWND lastForeground_ = nullptr;  // given the foreground back once a new instance is ready
    HHOOK hook_ = nullptr;
    HMODULE hookLibrary_ = nullptr;
    DWORD process_ = 0;
    bool canHandOver_ = false; // the instance shows WinPlayNextItemId
    bool canSeek_ = false;     // the instance shows WinPlaySeekItemId
    bool canLoad_ = false;     // the instance shows WinPlayLoadItemId
    bool begun_ = false;       // BeginConnect started the missing player: Connect waits for that one
    // The program's instances show WinPlayGainItemId: learnt from each instance found ready and kept
    // between them, so a gain can be set before the instance that plays at it is started.
    bool canSetGain_ = false;
    int gain_ = FullGain;    // what the current instance plays at and each later one starts at
    uint32_t heldToken_ = 0; // the file the instance holds as next, as last handed over
    // A file loaded is named by a token of the channel's own, from a range the sequencer's hand-overs
    // do not reach; its start names it 0 to the port, so the channel turns one into the other.
    uint32_t startToken_ = 0; // what the player calls the file the port calls 0
    uint32_t loadToken_ = 0;  // a load not yet answered: every report before its answer is stale
    uint32_t lastLoad_ = 0;
    HHOOK listener_ = nullptr; // this thread's message hook that finds the reports
};
