// The layer inside a Qt program (library platform_qt): the thread's queue pumped from the Qt event loop,
// layer windows bound to real widgets, the mouse position, and the tray icon (Shell_NotifyIconA, declared in
// platform/Shell.h).
#pragma once

#include "platform/Messages.h"

class QIcon;
class QWidget;

namespace platform::qt {

// Call once on the GUI thread after the QApplication exists: the thread's layer queue is then handled from
// the Qt event loop (nested loops of modal dialogs included), GetCursorPos reports the real mouse position,
// and a PostQuitMessage on this thread quits the application. Returns false when the queue cannot be made.
bool Attach();

// Binds a layer window of this thread to widget: ShowWindow, SetWindowPos and SetForegroundWindow, from any
// process, act on the widget; the window's visible flag follows the widget; the widget's title becomes the
// window's text; activating the widget makes the window the desktop's foreground window. The binding ends
// with the widget or the window.
bool BindWindow(HWND hwnd, QWidget* widget);

// Creates a top-level layer window for widget (class className, text = the widget's title, visible flag =
// the widget's) and binds it. Null on failure.
HWND CreateWidgetWindow(QWidget* widget, const char* className, WNDPROC proc, void* userData = nullptr);

// The handle under which Shell_NotifyIconA takes an icon. The icon must outlive its use.
HICON IconHandle(const QIcon* icon);

// Whether Shell_NotifyIconA finds a notification area: 1 yes, 0 no, -1 ask the desktop (the default). For
// tests on desktops without one. The icon itself is a QSystemTrayIcon child of the application named
// "TrayIcon"; its activated() signal stands for a click.
void OverrideTrayAvailable(int available);

} // namespace platform::qt
