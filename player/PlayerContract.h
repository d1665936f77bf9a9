// What Tunaria knows of the outside player: its window, its buttons and its private messages.
#pragma once

#include "platform/Messages.h"

inline constexpr const char* WinPlayClass = "Windows Layer III Player";
inline constexpr const char* WinPlayTitle = "WinPlay3";

constexpr int WINPLAY_CMD_PLAY = 40010;  // restart the file it holds from the beginning
constexpr int WINPLAY_CMD_STOP = 40011;  // stop; a playing player then posts WINPLAY_MSG_ENDED
constexpr int WINPLAY_CMD_PAUSE = 40012; // toggle pause and resume
// The five controls whose handles mark the player as ready, in this order.
constexpr int WinPlayItemIds[5] = {40010, 40011, 40012, 40013, 40014};

constexpr UINT WINPLAY_MSG_PLAYING = WM_USER + 1; // 1025
constexpr UINT WINPLAY_MSG_ENDED = WM_USER + 3;   // 1027
