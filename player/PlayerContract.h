// The contract between Tunaria, tunhook and the outside player, spelled once: the player's window and
// its five controls, the commands Tunaria sends, the messages the player posts itself, and the two
// reports tunhook posts to Tunaria's main window. The program, tunhook and the stand-in player all
// include this header; it holds constants only.
#pragma once

#include "platform/Messages.h"

#include <cstddef>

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

// ---- Hand-over, seeking and the position: what a player may offer beyond the above ----
//
// A player announces each ability with a child control of its window (GetDlgItem, like the five),
// created before the five, so a player found ready already shows what it offers. A player without
// them is driven by the steps above alone.
constexpr int WinPlayNextItemId = 40020; // takes a next file ahead of time and goes on to it gaplessly
constexpr int WinPlaySeekItemId = 40021; // seeks (WINPLAY_MSG_SEEK) and tells its position

// The next file: WM_COPYDATA sent to the player's window, wParam the window that gets the reports
// below (Tunaria's main window), dwData WINPLAY_COPY_NEXT, and the bytes:
//   offset 0: the file's token (32 bits, host order): any number but 0, chosen by the sender; the
//             reports about the file carry it. 0 names the file the player was started with.
//   offset 4: the token of the file it follows: the player takes it only as the next of that file.
//   offset 8: the file's full path, without a terminator; no path withdraws what the player holds.
// It replaces what the player held as next. The result is WinPlayNextTaken when the player holds it
// (or, for a withdrawal, nothing) as the next of that file; 0 when the player has gone on to another
// file or is playing out its file's end (the report of that follows; hand over again after it), or
// cannot take it. When the file it holds ends by itself, the player goes on to the next in the same
// stream, without a gap, and posts no WINPLAY_MSG_ENDED in between: to tunhook the playback goes on.
// WINPLAY_CMD_PLAY afterwards restarts the file it went on to; Stop and Play leave the next held.
constexpr ULONG_PTR WINPLAY_COPY_NEXT = 0x54554E31; // "TUN1"
constexpr size_t WinPlayNextTokenOffset = 0;
constexpr size_t WinPlayNextAfterOffset = 4;
constexpr size_t WinPlayNextPathOffset = 8;
constexpr LRESULT WinPlayNextTaken = 1;

// The player's reports of a hand-over, posted by the player itself (not by tunhook) to the window
// given with the next file, else to the top-level window of class MainFormClass; so, as for tunhook's
// reports, platform::PostingProcess() is the player's process. wParam: the file's token; lParam 0.
// WM_PLAYADVANCED: the next file took the place of the one that ended, now, as its first sound is
// heard; it is the start of that file (there is no WM_PLAYSTARTED for it), and WM_PLAYFINISHED comes
// at its end as for any file. WM_PLAYNEXTFAILED: the next file cannot be played; the player drops it
// and ends when the current file ends, as without a next (WM_PLAYFINISHED follows), so the sender
// passes over that file as it passes over any file that cannot be played.
constexpr UINT WM_PLAYADVANCED = WM_USER + 403;   // 1427
constexpr UINT WM_PLAYNEXTFAILED = WM_USER + 404; // 1428

// Seeking: sent to the player's window; wParam the position in milliseconds from the start of the
// file playing (absolute; past its end: its end, which ends it as usual). Frame-accurate; what the
// output holds is dropped; a paused player stays paused. The result is 1 when it moved, 0 when
// nothing plays or is paused.
constexpr UINT WINPLAY_MSG_SEEK = WM_USER + 10; // 1034
// The position: sent to the player's window (wParam 0, lParam 0); the result is where the playing or
// paused file is heard, in milliseconds from its start, or -1 when it is stopped.
constexpr UINT WINPLAY_MSG_POSITION = WM_USER + 11; // 1035

// ---- Another file at once: the running instance plays it, no new one is started ----
constexpr int WinPlayLoadItemId = 40023; // announces the load, as the abilities above
// The file: WM_COPYDATA sent to the player's window, wParam the window that gets its reports (as for
// the next file), dwData WINPLAY_COPY_LOAD, and the bytes:
//   offset 0: the file's token (32 bits, host order, not 0), chosen by the sender;
//   offset 4: the gain to play it at from its first sound (32 bits, as WINPLAY_MSG_SETGAIN's wParam);
//   offset 8: the file's full path, without a terminator.
// The player plays it now in place of what plays or is paused (a pause ends), in the same output
// stream when it can; what the output holds is dropped and the next file it held is withdrawn. A
// stopped player starts. The result is WinPlayLoadTaken once it has taken the file, 0 when it cannot.
// Its reports, posted as the hand-over's and after every report of the file before it: WM_PLAYADVANCED
// with the token as its first sound is heard (its start: a playback that went on posts no
// WINPLAY_MSG_ENDED in between; one that was stopped also posts WINPLAY_MSG_PLAYING, as Play does), or
// WM_PLAYNEXTFAILED when it cannot be played, after which the playback ends (WINPLAY_MSG_ENDED). From
// then on the file is named by its token (a next file follows it by that token), Play restarts it
// and WM_PLAYFINISHED comes at its end as for any file.
constexpr ULONG_PTR WINPLAY_COPY_LOAD = 0x54554E32; // "TUN2"
constexpr size_t WinPlayLoadTokenOffset = 0;
constexpr size_t WinPlayLoadGainOffset = 4;
constexpr size_t WinPlayLoadPathOffset = 8;
constexpr LRESULT WinPlayLoadTaken = 1;

// ---- A gain of its own: what is heard, never the user's volume ----
//
// A player that offers it scales what it plays by a gain on top of the desktop's volume, so a fade
// changes what is heard while the volume the user set (and the desktop stores) stays as it is.
constexpr int WinPlayGainItemId = 40022; // announces the gain, as the abilities above
constexpr int WinPlayFullGain = 65535;   // the desktop's volume in full: a player's gain at start
// Sent to the player's window: wParam the gain from now on, 0 (silence) to WinPlayFullGain (more is
// full); it holds for every file the instance plays until the next. The result is 1.
constexpr UINT WINPLAY_MSG_SETGAIN = WM_USER + 12; // 1036
// Sent to the player's window (wParam 0, lParam 0): the result is the gain it applies now.
constexpr UINT WINPLAY_MSG_GAIN = WM_USER + 13; // 1037
// The gain an instance begins at, from its first sound: an environment variable of the player's
// process holding a decimal number; absent, or not a whole number from 0 to WinPlayFullGain: full.
// A player without the ability ignores it.
inline constexpr const char* WinPlayStartGainVariable = "WINPLAY_START_GAIN";
