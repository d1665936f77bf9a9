// What the test peer (a second process on the desktop, platform_test_peer) understands and reports.
#pragma once

#include "platform/Messages.h"

constexpr UINT PEER_ECHO = WM_USER + 10;      // returns wParam + lParam
constexpr UINT PEER_HANG = WM_USER + 11;      // never returns: the peer stops answering
constexpr UINT PEER_POSTSELF = WM_USER + 12;  // posts message wParam (lParam as its lParam) to its own window
constexpr UINT PEER_MARKER = WM_USER + 13;    // reported back as PEER_SAW(PEER_MARKER, wParam)
constexpr UINT PEER_SHOWOTHER = WM_USER + 14; // ShowWindow(wParam, lParam), returns its result
constexpr UINT PEER_DESTROY = WM_USER + 15;   // destroys its window
constexpr UINT PEER_VOLUME = WM_USER + 16;   // reported back as PEER_SAW(PEER_VOLUME, new volume) on a change
constexpr UINT PEER_SENDBACK = WM_USER + 17; // returns SendMessageA(wParam, lParam, 0, 0) + 1
constexpr UINT PEER_POSTTO =
    WM_USER + 18; // returns PostMessageA(wParam, lParam, 0, 0), done before it answers
constexpr UINT PEER_UNHOOK = WM_USER + 19; // UnhookWindowsHookEx(wParam): 0 when removed, else GetLastError()

// WM_COPYDATA is answered with PeerCopyDigest of its tag and bytes.
inline LRESULT PeerCopyDigest(ULONG_PTR tag, const void* data, DWORD size) {
    LRESULT digest = static_cast<LRESULT>(tag) * 1000003;
    for (DWORD i = 0; i < size; ++i)
        digest += static_cast<LRESULT>(i + 1) * static_cast<const unsigned char*>(data)[i];
    return digest;
}

constexpr UINT PEER_READY = WM_USER + 100; // to the test: wParam its window, lParam its child (PeerChildId)
constexpr UINT PEER_SAW =
    WM_USER + 101; // to the test: wParam the message it got, lParam that message's wParam
constexpr UINT PEER_WITNESS =
    WM_USER + 102; // from the test hook: wParam the message it saw, lParam the hook code

// Messages PeerReportedFirst to PeerReportedLast are reported back as PEER_SAW when the peer's window
// procedure gets them.
constexpr UINT PeerReportedFirst = 1100;
constexpr UINT PeerReportedLast = 1199;

constexpr int PeerChildId = 40011;
