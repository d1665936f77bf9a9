// What the session stands on in the program: commands run through the central error box and under
// the wait cursor, later ones from Qt's event loop, the layer's volume, and the file check of alarms.
#pragma once

#include "session/SessionPorts.h"

class TProgramPorts final : public CommandRunner, public SystemVolume {
public:
    void Run(bool busy, const std::function<void()>& body) override;
    void Later(std::function<void()> command) override;
    void WhileBusy(const std::function<void()>& body) override;
    std::optional<uint16_t> Level() override;
    void SetLevel(uint16_t level) override;
    // An alarm's file is there: the short-path conversion fails for one that is gone.
    static bool FileExists(const std::string& path);

    SessionPorts Ports() { return {*this, *this, &TProgramPorts::FileExists}; }
};
