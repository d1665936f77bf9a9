// The layer inside a Qt program: the queue pumped from the event loop, windows bound to widgets, the tray.
#include "platform/QtGlue.h"
#include "platform/Shell.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QIcon>
#include <QPointer>
#include <QSocketNotifier>
#include <QSystemTrayIcon>
#include <QThread>
#include <QWidget>

#include <cstring>
#include <map>
#include <utility>

namespace {

// False before the QApplication exists as well as on other threads, so callers need no separate
// check for qApp.
bool OnGuiThread() {
    return qApp != nullptr && QThread::currentThread() == qApp->thread();
}

class WidgetHost;
// The map does not own the hosts: each is a QObject child of its widget and takes its own entry
// out when it is destroyed.
std::map<HWND, WidgetHost*> Hosts; // GUI thread only

// Carries out the layer's requests on a widget and reports the widget's own changes back to the layer.
class WidgetHost : public QObject, public platform::WindowHost {
public:
    // Making the widget the parent ties the host's life to it, so a destroyed widget ends the
    // binding without any call from outside.
    WidgetHost(HWND hwnd, QWidget* widget) : QObject(widget), hwnd_(hwnd), widget_(widget) {
        widget->installEventFilter(this);
    }
    WidgetHost(const WidgetHost&) = delete;
    WidgetHost& operator=(const WidgetHost&) = delete;

    // Only a host that is registered in Hosts detaches the window. One that BindWindow rejected
    // was never entered there, so deleting it leaves the window's host alone.
    ~WidgetHost() override {
        auto it = Hosts.find(hwnd_);
        if (it != Hosts.end() && it->second == this) {
            Hosts.erase(it);
            platform::SetWindowHost(hwnd_, nullptr);
        }
    }

    void Show(int cmdShow) override {
        // The QPointer turns null once the widget is gone, so a late request does nothing.
        if (!widget_) {
            return;
        }
        switch (cmdShow) {
        case SW_HIDE:
            widget_->hide();
            break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
            widget_->showMinimized();
            break;
        case SW_SHOWMAXIMIZED:
            widget_->showMaximized();
            break;
        // These two undo a minimised or maximised state, while the default case shows the widget
        // in the state it already has.
        case SW_SHOWNORMAL:
        case SW_RESTORE:
            widget_->showNormal();
            break;
        default:
            widget_->show();
            break;
        }
    }

    // The SWP_NO flags switch parts off, so flags of 0 move, resize and restack the widget in one
    // call.
    void SetPosition(HWND insertAfter, int x, int y, int cx, int cy, UINT flags) override {
        if (!widget_) {
            return;
        }
        if ((flags & SWP_NOMOVE) == 0) {
            widget_->move(x, y);
        }
        if ((flags & SWP_NOSIZE) == 0) {
            widget_->resize(cx, cy);
        }
        if ((flags & SWP_NOZORDER) == 0) {
            if (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
                // Read before the flag changes, because setWindowFlag hides the widget and its
                // earlier state would be lost.
                bool visible = widget_->isVisible();
                widget_->setWindowFlag(Qt::WindowStaysOnTopHint, insertAfter == HWND_TOPMOST);
                if (visible) {
                    widget_->show(); // changing the flags hides a window
                }
            } else if (insertAfter == HWND_BOTTOM) {
                widget_->lower();
            } else {
                widget_->raise();
            }
        }
        // Visibility comes last, so a widget being shown already has its new place and size. If
        // both flags are set, showing wins.
        if ((flags & SWP_SHOWWINDOW) != 0) {
            widget_->show();
        } else if ((flags & SWP_HIDEWINDOW) != 0) {
            widget_->hide();
        }
    }

