// The layer inside a Qt program: the queue pumped by the Qt loop, a window bound to a widget, the tray icon.
#include "platform/QtGlue.h"
#include "platform/Shell.h"
#include "tests/support/TestDesktop.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QIcon>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstring>
#include <memory>
#include <thread>

namespace {

// Creates the one QApplication on first use and hands out the same one afterwards. The argument
// variables are static because QApplication keeps referring to argc and argv for as long as it
// lives.
QApplication& application() {
    static int argc = 1;
    static char name[] = "platform_qt_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        // Has to come before the constructor, which picks the platform plugin. A value set from
        // outside wins; an unset or empty one becomes offscreen, so no display is needed.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        auto* made = new QApplication(argc, argv);
        return made;
    }();
    return *app;
}

// Filled by proc and read by the tests without a lock, which relies on proc running on the thread
// that runs the Qt loop.
std::vector<Received> got;

LRESULT CALLBACK proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    got.push_back({hwnd, message, wParam, lParam});
    return 0;
}

// Looks through everything recorded since SetUp, ignoring window, wParam, order and repeats. A
// test that needs one of those must look at got itself.
bool gotMessage(UINT message, LPARAM lParam) {
    return std::any_of(got.begin(), got.end(),
                       [&](const Received& r) { return r.message == message && r.lParam == lParam; });
}

class QtGlueTest : public ::testing::Test {
protected:
    // The application comes first, because Qt allows no QWidget without one. The title is set
    // before the window is bound, so the window is expected to carry it from the start.
    void SetUp() override {
        application();
        ASSERT_TRUE(platform::qt::Attach());
        // The list outlives each fixture, so messages from an earlier test would otherwise satisfy
        // gotMessage() here.
        got.clear();
        owned = std::make_unique<QWidget>();
        owned->setWindowTitle("Glue Title");
        hwnd = platform::qt::CreateWidgetWindow(owned.get(), className.c_str(), &proc);
        ASSERT_NE(hwnd, nullptr);
    }
    // Runs before the fixture's members are destroyed, so the window goes while its widget is
    // still alive.
    void TearDown() override { DestroyWindow(hwnd); }

    std::string className = uniqueName("Glue");
    std::unique_ptr<QWidget> owned;
    HWND hwnd = nullptr;
    QWidget& widget() { return *owned; }
};

TEST_F(QtGlueTest, PostedMessagesAreHandledByTheQtLoop) {
    // The thread has finished before any waiting starts, so the message must stay queued until
    // QTRY_VERIFY runs the Qt loop. The 10000 ms is an upper limit, not a fixed delay.
    std::thread poster([&] { PostMessageA(hwnd, WM_USER + 1, 0, 11); });
    poster.join();
    QTRY_VERIFY_WITH_TIMEOUT(gotMessage(WM_USER + 1, 11), 10000);
}

TEST_F(QtGlueTest, TheWindowFollowsTheWidgetsTitleAndVisibility) {
    EXPECT_EQ(FindWindowA(className.c_str(), "Glue Title"), hwnd);
    // No events are processed between this change and the lookup, so the new title has to reach
    // the window at once. The same holds for show() and hide() below.
    widget().setWindowTitle("Renamed");
    EXPECT_EQ(FindWindowA(className.c_str(), "Renamed"), hwnd);
    EXPECT_FALSE(IsWindowVisible(hwnd));
    widget().show();
    EXPECT_TRUE(IsWindowVisible(hwnd));
    widget().hide();
    EXPECT_FALSE(IsWindowVisible(hwnd));
}

TEST_F(QtGlueTest, RequestsFromAnotherProcessActOnTheWidget) {
    RecordingWindow report(uniqueName("Report"));
    Peer other(report, uniqueName("GluePeer"), "");
    ASSERT_NE(other.hwnd(), nullptr);

    ASSERT_TRUE(PostMessageA(other.hwnd(), PEER_SHOWOTHER, reinterpret_cast<WPARAM>(hwnd), SW_SHOWNORMAL));
    // The wait keeps the Qt loop turning, which lets this process act on the peer's request while
    // the test waits for the widget itself to change.
    QTRY_VERIFY_WITH_TIMEOUT(widget().isVisible(), 10000);
    EXPECT_TRUE(IsWindowVisible(hwnd));
    ASSERT_TRUE(PostMessageA(other.hwnd(), PEER_SHOWOTHER, reinterpret_cast<WPARAM>(hwnd), SW_HIDE));
    QTRY_VERIFY_WITH_TIMEOUT(!widget().isVisible(), 10000);
    EXPECT_FALSE(IsWindowVisible(hwnd));
}

