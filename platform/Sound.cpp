// Wave-out device 0: the desktop's software volume, one small file in the desktop folder.
#include "platform/Sound.h"
#include "platform/Desktop.h"
#include "platform/Internal.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <unistd.h>

namespace {

constexpr DWORD FullVolume = 0xFFFFFFFF;

std::mutex listenerMutex;
platform::VolumeListener listener = nullptr;
void* listenerContext = nullptr;

bool readVolume(DWORD& volume) {
    if (platform::prepareDesktopFolder(platform::desktopFolderPath()) != 0) {
        return false;
    }
    volume = FullVolume;
    if (FILE* file = std::fopen(platform::detail::desktopFile("volume").c_str(), "r")) {
        unsigned long value = 0;
        if (std::fscanf(file, "%lx", &value) == 1 && value <= FullVolume) {
            volume = static_cast<DWORD>(value);
        }
        std::fclose(file);
    }
    return true;
}

bool writeVolume(DWORD volume) {
    if (platform::prepareDesktopFolder(platform::desktopFolderPath()) != 0) {
        return false;
    }
    static std::atomic<unsigned> counter{0};
    std::string path = platform::detail::desktopFile("volume");
    std::string temp = path + "." + std::to_string(getpid()) + "." + std::to_string(counter++) + ".tmp";
    FILE* file = std::fopen(temp.c_str(), "w");
    if (file == nullptr) {
        return false;
    }
    bool ok = std::fprintf(file, "%08lx\n", static_cast<unsigned long>(volume)) > 0;
    ok = std::fclose(file) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

} // namespace

namespace platform::detail {

void volumeChanged() {
    DWORD volume = FullVolume;
    if (!readVolume(volume)) {
        return;
    }
    std::lock_guard lock(listenerMutex); // held during the call, so removing a listener waits for it
    if (listener != nullptr) {
        listener(volume, listenerContext);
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
    return readVolume(*volume) ? MMSYSERR_NOERROR : MMSYSERR_ERROR;
}

MMRESULT waveOutSetVolume(HWAVEOUT device, DWORD volume) {
    if (device != nullptr) {
        return MMSYSERR_BADDEVICEID;
    }
    if (!writeVolume(volume)) {
        return MMSYSERR_ERROR;
    }
    // Everyone re-reads the file, so notices that overtake each other still end on the last value.
    platform::detail::Request request;
    request.op = platform::detail::Op::VolumeChanged;
    for (pid_t pid : platform::detail::desktopPeers()) {
        platform::detail::notifyProcess(pid, request);
    }
    platform::detail::volumeChanged();
    return MMSYSERR_NOERROR;
}

void platform::setVolumeListener(VolumeListener newListener, void* context) {
    std::lock_guard lock(listenerMutex);
    listener = newListener;
    listenerContext = context;
}
