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

bool onGuiThread() {
    return qApp != nullptr && QThread::currentThread() == qApp->thread();
}

class WidgetHost;
std::map<HWND, WidgetHost*> hosts; // GUI thread only

// Carries out the layer's requests on a widget and reports the widget's own changes back to the layer.
class WidgetHost : public QObject, public platform::WindowHost {
public:
    WidgetHost(HWND hwnd, QWidget* widget) : QObject(widget), hwnd_(hwnd), widget_(widget) {
        widget->installEventFilter(this);
    }
    WidgetHost(const WidgetHost&) = delete;
    WidgetHost& operator=(const WidgetHost&) = delete;

    ~WidgetHost() override {
        auto it = hosts.find(hwnd_);
        if (it != hosts.end() && it->second == this) {
            hosts.erase(it);
            platform::setWindowHost(hwnd_, nullptr);
        }
    }

    void showWindow(int cmdShow) override {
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
        case SW_SHOWNORMAL:
        case SW_RESTORE:
            widget_->showNormal();
            break;
        default:
            widget_->show();
            break;
        }
    }

    void setWindowPos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags) override {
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
        if ((flags & SWP_SHOWWINDOW) != 0) {
            widget_->show();
        } else if ((flags & SWP_HIDEWINDOW) != 0) {
            widget_->hide();
        }
    }

    void setForeground() override {
        if (!widget_) {
            return;
        }
        if (widget_->isMinimized()) {
            widget_->showNormal();
        }
        widget_->raise();
        widget_->activateWindow();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget_) {
            switch (event->type()) {
            case QEvent::Show:
                platform::noteWindowVisible(hwnd_, true);
                break;
            case QEvent::Hide:
                platform::noteWindowVisible(hwnd_, false);
                break;
            case QEvent::WindowActivate:
                platform::noteForegroundWindow(hwnd_);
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

int trayOverride = -1;

struct TrayIcon {
    QSystemTrayIcon* icon = nullptr;
    UINT callbackMessage = 0;
};
std::map<std::pair<HWND, UINT>, TrayIcon> trayIcons; // GUI thread only

bool trayAvailable() {
    return trayOverride >= 0 ? trayOverride != 0 : QSystemTrayIcon::isSystemTrayAvailable();
}

void applyTray(TrayIcon& tray, const NOTIFYICONDATAA& data) {
    if ((data.uFlags & NIF_MESSAGE) != 0) {
        tray.callbackMessage = data.uCallbackMessage;
    }
    if ((data.uFlags & NIF_ICON) != 0) {
        const auto* icon = reinterpret_cast<const QIcon*>(data.hIcon);
        tray.icon->setIcon(icon != nullptr ? *icon : QIcon());
    }
    if ((data.uFlags & NIF_TIP) != 0) {
        size_t length = strnlen(data.szTip, sizeof data.szTip - 1); // never past the 63 characters
        tray.icon->setToolTip(QString::fromLocal8Bit(data.szTip, static_cast<qsizetype>(length)));
    }
}

} // namespace

namespace platform::qt {

bool attach() {
    if (!onGuiThread()) {
        return false;
    }
    static QPointer<QSocketNotifier> notifier;
    if (notifier) {
        return true;
    }
    int fd = platform::queueFd();
    if (fd < 0) {
        return false;
    }
    notifier = new QSocketNotifier(fd, QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        int exitCode = 0;
        if (!platform::processQueue(&exitCode)) {
            QCoreApplication::exit(exitCode);
        }
    });
    platform::setCursorPosProvider([](POINT* point) {
        QPoint position = QCursor::pos();
        point->x = position.x();
        point->y = position.y();
    });
    // Messages may have arrived before the notifier existed.
    QMetaObject::invokeMethod(
        qApp,
        [] {
            int exitCode = 0;
            if (!platform::processQueue(&exitCode)) {
                QCoreApplication::exit(exitCode);
            }
        },
        Qt::QueuedConnection);
    return true;
}

bool bindWindow(HWND hwnd, QWidget* widget) {
    if (widget == nullptr || !onGuiThread()) {
        return false;
    }
    auto it = hosts.find(hwnd);
    if (it != hosts.end()) {
        delete it->second;
    }
    auto* host = new WidgetHost(hwnd, widget);
    if (!platform::setWindowHost(hwnd, host)) {
        delete host;
        return false;
    }
    hosts[hwnd] = host;
    platform::noteWindowVisible(hwnd, widget->isVisible());
    return true;
}

HWND createWindow(QWidget* widget, const char* className, WNDPROC proc, void* userData) {
    if (widget == nullptr) {
        return nullptr;
    }
    HWND hwnd = platform::createWindow(className, widget->windowTitle().toLocal8Bit().constData(), nullptr, 0,
                                       proc, userData, widget->isVisible());
    if (hwnd != nullptr && !bindWindow(hwnd, widget)) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    return hwnd;
}

HICON iconHandle(const QIcon* icon) {
    return reinterpret_cast<HICON>(const_cast<QIcon*>(icon));
}

void overrideTrayAvailable(int available) {
    trayOverride = available;
}

} // namespace platform::qt

BOOL Shell_NotifyIconA(DWORD message, PNOTIFYICONDATAA data) {
    if (data == nullptr || !onGuiThread()) {
        return FALSE;
    }
    auto key = std::make_pair(data->hWnd, data->uID);
    auto it = trayIcons.find(key);
    switch (message) {
    case NIM_ADD: {
        if (it != trayIcons.end() || !trayAvailable()) {
            return FALSE;
        }
        TrayIcon tray;
        tray.icon = new QSystemTrayIcon(qApp);
        tray.icon->setObjectName(QStringLiteral("TrayIcon"));
        HWND hwnd = data->hWnd;
        UINT id = data->uID;
        QObject::connect(tray.icon, &QSystemTrayIcon::activated, tray.icon,
                         [hwnd, id](QSystemTrayIcon::ActivationReason reason) {
                             UINT mouse = 0;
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
                             auto found = trayIcons.find({hwnd, id});
                             if (found != trayIcons.end() && found->second.callbackMessage != 0) {
                                 PostMessageA(hwnd, found->second.callbackMessage, id,
                                              static_cast<LPARAM>(mouse));
                             }
                         });
        applyTray(tray, *data);
        tray.icon->show();
        trayIcons.emplace(key, tray);
        return TRUE;
    }
    case NIM_MODIFY:
        if (it == trayIcons.end()) {
            return FALSE;
        }
        applyTray(it->second, *data);
        return TRUE;
    case NIM_DELETE:
        if (it == trayIcons.end()) {
            return FALSE;
        }
        it->second.icon->hide();
        it->second.icon->deleteLater();
        trayIcons.erase(it);
        return TRUE;
    default:
        return FALSE;
    }
}
