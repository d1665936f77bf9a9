// The player's window inside this process: its controls drive the engine and the desktop volume reaches it.
#include "winplay3/PlayerWindow.h"
#include "platform/QtGlue.h"
#include "platform/Sound.h"

#include "tests/winplay3/PlayerFixtures.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/stat.h>

using winplay3::PlayState;
using winplay3::TPlayerWindow;
using winplay3_test::TempDir;

namespace {

class PlayerWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root_ = new TempDir;
        const std::string run = root_->File("run");
        mkdir(run.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "winplay3_window_test";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
        ASSERT_TRUE(platform::qt::attach());
    }
    static void TearDownTestSuite() {
        delete app_;
        delete root_;
    }

    static winplay3::EngineSettings Silent() {
        winplay3::EngineSettings s;
        s.Output = "none";
        return s;
    }

    static TempDir* root_;
    static QApplication* app_;
    TempDir files_;
};

TempDir* PlayerWindow::root_ = nullptr;
QApplication* PlayerWindow::app_ = nullptr;

} // namespace

TEST_F(PlayerWindow, ButtonsDriveThePlayback) {
    const std::string file = files_.File("long.mp3");
    winplay3_test::WriteSilentMp3(file, 60);
    TPlayerWindow w(file, Silent());
    ASSERT_TRUE(w.Created());
    EXPECT_EQ(w.windowTitle(), "WinPlay3");
    w.Start();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.State(), PlayState::Playing) << "plays its file at once";

    const struct {
        const char* button;
        PlayState after;
    } steps[] = {{"btnPause", PlayState::Paused},
                 {"btnPause", PlayState::Playing},
                 {"btnStop", PlayState::Stopped},
                 {"btnPause", PlayState::Stopped},
                 {"btnPlay", PlayState::Playing}};
    for (const auto& s : steps) {
        auto* b = w.findChild<QPushButton*>(s.button);
        ASSERT_NE(b, nullptr) << s.button;
        b->click();
        EXPECT_EQ(w.State(), s.after) << s.button;
    }
}

// ShowWindow on the layer window shows and hides the real window, whoever asks.
TEST_F(PlayerWindow, ShowWindowActsOnTheRealWindow) {
    TPlayerWindow w("", Silent());
    ASSERT_TRUE(w.Created());
    w.Start();
    EXPECT_FALSE(w.isVisible());
    ShowWindow(w.Handle(), SW_SHOWNORMAL);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.isVisible(); }, 5000));
    EXPECT_TRUE(IsWindowVisible(w.Handle()));
    EXPECT_TRUE(IsWindowVisible(w.Control(winplay3::CmdStop)));
    w.findChild<QPushButton*>("btnHide")->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }, 5000));
    EXPECT_FALSE(IsWindowVisible(w.Handle()));
}

TEST_F(PlayerWindow, WithoutAFilePlayDoesNothing) {
    TPlayerWindow w("", Silent(), SW_SHOWNORMAL);
    ASSERT_TRUE(w.Created());
    w.Start();
    EXPECT_TRUE(IsWindowVisible(w.Handle()));
    SendMessageA(w.Handle(), WM_COMMAND, winplay3::CmdPlay, 0);
    EXPECT_EQ(w.State(), PlayState::Stopped);
}

TEST_F(PlayerWindow, TakesTheDesktopVolumeAtStartAndOnEveryChange) {
    const std::string file = files_.File("long.mp3");
    winplay3_test::WriteSilentMp3(file, 60);
    ASSERT_EQ(waveOutSetVolume(nullptr, 0x40008000), MMSYSERR_NOERROR);
    TPlayerWindow w(file, Silent());
    ASSERT_TRUE(w.Created());
    w.Start();
    EXPECT_EQ(w.Volume(), 0x40008000u);
    for (DWORD v : {DWORD(0x00000000), DWORD(0xFFFF1234), DWORD(0xFFFFFFFF)}) {
        ASSERT_EQ(waveOutSetVolume(nullptr, v), MMSYSERR_NOERROR);
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.Volume() == v; }, 5000)) << std::hex << v;
    }
}
