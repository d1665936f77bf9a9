// The contract between Tunaria, tunhook and the outside player, spelled once: the player's window and
// its five controls, the commands Tunaria sends, the messages the player posts itself, and the two
// reports tunhook posts to Tunaria's main window. The program, tunhook and the stand-in player all
// include this header; it holds constants only.
#pragma once

#include "platform/Messages.h"

// The player's top-level window: found by class, at start-up by class and title together.
inline constexpr const char* WinPlayClass = "Windows Layer III Player";
inline constexpr const char* WinPlayTitle = "WinPlay3";

// Commands: WM_COMMAND sent to the player's window, wParam the id, lParam the control's handle.
constexpr int WINPLAY_CMD_PLAY = 40010;  // restart the file it holds from the beginning
constexpr int WINPLAY_CMD_STOP = 40011;  // stop; a playing player then posts WINPLAY_MSG_ENDED
constexpr int WINPLAY_CMD_PAUSE = 40012; // toggle pause and resume; pausing posts nothing
// The five controls whose handles mark the player as ready, in this order. Tunaria never sends the
// last two; only their presence matters.
constexpr int WinPlayItemIds[5] = {40010, 40011, 40012, 40013, 40014};

// Posted by the player to its own window, so they pass its thread's message hooks.
constexpr UINT WINPLAY_MSG_PLAYING = WM_USER + 1; // 1025: playback runs (repeats are harmless)
constexpr UINT WINPLAY_MSG_ENDED = WM_USER + 3;   // 1027: the file ended, or Stop ended it

// tunhook's reports, posted to the top-level window of class MainFormClass (wParam 0, lParam 0).
inline constexpr const char* MainFormClass = "TMainForm";
constexpr UINT WM_PLAYSTARTED = WM_USER + 401;  // 1425: the player began to play
constexpr UINT WM_PLAYFINISHED = WM_USER + 402; // 1426: the player's playback ended