TEST_F(QtGlueTest, PositionStackingAndForeground) {
    widget().resize(300, 120);
    widget().show();
    // SWP_NOSIZE makes the two zero sizes ignored; without the flag they would ask for an empty
    // window. SWP_NOMOVE does the same for the zero position further down.
    ASSERT_TRUE(SetWindowPos(hwnd, HWND_BOTTOM, 200, 200, 0, 0, SWP_NOSIZE));
    EXPECT_EQ(widget().pos(), QPoint(200, 200));
    EXPECT_EQ(widget().size(), QSize(300, 120)) << "SWP_NOSIZE keeps the size";
    ASSERT_TRUE(SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 320, 140, SWP_NOMOVE));
    EXPECT_TRUE(widget().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Qt hides a widget when its window flags change, so staying visible means that it was shown
    // again after the topmost flag was set.
    EXPECT_TRUE(widget().isVisible()) << "still shown after its flags changed";
    EXPECT_EQ(widget().size(), QSize(320, 140));
    ASSERT_TRUE(SetForegroundWindow(hwnd));
    EXPECT_EQ(GetForegroundWindow(), hwnd);
}

TEST_F(QtGlueTest, QuitMessageEndsTheQtLoopWithItsCode) {
    // The zero timer fires once exec() is running, so the quit request arrives inside the loop it
    // is meant to end.
    QTimer::singleShot(0, [] { PostQuitMessage(3); });
    EXPECT_EQ(application().exec(), 3);
}

TEST_F(QtGlueTest, CursorPositionComesFromQt) {
    // Starts at -1, -1 so that a call which leaves the point unwritten is not mistaken for a
    // cursor at 0, 0.
    POINT point{-1, -1};
    ASSERT_TRUE(GetCursorPos(&point));
    EXPECT_EQ(QPoint(point.x, point.y), QCursor::pos());
}

class TrayTest : public QtGlueTest {
protected:
    // The override is not tied to the fixture, so it is taken back here; otherwise a forced 0 or 1
    // would carry over into later tests.
    void TearDown() override {
        platform::qt::OverrideTrayAvailable(-1);
        QtGlueTest::TearDown();
    }
    NOTIFYICONDATAA data(const char* tip) {
        NOTIFYICONDATAA d{};
        d.cbSize = 88;
        d.hWnd = hwnd;
        d.uID = 0;
        d.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
        d.uCallbackMessage = WM_USER + 400;
        // The handle is made from the address of the member, which is why icon is a field: a local
        // in data() would be gone before the handle is used.
        d.hIcon = platform::qt::IconHandle(&icon);
        // May fill all 64 without a terminator.
        std::memcpy(d.szTip, tip, std::min(std::strlen(tip) + 1, sizeof d.szTip));
        return d;
    }
    // Finds the icon by its object name below the application and gives null when there is none,
    // so check the result before using it.
    QSystemTrayIcon* trayIcon() { return application().findChild<QSystemTrayIcon*>("TrayIcon"); }

    QIcon icon;
};

TEST_F(TrayTest, WithoutANotificationAreaNoIconIsAdded) {
    platform::qt::OverrideTrayAvailable(0);
    NOTIFYICONDATAA d = data("Tunaria - Stopped");
    EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, &d));
    EXPECT_FALSE(Shell_NotifyIconA(NIM_MODIFY, &d));
    EXPECT_FALSE(Shell_NotifyIconA(NIM_DELETE, &d));
}

TEST_F(TrayTest, AddModifyClickAndDelete) {
    platform::qt::OverrideTrayAvailable(1);
    // 80 characters plus the terminator are 81 bytes, so data() copies 64 and szTip ends up full
    // of x with no terminator. The reader must stop by itself, leaving 63 characters.
    const std::string longTip(80, 'x');
    NOTIFYICONDATAA d = data(longTip.c_str());
    ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &d));
    EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, &d)) << "it exists already";
    ASSERT_NE(trayIcon(), nullptr);
    EXPECT_EQ(trayIcon()->toolTip(), QString(63, 'x')) << "cut to 63 characters";

    NOTIFYICONDATAA tip = data("Tunaria - Playing... Song (Track 3)");
    ASSERT_TRUE(Shell_NotifyIconA(NIM_MODIFY, &tip));
    EXPECT_EQ(trayIcon()->toolTip(), QString("Tunaria - Playing... Song (Track 3)"));

    // Emitting the signals by hand stands in for real clicks. The double click is emitted first,
    // so once the later right click has arrived it can be checked without another wait.
    emit trayIcon()->activated(QSystemTrayIcon::DoubleClick);
    emit trayIcon()->activated(QSystemTrayIcon::Context);
    QTRY_VERIFY_WITH_TIMEOUT(gotMessage(WM_USER + 400, WM_RBUTTONDOWN), 10000);
    EXPECT_TRUE(gotMessage(WM_USER + 400, WM_LBUTTONDBLCLK));

    // Only the window is filled in: the zeroed uID already matches the 0 used by data(), and
    // deleting needs no flags, icon or tip.
    NOTIFYICONDATAA remove{};
    remove.cbSize = 88;
    remove.hWnd = hwnd;
    ASSERT_TRUE(Shell_NotifyIconA(NIM_DELETE, &remove));
    EXPECT_FALSE(Shell_NotifyIconA(NIM_DELETE, &remove));
    EXPECT_FALSE(Shell_NotifyIconA(NIM_MODIFY, &tip));
}

} // namespace
