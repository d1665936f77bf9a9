// Wave-out device 0: the desktop's software volume, one small file in the desktop folder.
#include "platform/Sound.h"
#include "platform/Desktop.h"
#include "platform/Internal.h"
#include "platform/Wire.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <unistd.h>

namespace {

// Both 16-bit channels at 0xFFFF. It doubles as the upper limit for a value read from the file.
constexpr DWORD FullVolume = 0xFFFFFFFF;

// Guards Listener and ListenerContext together, so a callback is never paired with another
// listener's context.
std::mutex ListenerMutex;
platform::VolumeListener Listener = nullptr;
void* ListenerContext = nullptr;

// Fails only when the desktop folder cannot be prepared, and then leaves volume untouched. A
// missing file or one without a usable number reads as full volume.
bool ReadVolume(DWORD& volume) {
    if (platform::PrepareDesktopFolder(platform::DesktopFolderPath()) != 0) {
        return false;
    }
    volume = FullVolume;
    if (FILE* file = std::fopen(platform::detail::DesktopFile("volume").c_str(), "r")) {
        unsigned long value = 0;
        // unsigned long can be wider than DWORD: without the range check a stored 100000000 would
        // be cut to 0, which is silence, instead of being ignored.
        if (std::fscanf(file, "%lx", &value) == 1 && value <= FullVolume) {
            volume = static_cast<DWORD>(value);
        }
        std::fclose(file);
    }
    return true;
}

bool WriteVolume(DWORD volume) {
    if (platform::PrepareDesktopFolder(platform::DesktopFolderPath()) != 0) {
        return false;
    }
    static std::atomic<unsigned> counter{0};
    std::string path = platform::detail::DesktopFile("volume");
    // The process id separates processes and the counter separates calls within one, so two
    // writers never share a temporary file before the rename.
    std::string temp = path + "." + std::to_string(getpid()) + "." + std::to_string(counter++) + ".tmp";
    FILE* file = std::fopen(temp.c_str(), "w");
    if (file == nullptr) {
        return false;
    }
    bool ok = std::fprintf(file, "%08lx\n", static_cast<unsigned long>(volume)) > 0;
    // Buffered text may fail to reach the disk only at fclose, so its result counts too. It stands
    // first in the expression so that the file is closed even after a failed fprintf.
    ok = std::fclose(file) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

} // namespace

namespace platform::detail {

// The listener must not call SetVolumeListener or waveOutSetVolume: both lock ListenerMutex, which
// this thread already holds.
void VolumeChanged() {
    DWORD volume = FullVolume;
    if (!ReadVolume(volume)) {
        return;
    }
    std::lock_guard lock(ListenerMutex); // held during the call, so removing a listener waits for it
    if (Listener != nullptr) {
        Listener(volume, ListenerContext);
    }
}

} // namespace platform::detail

MMRESULT waveOutGetVolume(HWAVEOUT device, LPDWORD volume) {
    if (device != nullptr) {
        return MMSYSERR_BADDEVICEID;
    }
    if (volume == nullptr) {
        return MMSYSERR_INVALPARAM;
    }
    return ReadVolume(*volume) ? MMSYSERR_NOERROR : MMSYSERR_ERROR;
}

MMRESULT waveOutSetVolume(HWAVEOUT device, DWORD volume) {
    if (device != nullptr) {
        return MMSYSERR_BADDEVICEID;
    }
    if (!WriteVolume(volume)) {
        return MMSYSERR_ERROR;
    }
    // Everyone re-reads the file, so notices that overtake each other still end on the last value.
    platform::detail::Request request;
    request.Operation = platform::detail::Op::VolumeChanged;
    for (pid_t pid : platform::detail::DesktopPeers()) {
        platform::detail::NotifyProcess(pid, request);
    }
    // Runs this process's own listener on the calling thread, before the call returns.
    platform::detail::VolumeChanged();
    return MMSYSERR_NOERROR;
}

void platform::SetVolumeListener(VolumeListener newListener, void* context) {
    std::lock_guard lock(ListenerMutex);
    Listener = newListener;
    ListenerContext = context;
}
