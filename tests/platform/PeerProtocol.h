// What the test peer (a second process on the desktop) understands and reports.
#pragma once

#include "platform/Messages.h"

namespace peer {

constexpr UINT Echo = WM_USER + 10;      // returns wParam + lParam
constexpr UINT Hang = WM_USER + 11;      // never returns: the peer stops answering
constexpr UINT PostSelf = WM_USER + 12;  // posts message wParam (lParam as its lParam) to its own window
constexpr UINT Marker = WM_USER + 13;    // reported back as Saw(Marker, wParam)
constexpr UINT ShowOther = WM_USER + 14; // ShowWindow(wParam, lParam), returns its result
constexpr UINT Destroy = WM_USER + 15;   // destroys its window
constexpr UINT Volume = WM_USER + 16;    // reported back as Saw(Volume, new volume) on a volume change
constexpr UINT SendBack = WM_USER + 17;  // returns SendMessageA(wParam, lParam, 0, 0) + 1
constexpr UINT PostTo = WM_USER + 18;    // returns PostMessageA(wParam, lParam, 0, 0), done before it answers

// WM_COPYDATA is answered with CopyDigest of its tag and bytes.
inline LRESULT CopyDigest(ULONG_PTR tag, const void* data, DWORD size) {
    LRESULT digest = static_cast<LRESULT>(tag) * 1000003;
    for (DWORD i = 0; i < size; ++i)
        digest += static_cast<LRESULT>(i + 1) * static_cast<const unsigned char*>(data)[i];
    return digest;
}

constexpr UINT Ready = WM_USER + 100; // to the test: wParam its window, lParam its child (id ChildId)
constexpr UINT Saw = WM_USER + 101;   // to the test: wParam the message it got, lParam that message's wParam
constexpr UINT Witness = WM_USER + 102; // from the test hook: wParam the message it saw, lParam the hook code

// Messages 1100 to 1199 are reported back as Saw when the peer's window procedure gets them.
constexpr UINT ReportedFirst = 1100;
constexpr UINT ReportedLast = 1199;

constexpr int ChildId = 40011;

} // namespace peer