    void Activate() override {
        if (!widget_) {
            return;
        }
        // Raising alone would leave a minimised window minimised, so it is restored first.
        if (widget_->isMinimized()) {
            widget_->showNormal();
        }
        widget_->raise();
        widget_->activateWindow();
    }

protected:
    // Reports changes made by the user or by Qt itself to the layer. It returns false for every
    // event, so the widget still handles them all as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget_) {
            switch (event->type()) {
            case QEvent::Show:
                platform::NoteWindowVisible(hwnd_, true);
                break;
            case QEvent::Hide:
                platform::NoteWindowVisible(hwnd_, false);
                break;
            case QEvent::WindowActivate:
                platform::NoteForegroundWindow(hwnd_);
                break;
            case QEvent::WindowTitleChange:
                SetWindowTextA(hwnd_, widget_->windowTitle().toLocal8Bit().constData());
                break;
            default:
                break;
            }
        }
        return false;
    }

private:
    HWND hwnd_;
    QPointer<QWidget> widget_;
};

// A negative value asks the desktop; 0 and above answer in its place.
int TrayOverride = -1;

// Copies share the same QSystemTrayIcon, which qApp owns as its parent. A CallbackMessage of 0
// means that clicks are not reported.
struct TrayIcon {
    QSystemTrayIcon* Icon = nullptr;
    UINT CallbackMessage = 0;
};
// The key pairs the window with the caller's icon id, so one window can have several icons.
std::map<std::pair<HWND, UINT>, TrayIcon> TrayIcons; // GUI thread only

bool TrayAvailable() {
    return TrayOverride >= 0 ? TrayOverride != 0 : QSystemTrayIcon::isSystemTrayAvailable();
}

// Changes only the parts named in uFlags. A NIM_MODIFY with NIF_TIP alone replaces the tooltip and
// keeps the icon and the callback message.
void ApplyTray(TrayIcon& tray, const NOTIFYICONDATAA& data) {
    if ((data.uFlags & NIF_MESSAGE) != 0) {
        tray.CallbackMessage = data.uCallbackMessage;
    }
    if ((data.uFlags & NIF_ICON) != 0) {
        // The handle must come from IconHandle, since it is read back as a QIcon address. A null
        // handle sets an empty icon.
        const auto* icon = reinterpret_cast<const QIcon*>(data.hIcon);
        tray.Icon->setIcon(icon != nullptr ? *icon : QIcon());
    }
    if ((data.uFlags & NIF_TIP) != 0) {
        size_t length = strnlen(data.szTip, sizeof data.szTip - 1); // never past the 63 characters
        tray.Icon->setToolTip(QString::fromLocal8Bit(data.szTip, static_cast<qsizetype>(length)));
    }
}

} // namespace

namespace platform::qt {

bool Attach() {
    if (!OnGuiThread()) {
        return false;
    }
    // Makes a second call harmless. The pointer clears itself when the notifier dies with qApp, so
    // a later QApplication can attach again.
    static QPointer<QSocketNotifier> notifier;
    if (notifier) {
        return true;
    }
    int fd = platform::QueueFd();
    if (fd < 0) {
        return false;
    }
    notifier = new QSocketNotifier(fd, QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        int exitCode = 0;
        // False means that a PostQuitMessage has been taken off the queue, so its exit code ends
        // the Qt event loop.
        if (!platform::ProcessQueue(&exitCode)) {
            QCoreApplication::exit(exitCode);
        }
    });
    platform::SetCursorPosProvider([](POINT* point) {
        QPoint position = QCursor::pos();
        point->x = position.x();
        point->y = position.y();
    });
    // Messages may have arrived before the notifier existed.
    QMetaObject::invokeMethod(
        qApp,
        [] {
            int exitCode = 0;
            if (!platform::ProcessQueue(&exitCode)) {
                QCoreApplication::exit(exitCode);
            }
        },
        Qt::QueuedConnection);
    return true;
}

bool BindWindow(HWND hwnd, QWidget* widget) {
    if (widget == nullptr || !OnGuiThread()) {
        return false;
    }
    auto it = Hosts.find(hwnd);
    if (it != Hosts.end()) {
        // The old host must go before the new one is set, because its destructor resets the
        // window's host to null. It also erases the map entry, so the iterator is invalid from
        // here on.
        delete it->second;
    }
    auto* host = new WidgetHost(hwnd, widget);
    if (!platform::SetWindowHost(hwnd, host)) {
        delete host;
        return false;
    }
    // Entered only after the layer has accepted the host, so Hosts never lists a failed binding.
    Hosts[hwnd] = host;
    // The event filter reports only later changes, so the present state is passed on once by hand.
    platform::NoteWindowVisible(hwnd, widget->isVisible());
    return true;
}

