// Tunaria on the session bus as org.mpris.MediaPlayer2.tunaria, so media keys, desktop media
// controls and command-line clients drive it. Where no session bus exists it does nothing.
#pragma once

#include "mpris/MprisHost.h"

#include <QObject>

#include <cstdint>

class MprisService : public QObject {
    Q_OBJECT
public:
    explicit MprisService(MprisHost& host, QObject* parent = nullptr);
    ~MprisService() override;

    // Takes the bus name and serves the two interfaces; false (and nothing served) without a bus or
    // when another instance holds the name.
    bool Start();
    bool Serving() const { return serving_; }
    // Looks at the player again and announces what changed (PropertiesChanged, Seeked). The host calls
    // it once per change it makes, so nothing is looked for: an idle program is never woken for it.
    void Refresh();
    // How many looks were taken while serving.
    uint64_t Looks() const { return looks_; }

    MprisHost& Host() { return host_; }

private:
    MprisHost& host_;
    Snapshot last_;
    uint64_t looks_ = 0;
    bool serving_ = false;
};
