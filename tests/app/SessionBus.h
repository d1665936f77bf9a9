// A session bus of the test's own (dbus-daemon), set as the process's session bus while it lives.
#pragma once

#include <QProcess>

#include <cstdlib>
#include <string>

class SessionBus {
public:
    SessionBus() {
        Daemon.start("dbus-daemon", {"--session", "--nofork", "--nopidfile", "--print-address=1"});
        if (Daemon.waitForStarted(5000) && Daemon.waitForReadyRead(5000))
            Address = Daemon.readLine().trimmed().toStdString();
        if (!Address.empty())
            setenv("DBUS_SESSION_BUS_ADDRESS", Address.c_str(), 1);
    }
    ~SessionBus() {
        Daemon.kill();
        Daemon.waitForFinished(2000);
    }
    std::string Address;

private:
    QProcess Daemon;
};
