// Tunaria on the session bus as org.mpris.MediaPlayer2.tunaria, so media keys, desktop media
// controls and command-line clients drive it. Where no session bus exists it does nothing.
#pragma once

#include "mpris/MprisHost.h"

#include <QObject>
#include <QTimer>

class MprisService : public QObject {
    Q_OBJECT
public:
    explicit MprisService(MprisHost& host, QObject* parent = nullptr);
    ~MprisService() override;

    // Takes the bus name and serves the two interfaces; false (and nothing served) without a bus or
    // when another instance holds the name.
    bool Start();
    bool Serving() const { return serving_; }
    // Looks at the player again and announces what changed (PropertiesChanged). Also runs by itself
    // every WatchMs while serving, so no change goes unannounced.
    void Refresh();
    static constexpr int WatchMs = 200;

    MprisHost& Host() { return host_; }

private:
    MprisHost& host_;
    Snapshot last_;
    QTimer watch_;
    bool serving_ = false;
};
