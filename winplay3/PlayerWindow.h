// The stand-in player's window: the layer window Tunaria finds and drives, its five controls, and the small
// Qt window the user sees when it is shown. Playback itself is the engine's.
#pragma once

#include "platform/Messages.h"
#include "winplay3/PlaybackEngine.h"

#include <QWidget>

#include <array>
#include <memory>
#include <string>

class QLabel;
class QPushButton;

namespace winplay3 {

inline constexpr const char* PlayerClassName = "Windows Layer III Player";
inline constexpr const char* PlayerTitle = "WinPlay3";
inline constexpr const char* ControlClassName = "Button";

// Command ids of the five controls (WM_COMMAND wParam).
constexpr int CmdPlay = 40010;  // (re)start the file from the beginning
constexpr int CmdStop = 40011;  // stop
constexpr int CmdPause = 40012; // toggle pause
constexpr int CmdHide = 40013;  // hide this window
constexpr int CmdExit = 40014;  // close the player
constexpr int FirstControlId = CmdPlay;
constexpr int ControlCount = 5;

// Posted to the player's own window, so they pass its thread's message hooks like any queued message.
constexpr UINT MsgPlaying = WM_USER + 1; // 1025: playback runs (start, resume, and repeated while it runs)
constexpr UINT MsgEnded = WM_USER + 3;   // 1027: the file ended or Stop ended it

// A button clicked by message (as a control would be).
constexpr UINT BM_CLICK = 0x00F5;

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

    PlayState State() const;
    uint32_t Volume() const { return volume_; }

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static void VolumeChanged(DWORD volume, void* context);

    LRESULT WindowMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void Command(int id);
    void Report(PlayerEvent event);
    void ApplyVolume(uint32_t volume);
    void ShowStatus(const char* text);

    const std::string file_;
    std::unique_ptr<PlaybackEngine> engine_;
    HWND hwnd_ = nullptr;
    std::array<HWND, ControlCount> controls_{};
    std::array<QPushButton*, ControlCount> buttons_{};
    QLabel* fileLabel_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    uint32_t volume_ = 0xFFFFFFFF;
};

} // namespace winplay3