HWND CreateWidgetWindow(QWidget* widget, const char* className, WNDPROC proc, void* userData) {
    if (widget == nullptr) {
        return nullptr;
    }
    HWND hwnd = platform::CreateLayerWindow(className, widget->windowTitle().toLocal8Bit().constData(),
                                            nullptr, 0, proc, userData, widget->isVisible());
    // Binding fails off the GUI thread, among other cases. The new window is then destroyed, so
    // the caller gets either a bound window or null.
    if (hwnd != nullptr && !BindWindow(hwnd, widget)) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    return hwnd;
}

// The handle is the icon's address and nothing is copied. The const_cast only satisfies the handle
// type, as ApplyTray reads the icon as const.
HICON IconHandle(const QIcon* icon) {
    return reinterpret_cast<HICON>(const_cast<QIcon*>(icon));
}

void OverrideTrayAvailable(int available) {
    TrayOverride = available;
}

} // namespace platform::qt

BOOL Shell_NotifyIconA(DWORD message, PNOTIFYICONDATAA data) {
    if (data == nullptr || !OnGuiThread()) {
        return FALSE;
    }
    // Every request is matched by window and id together: NIM_ADD fails if the pair is already
    // present, NIM_MODIFY and NIM_DELETE fail if it is not.
    auto key = std::make_pair(data->hWnd, data->uID);
    auto it = TrayIcons.find(key);
    switch (message) {
    case NIM_ADD: {
        if (it != TrayIcons.end() || !TrayAvailable()) {
            return FALSE;
        }
        TrayIcon tray;
        tray.Icon = new QSystemTrayIcon(qApp);
        tray.Icon->setObjectName(QStringLiteral("TrayIcon"));
        // Copied out because the click handler runs long after the caller's data may be gone.
        HWND hwnd = data->hWnd;
        UINT id = data->uID;
        QObject::connect(tray.Icon, &QSystemTrayIcon::activated, tray.Icon,
                         [hwnd, id](QSystemTrayIcon::ActivationReason reason) {
                             UINT mouse = 0;
                             // One activation becomes one mouse message: a context request gives
                             // WM_RBUTTONDOWN, for instance. Other reasons, such as a middle
                             // click, post nothing.
                             switch (reason) {
                             case QSystemTrayIcon::DoubleClick:
                                 mouse = WM_LBUTTONDBLCLK;
                                 break;
                             case QSystemTrayIcon::Context:
                                 mouse = WM_RBUTTONDOWN;
                                 break;
                             case QSystemTrayIcon::Trigger:
                                 mouse = WM_LBUTTONDOWN;
                                 break;
                             default:
                                 return;
                             }
                             // Looked up at each click rather than captured, so a callback message
                             // changed by NIM_MODIFY takes effect and a removed icon posts
                             // nothing. The window receives the icon id in wParam and the mouse
                             // message in lParam.
                             auto found = TrayIcons.find({hwnd, id});
                             if (found != TrayIcons.end() && found->second.CallbackMessage != 0) {
                                 PostMessageA(hwnd, found->second.CallbackMessage, id,
                                              static_cast<LPARAM>(mouse));
                             }
                         });
        // Applied before show(), so the icon first appears with its picture and tooltip.
        ApplyTray(tray, *data);
        tray.Icon->show();
        TrayIcons.emplace(key, tray);
        return TRUE;
    }
    case NIM_MODIFY:
        if (it == TrayIcons.end()) {
            return FALSE;
        }
        ApplyTray(it->second, *data);
        return TRUE;
    case NIM_DELETE:
        if (it == TrayIcons.end()) {
            return FALSE;
        }
        it->second.Icon->hide();
        // Deferred to the event loop, so the object is not destroyed while one of its own signals
        // may still be running further up the stack.
        it->second.Icon->deleteLater();
        TrayIcons.erase(it);
        return TRUE;
    default:
        return FALSE;
    }
}
