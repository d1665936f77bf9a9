// Tunaria on the session bus as org.mpris.MediaPlayer2.tunaria, so media keys, desktop media
// controls and command-line clients drive it. Where no session bus exists it does nothing.
#pragma once

#include "mpris/MprisHost.h"

#include <QElapsedTimer>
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
    // Looks at the player again and announces what changed (PropertiesChanged). While serving it also
    // runs by itself, at most every LookGapMs, once the events at hand are handled, after any event of
    // the program's thread: every change the program makes starts with one (a click, a key, a timer, a
    // player's report, a call on the bus), so none goes unannounced, and an idle program, which gets
    // none, is not woken.
    void Refresh();
    // Whether such a look is due (the timer "MprisLook" runs); for tests.
    bool LookPending() const { return look_.isActive(); }
    static constexpr int LookGapMs = 50;

    MprisHost& Host() { return host_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MprisHost& host_;
    Snapshot last_;
    QTimer look_;
    QElapsedTimer sinceLook_; // since the last look; invalid before the first, which is then due at once
    bool serving_ = false;
};
