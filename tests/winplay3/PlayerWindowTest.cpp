// The player's window inside this process: its controls drive the engine and the desktop volume reaches it.
#include "winplay3/PlayerWindow.h"
#include "platform/QtGlue.h"
#include "platform/Sound.h"

#include "tests/support/Mp3Fixture.h"
#include "tests/support/ScratchEnvironment.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Drives a real window through clicks, ShowWindow and window messages, and checks the engine
// state, volume, gain and close signal that come of it. The suite shares one private desktop and
// one QApplication, while scratch files and windows belong to a single test. A command's change of
// state shows as soon as the call returns; what travels through the event loop, such as the status
// label or a new desktop volume, has to be waited for.
class PlayerWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        desktop_ = new PrivateDesktop;
        // Qt picks its platform plugin when the QApplication is constructed, so this has to be set
        // before that.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // QApplication goes on referring to argc and argv, so they are static to outlive this
        // function.
        static int argc = 1;
        static char name[] = "winplay3_window_test";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
        ASSERT_TRUE(platform::qt::Attach());
    }
    static void TearDownTestSuite() {
        delete app_;
        delete desktop_;
    }

    // "none" makes MakeSoundOutput choose the silent output: no device is opened and the engine
    // keeps time by its clock alone.
    static EngineSettings Silent(bool endOnClose = false) {
        EngineSettings s;
        s.Output = "none";
        s.EndOnClose = endOnClose;
        return s;
    }

    // Reads the label, not the engine: it changes only once a report has come through the event
    // loop, so it can lag behind State().
    static QString Status(const TPlayerWindow& w) { return w.findChild<QLabel*>("lblStatus")->text(); }

    static PrivateDesktop* desktop_;
    static QApplication* app_;
    ScratchFolder files_;
};

PrivateDesktop* PlayerWindow::desktop_ = nullptr;
QApplication* PlayerWindow::app_ = nullptr;

} // namespace

TEST_F(PlayerWindow, ButtonsDriveThePlayback) {
    // The file has to outlast the steps, as its natural end would read as Stopped too.
    const std::string file = WriteSilentMp3(files_.File("long.mp3"), FramesFor(60));
    TPlayerWindow w(file, Silent());
    ASSERT_TRUE(w.Created());
    EXPECT_EQ(w.windowTitle(), "WinPlay3");
    w.Start();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.State(), EngineState::Playing) << "plays its file at once";

    // Each row starts from the state the row before left. Pause toggles, so the same button gives
    // Paused and then Playing; on a stopped engine it does nothing, and Play then starts it again.
    const struct {
        const char* Button;
        EngineState After;
    } steps[] = {{"btnPause", EngineState::Paused},
                 {"btnPause", EngineState::Playing},
                 {"btnStop", EngineState::Stopped},
                 {"btnPause", EngineState::Stopped},
                 {"btnPlay", EngineState::Playing}};
    for (const auto& s : steps) {
        auto* b = w.findChild<QPushButton*>(s.Button);
        ASSERT_NE(b, nullptr) << s.Button;
        b->click();
        EXPECT_EQ(w.State(), s.After) << s.Button;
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
    // A child counts as visible only while its parents are, so this shows that the control follows
    // the window.
    EXPECT_TRUE(IsWindowVisible(w.Control(WINPLAY_CMD_STOP)));
    w.findChild<QPushButton*>("btnHide")->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }, 5000));
    EXPECT_FALSE(IsWindowVisible(w.Handle()));
}

TEST_F(PlayerWindow, WithoutAFilePlayDoesNothing) {
    TPlayerWindow w("", Silent(), SW_SHOWNORMAL);
    ASSERT_TRUE(w.Created());
    w.Start();
    EXPECT_TRUE(IsWindowVisible(w.Handle()));
    SendMessageA(w.Handle(), WM_COMMAND, WINPLAY_CMD_PLAY, 0);
    EXPECT_EQ(w.State(), EngineState::Stopped);
}

TEST_F(PlayerWindow, TakesTheDesktopVolumeAtStartAndOnEveryChange) {
    const std::string file = WriteSilentMp3(files_.File("long.mp3"), FramesFor(60));
    // The low word is the left channel and the high word the right: 0x40008000 is left 0x8000,
    // right 0x4000. It is set before the window exists, so it can only arrive as the starting
    // value.
    ASSERT_EQ(waveOutSetVolume(nullptr, 0x40008000), MMSYSERR_NOERROR);
    TPlayerWindow w(file, Silent());
    ASSERT_TRUE(w.Created());
    w.Start();
    EXPECT_EQ(w.Volume(), 0x40008000u);
    // Silence, then unequal halves (left 0x1234, right 0xFFFF) that would show a swap, then full,
    // which is also what the desktop is left at.
    for (DWORD v : {DWORD(0x00000000), DWORD(0xFFFF1234), DWORD(0xFFFFFFFF)}) {
        ASSERT_EQ(waveOutSetVolume(nullptr, v), MMSYSERR_NOERROR);
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.Volume() == v; }, 5000)) << std::hex << v;
    }
}

