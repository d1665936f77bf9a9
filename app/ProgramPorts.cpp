/*
 * Implements the session's ports with Qt's event loop and the Windows wave and file calls.
 */
#include "app/ProgramPorts.h"

#include "app/ErrorBox.h"
#include "app/WaitCursor.h"
#include "platform/Win32.h"

#include <QCoreApplication>
#include <QTimer>

void TProgramPorts::Run(bool busy, const std::function<void()>& body) {
    RunCommand(busy, body);
}

void TProgramPorts::Later(std::function<void()> command) {
    QTimer::singleShot(0, QCoreApplication::instance(), std::move(command));
}

void TProgramPorts::WhileBusy(const std::function<void()>& body) {
    TWaitCursor wait;
    body();
}

std::optional<uint16_t> TProgramPorts::Level() {
    DWORD volume = 0;
    if (waveOutGetVolume(nullptr, &volume) != MMSYSERR_NOERROR)
        return std::nullopt;
    // The low word is the left channel, which stands for both.
    return uint16_t(volume & 0xFFFF);
}

void TProgramPorts::SetLevel(uint16_t level) {
    // Both channels get the same level: 0x8000 becomes 0x80008000.
    const DWORD both = DWORD(level) | (DWORD(level) << 16);
    waveOutSetVolume(nullptr, both);
}

bool TProgramPorts::FileExists(const std::string& path) {
    // Without a buffer the call returns the size needed, and zero on failure.
    return GetShortPathNameA(path.c_str(), nullptr, 0) != 0;
}
