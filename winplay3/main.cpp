// winplay3: the stand-in player that Tunaria starts and drives.
//
//     winplay3 [FILE]
//
// Plays FILE at once in a window of class "Windows Layer III Player", titled "WinPlay3", with the controls
// 40010 (Play: restart from the beginning), 40011 (Stop), 40012 (Pause: toggle), 40013 (Hide) and
// 40014 (Exit). It posts itself 1025 while it plays and 1027 when the file ends or is stopped; WM_CLOSE ends
// it. Started with SW_HIDE by the layer's ShellExecuteA, it starts hidden. It also takes a next file ahead of
// time and goes on to it without a gap, plays another file at once in the same instance, seeks and tells
// its position, and scales what it plays by a gain of its own on top of the desktop's volume, as
// player/PlayerContract.h spells out.
//
// Environment:
//   TUNARIA_WINPLAY3_OUTPUT  "pulse": the sound server's own client library (PulseAudio, or PipeWire's
//                            service of it); else libout123 output module(s), e.g. "alsa" or "dummy";
//                            "none" opens none. Unset: the server's library where a server answers, else
//                            libout123's default. Without a usable output it plays in silence at the
//                            file's pace.
//   TUNARIA_WINPLAY3_DEVICE  the output's device; for a file output ("raw", "wav") the file it writes.
//   TUNARIA_WINPLAY3_SPEED   pace factor above 0 (default 1): 50 plays a 5-second file in 0.1 s. Any factor
//                            but 1 plays in silence.
//   TUNARIA_WINPLAY3_END_ON_CLOSE
//                            "1": a WM_CLOSE while a playback runs or is paused ends it first, as Stop does,
//                            and the player quits once that 1027 (and any still queued) has passed its
//                            hooks, or after 1 s at most. Any other value or unset: WM_CLOSE quits at once
//                            and posts nothing. With nothing playing and no 1027 queued, WM_CLOSE quits at
//                            once either way.
//   TUNARIA_WINPLAY3_NO_LOAD
//                            "1": it neither announces nor takes a file to play at once (WINPLAY_COPY_LOAD),
//                            as a player that cannot; for tests.
//   WINPLAY_START_GAIN       the gain it plays at from its first sound, a whole number from 0 (silence) to
//                            65535 (the desktop's volume in full, also when unset or anything else).
#include "platform/QtGlue.h"
#include "platform/Shell.h"
#include "winplay3/PlayerWindow.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    QApplication app(argc, argv); // takes Qt's own options out of argv
    if (!platform::qt::Attach()) {
        std::fprintf(stderr, "winplay3: cannot reach the desktop's message queue\n");
        return 1;
    }
    EngineSettings settings = EngineSettings::FromEnvironment();
    settings.Gain = EngineSettings::ParseGain(std::getenv(WinPlayStartGainVariable));
    TPlayerWindow window(argc > 1 ? argv[1] : "", settings, platform::StartupShowState());
    if (!window.Created()) {
        std::fprintf(stderr, "winplay3: cannot create the player's window\n");
        return 1;
    }
    QObject::connect(&window, &TPlayerWindow::Closed, &app, &QCoreApplication::quit);
    window.Start();
    return app.exec();
}
