// The channel to the outside player: finding or starting it, starting a new instance on each track,
// hooking its thread with tunhook, sending it commands. Uses the platform layer only, no Qt. Every wait
// for the player is bounded; what failed is returned for the window to tell the user.
#pragma once

#include "platform/Win32.h"
#include "player/PlaybackSequencer.h"

#include <array>
#include <string>

enum class HookStatus {
    Installed,
    NoLibrary, // tunhook could not be loaded
    NoExports, // tunhook lacks GetMsgProc or _InitHook: nothing is called through them
    NotHooked, // no player, or the layer refused the hook
};

class PlayerChannel final : public PlayerPort {
public:
    // The executable to start: the configured path (setting WinPlay3), or when none is configured the
    // winplay3 beside this program or in its installed folder.
    std::string Executable() const;

    // Start-up: finds the player's window by class and title, or starts the player hidden without a
    // file, and waits until it is ready; then hides and stops it. False when none came up in time.
    // `launched`: the player was started a moment ago (LaunchAtStartup) and is not started again.
    bool FindAtStartup(bool launched = false);
    // Start-up's head start: starts the player hidden without a file when no window of its class and
    // title exists, so that it comes up while the windows are built; true when it started one.
    bool LaunchAtStartup();
    // Loads tunhook ("tunhook.dll") and hooks the player's thread.
    HookStatus LoadHook();
    // Hooks the current player's thread with tunhook's GetMsgProc and calls its _InitHook.
    HookStatus InstallPlayerHook();
    // Shows the player's window when it is hidden, hides it when it is shown; returns whether it is shown.
    bool ToggleVisible();

    // PlayerPort.
    bool StartFile(const std::string& path) override;
    void SendCommand(int command) override;
    bool InstanceAlive() override;
    uint32_t InstanceProcess() const override;
    bool InstanceReports() const override { return hHook != nullptr; }

    std::string WinPlayPath;             // the configured location, empty for the one beside the program
    int StartTimeoutMs = 10000;          // how long a start waits for a ready player
    HWND hWinPlay = nullptr;             // the player's window
    std::array<HWND, 5> hWinPlayItems{}; // its controls 40010 to 40014
    HWND hLastForeground = nullptr;      // given the foreground back once a new instance is ready
    HHOOK hHook = nullptr;
    HMODULE hHookLib = nullptr;

private:
    // Looks for a ready player, at once and then often, until timeoutMs; with `relaunch` the player is
    // started again (with launchParameter) every 6 s it has not come up. The window `skip` (a closed
    // instance that has not gone yet) is not taken for the new one.
    bool WaitForPlayer(bool withTitle, int timeoutMs, HWND skip, const std::string& launchParameter,
                       bool relaunch);
    void Launch(const std::string& parameter);
    void NoteInstance();

    DWORD process_ = 0;
};

// "WinPlay3 did not start (<executable>). ..." for a player that never came up.
std::string PlayerDidNotStartText(const std::string& executable);