// The gain starts where the settings say, is announced by its control, and follows WINPLAY_MSG_SETGAIN
// (clamped to full) with or without a file; the desktop's volume is left alone.
TEST_F(PlayerWindow, TakesTheGainAtStartAndByMessage) {
    const std::string file = WriteSilentMp3(files_.File("long.mp3"), FramesFor(60));
    ASSERT_EQ(waveOutSetVolume(nullptr, 0x80008000), MMSYSERR_NOERROR);
    for (const std::string& held : {file, std::string()}) {
        SCOPED_TRACE(held.empty() ? "no file" : "a file");
        EngineSettings s = Silent();
        s.Gain = 0;
        TPlayerWindow w(held, s);
        ASSERT_TRUE(w.Created());
        EXPECT_NE(GetDlgItem(w.Handle(), WinPlayGainItemId), nullptr);
        w.Start();
        EXPECT_EQ(w.Gain(), 0u);
        EXPECT_EQ(SendMessageA(w.Handle(), WINPLAY_MSG_GAIN, 0, 0), 0);
        // 65536 is one above full and, cut to 16 bits, would give 0; WPARAM(-1) is the largest
        // value there is. Both must clamp to 65535, and the last row shows that the gain still
        // comes down after a clamp.
        const struct {
            WPARAM Sent;
            LRESULT Applied;
        } cases[] = {{30000, 30000}, {65535, 65535}, {0, 0}, {65536, 65535}, {WPARAM(-1), 65535}, {1, 1}};
        for (const auto& c : cases) {
            EXPECT_EQ(SendMessageA(w.Handle(), WINPLAY_MSG_SETGAIN, c.Sent, 0), 1);
            EXPECT_EQ(SendMessageA(w.Handle(), WINPLAY_MSG_GAIN, 0, 0), c.Applied) << c.Sent;
            EXPECT_EQ(w.Gain(), uint32_t(c.Applied));
        }
        // The engine multiplies the gain into the volume for each chunk (GainedVolume), so neither
        // the volume it was given nor the stored one moves.
        EXPECT_EQ(w.Volume(), 0x80008000u);
        DWORD stored = 0;
        ASSERT_EQ(waveOutGetVolume(nullptr, &stored), MMSYSERR_NOERROR);
        EXPECT_EQ(stored, 0x80008000u) << "the user's volume is not the gain's";
    }
    EngineSettings more = Silent();
    more.Gain = 70000;
    TPlayerWindow w(file, more);
    EXPECT_EQ(SendMessageA(w.Handle(), WINPLAY_MSG_GAIN, 0, 0), 65535) << "a start gain above full is full";
    // The desktop is shared by the suite, so its volume goes back to full for the tests that
    // follow.
    ASSERT_EQ(waveOutSetVolume(nullptr, 0xFFFFFFFF), MMSYSERR_NOERROR);
}

// Each of the contract's item ids names its own control, in the order of the buttons.
TEST_F(PlayerWindow, ControlsCarryTheContractsItemIds) {
    TPlayerWindow w("", Silent());
    ASSERT_TRUE(w.Created());
    const struct {
        int Id;
        const char* Button;
    } cases[] = {
        {40010, "btnPlay"}, {40011, "btnStop"}, {40012, "btnPause"}, {40013, "btnHide"}, {40014, "btnExit"}};
    std::vector<HWND> seen;
    for (const auto& c : cases) {
        const HWND control = w.Control(c.Id);
        ASSERT_NE(control, nullptr) << c.Id;
        EXPECT_EQ(GetDlgItem(w.Handle(), c.Id), control) << c.Id;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), control), 0) << c.Id;
        seen.push_back(control);
        EXPECT_NE(w.findChild<QPushButton*>(c.Button), nullptr) << c.Button;
    }
    EXPECT_EQ(w.Control(40015), nullptr);
    EXPECT_EQ(w.Control(40009), nullptr);
}

