// The stand-in player's window: the layer window Tunaria finds and drives, its five controls, and the small
// Qt window the user sees when it is shown. Playback itself is the engine's.
#pragma once

#include "platform/Messages.h"
#include "player/PlayerContract.h"
#include "winplay3/PlaybackEngine.h"

#include <QWidget>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

class QLabel;
class QPushButton;

// What only the stand-in player defines beyond the contract: the class of its controls, what the last two
// controls do, and the click a control takes by message.
inline constexpr const char* ControlClassName = "Button";
constexpr int CmdHide = WinPlayItemIds[3]; // hide this window
constexpr int CmdExit = WinPlayItemIds[4]; // close the player
constexpr UINT BM_CLICK = 0x00F5;

// Posted by the player to its own window: a report of a file handed over or loaded (wParam its token,
// lParam 0 advanced, 1 failed), so it leaves after every report of the file before it has passed
// the hooks.
constexpr UINT WM_PLAYERREPORT = WM_USER + 20;

// How long a close that ends a playback waits for the end message before the player quits anyway.
constexpr std::chrono::milliseconds CloseWaitBound{1000};

class TPlayerWindow : public QWidget {
    Q_OBJECT
public:
    // An empty file means the player holds nothing: Play does nothing. The window takes the show state
    // (SW_*) before its controls exist, so whoever finds it ready finds it shown or hidden as asked.
    TPlayerWindow(std::string file, EngineSettings settings, int showState = SW_HIDE);
    ~TPlayerWindow() override;

    // Whether the layer window and its controls exist.
    bool Created() const { return hwnd_ != nullptr; }
    HWND Handle() const { return hwnd_; }
    HWND Control(int id) const;

    // Starts playing the file.
    void Start();

    EngineState State() const;
    uint32_t Volume() const { return volume_; }
    // The gain applied on top of the volume: from EngineSettings::Gain at start, then WINPLAY_MSG_SETGAIN's.
    uint32_t Gain() const;

signals:
    // WM_CLOSE is done: the player may quit. With EngineSettings::EndOnClose a running or paused playback
    // is ended first, and this comes once its end message has passed the window's queue.
    void Closed();

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static void VolumeChanged(DWORD volume, void* context);

    LRESULT WindowMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void Command(int id);
    LRESULT TakeNext(HWND from, const COPYDATASTRUCT* data);
    LRESULT TakeLoad(HWND from, const COPYDATASTRUCT* data);
    void MakeEngine(const std::string& file);
    void Report(PlayerEvent event, uint32_t token);
    void ShowFile(const std::string& file);
    void ApplyVolume(uint32_t volume);
    void SetGain(uint32_t gain);
    void ShowStatus(const char* text);
    void Close();
    void FinishClose();

    const std::string file_;
    const EngineSettings settings_;
    std::unique_ptr<PlaybackEngine> engine_;
    HWND hwnd_ = nullptr;
    HWND reportTo_ = nullptr; // where the hand-over's reports go: the window that handed the next file
    std::array<HWND, 4> abilities_{};
    std::array<HWND, std::size(WinPlayItemIds)> controls_{};
    std::array<QPushButton*, std::size(WinPlayItemIds)> buttons_{};
    QLabel* fileLabel_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    uint32_t volume_ = 0xFFFFFFFF;
    uint32_t gain_ = EngineFullGain;
    const bool endOnClose_;
    // End reports the engine made (any thread) and end messages the window took; a close waits until the
    // second catches up with the first, so every end reaches the hooks before the player goes.
    std::atomic<uint64_t> endsReported_{0};
    uint64_t endsTaken_ = 0;
    uint64_t closeAfterEnds_ = 0;
    bool closing_ = false;
    bool closed_ = false;
};
