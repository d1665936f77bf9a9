// The form tests' entry: a private folder for the layer's desktop (each test has its own settings), the
// stand-in player in its fast silent mode, Qt's offscreen platform, and the layer pumped from the Qt loop.
#include "FormsFixture.h"

#include "app/Language.h"
#include "platform/QtGlue.h"

#include <cstdio>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    FormsDesktop(); // removed at exit, after the layer's own exit handlers
    setenv("TUNARIA_WINPLAY3_OUTPUT", "dummy", 1);
    setenv("TUNARIA_WINPLAY3_SPEED", "50", 1);
    // Offscreen unless a test run asks for a real display (the end-to-end run under Xvfb).
    const char* platform = getenv("TUNARIA_FORMS_PLATFORM");
    setenv("QT_QPA_PLATFORM", platform != nullptr ? platform : "offscreen", 1);
    // Never the desktop's own bus: the media-control tests start a bus of their own.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");

    QApplication app(argc, argv);
    QApplication::setApplicationName("Tunaria");
    // English unless a run asks for another language (ctest runs the text-fit tests in each).
    const QString language = qEnvironmentVariable("TUNARIA_LANGUAGE", QStringLiteral("en"));
    if (InstallLanguage(language) != language) {
        std::fprintf(stderr, "no catalogue for %s\n", qPrintable(language));
        return 1;
    }
    QApplication::setQuitOnLastWindowClosed(false);
    platform::qt::Attach();
    ShowTagWriteFailures();
    return RUN_ALL_TESTS();
}
