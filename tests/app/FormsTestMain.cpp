// The form tests' entry: a private folder for the layer's desktop (each test has its own settings), the
// stand-in player in its fast silent mode, Qt's offscreen platform, and the layer pumped from the Qt loop.
#include "FormsFixture.h"

#include "platform/QtGlue.h"
#include "tests/ScratchFolder.h"

#include <sys/stat.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const std::filesystem::path root = forms_test::TestRoot();
    std::filesystem::create_directories(root / "runtime");
    chmod((root / "runtime").c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
    setenv("TUNARIA_WINPLAY3_OUTPUT", "dummy", 1);
    setenv("TUNARIA_WINPLAY3_SPEED", "50", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Never the desktop's own bus: the media-control tests start a bus of their own.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");

    QApplication app(argc, argv);
    QApplication::setApplicationName("Tunaria");
    QApplication::setQuitOnLastWindowClosed(false);
    platform::qt::Attach();
    ShowTagWriteFailures();
    const int result = RUN_ALL_TESTS();
    testsupport::RemoveScratchFolder(root);
    return result;
}