// WM_CLOSE ends a running or paused playback first only when asked, and then closes only after the end
// message has passed the window's queue; otherwise it closes at once, leaving the playback alone.
TEST_F(PlayerWindow, CloseEndsThePlaybackFirstOnlyWhenAsked) {
    const std::string file = WriteSilentMp3(files_.File("long.mp3"), FramesFor(60));
    enum class Stage { Playing, Paused, StoppedAndReported, StoppedJustNow, NoFile };
    // What decides the wait is whether an end message is still to come, not whether the engine is
    // running: with the end still queued the state is already Stopped, yet the close has to wait.
    const struct {
        const char* Name;
        bool EndOnClose;
        Stage Before;
        bool WaitsForEnd;
        EngineState After;
    } cases[] = {
        {"asked, playing", true, Stage::Playing, true, EngineState::Stopped},
        {"asked, paused", true, Stage::Paused, true, EngineState::Stopped},
        {"asked, stopped and its end taken", true, Stage::StoppedAndReported, false, EngineState::Stopped},
        {"asked, stopped with its end still queued", true, Stage::StoppedJustNow, true, EngineState::Stopped},
        {"asked, no file", true, Stage::NoFile, false, EngineState::Stopped},
        {"not asked, playing", false, Stage::Playing, false, EngineState::Playing},
        {"not asked, paused", false, Stage::Paused, false, EngineState::Paused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TPlayerWindow w(c.Before == Stage::NoFile ? "" : file, Silent(c.EndOnClose));
        ASSERT_TRUE(w.Created());
        QString statusAtClose;
        // Taken inside the signal, as only the label's text at that moment tells whether the end
        // message came before the close.
        QObject::connect(&w, &TPlayerWindow::Closed, &w, [&] { statusAtClose = Status(w); });
        QSignalSpy closed(&w, &TPlayerWindow::Closed);
        w.Start();
        if (c.Before != Stage::NoFile) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return Status(w) == "Playing"; }, 5000));
        }
        if (c.Before == Stage::Paused)
            SendMessageA(w.Handle(), WM_COMMAND, WINPLAY_CMD_PAUSE, 0);
        if (c.Before == Stage::StoppedAndReported || c.Before == Stage::StoppedJustNow)
            SendMessageA(w.Handle(), WM_COMMAND, WINPLAY_CMD_STOP, 0);
        // Only this stage turns the event loop after the stop; StoppedJustNow goes on with its end
        // report still queued.
        if (c.Before == Stage::StoppedAndReported) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return Status(w) == "Stopped"; }, 5000));
        }

        SendMessageA(w.Handle(), WM_CLOSE, 0, 0);
        // The event loop has not run since WM_CLOSE was sent, so a count of 1 means the window
        // closed inside that call.
        EXPECT_EQ(closed.count(), c.WaitsForEnd ? 0 : 1) << "closed at once";
        if (c.WaitsForEnd) {
            SendMessageA(w.Handle(), WM_CLOSE, 0, 0);
            SendMessageA(w.Handle(), WM_COMMAND, WINPLAY_CMD_PLAY, 0); // would start a playback never ended
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return closed.count() > 0; }, 5000));
        if (c.WaitsForEnd) {
            EXPECT_EQ(statusAtClose, "Stopped") << "the end message came first";
        }
        SendMessageA(w.Handle(), WM_CLOSE, 0, 0);
        // Gives a second Closed that is still queued the chance to show up in the count.
        QTest::qWait(0);
        EXPECT_EQ(closed.count(), 1) << "closes once";
        EXPECT_EQ(w.State(), c.After);
    }
}

// The end message a close waits for is taken off the queue before the window sees it: the close still
// finishes, bounded.
TEST_F(PlayerWindow, CloseDoesNotWaitForeverForALostEnd) {
    const std::string file = WriteSilentMp3(files_.File("long.mp3"), FramesFor(60));
    TPlayerWindow w(file, Silent(true));
    ASSERT_TRUE(w.Created());
    QSignalSpy closed(&w, &TPlayerWindow::Closed);
    w.Start();
    SendMessageA(w.Handle(), WM_CLOSE, 0, 0);
    // Stop reports Ended within the call, so the report is queued by now and the close is waiting
    // for it.
    ASSERT_EQ(closed.count(), 0);
    // Only the engine's queued report runs: it posts the end message, which the test takes away.
    QCoreApplication::sendPostedEvents(&w, QEvent::MetaCall);
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, w.Handle(), WINPLAY_MSG_ENDED, WINPLAY_MSG_ENDED, PM_REMOVE));
    // This limit has to be longer than the window's own, or the test would fail on a close that
    // still works.
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed.count() > 0; }, 10000));
    EXPECT_EQ(w.State(), EngineState::Stopped);
}
