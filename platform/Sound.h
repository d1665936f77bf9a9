// The desktop's software volume, as wave-out device 0.
//
// The volume is one 32-bit value: left channel in the low word, right channel in the high word, 0 to 0xFFFF
// each. It is stored for the whole desktop in the file "volume" of the desktop folder (replaced atomically),
// so every process of the user sees the same value; full volume when nothing was ever stored.
//
// A player learns of a change at once: waveOutSetVolume tells every process on the desktop, and each calls
// the listener it set with platform::SetVolumeListener. The listener runs on the layer's background thread,
// not on the user-interface thread, so it must be quick and thread-safe (store the value in an atomic, or
// post a message to your own window). Only processes that have created a window are told; others read the
// value with waveOutGetVolume when they need it.
#pragma once

#include "platform/WinTypes.h"

constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_ERROR = 1;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;

// Device 0 is addressed with a null handle; any other handle gives MMSYSERR_BADDEVICEID.
MMRESULT waveOutGetVolume(HWAVEOUT device, LPDWORD volume);
MMRESULT waveOutSetVolume(HWAVEOUT device, DWORD volume);

namespace platform {

// Called with the new volume whenever any process on the desktop (this one included) sets it. Null removes
// the listener. See above for the thread it runs on.
using VolumeListener = void (*)(DWORD volume, void* context);
void SetVolumeListener(VolumeListener listener, void* context);

} // namespace platform
