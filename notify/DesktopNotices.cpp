/*
 * Sends track notices as asynchronous D-Bus calls and learns from the replies. The constructor
 * asks the service for its capabilities; until that reply comes, Show keeps the newest notice in
 * waiting_, and the reply's handler sends it. Each successful Notify reply leaves its id in
 * lastId_, which the next Notify passes back so that the service replaces the old notice.
 */
#include "notify/DesktopNotices.h"

#include "mp3info/TextEncoding.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <utility>

namespace {

constexpr const char* Service = "org.freedesktop.Notifications";
constexpr const char* Path = "/org/freedesktop/Notifications";
constexpr const char* Interface = "org.freedesktop.Notifications";

QString Shown(const std::string& text) {
    return QString::fromStdString(ShownText(text));
}

} // namespace

DesktopNotices::DesktopNotices(QObject* parent) : QObject(parent) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Whether the body is markup decides how its text is given; asked once, answered whenever.
    auto* watcher = new QDBusPendingCallWatcher(
        bus.asyncCall(QDBusMessage::createMethodCall(Service, Path, Interface, "GetCapabilities")), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<QStringList> reply = *call;
        // A failed call also stores a value, false, so the waiting notice still goes out, with its
        // body unescaped.
        markup_ = reply.isValid() && reply.value().contains("body-markup");
        call->deleteLater();
        if (waiting_)
            Send(*std::exchange(waiting_, std::nullopt));
    });
}

void DesktopNotices::Show(const TrackNotice& notice) {
    // Tests whether the answer is known, not what it says: a stored false sends at once too.
    if (markup_)
        Send(notice);
    else
        waiting_ = notice; // only the last one asked for is shown
}

void DesktopNotices::Send(const TrackNotice& notice) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QVariantMap hints;
    hints["desktop-entry"] = QStringLiteral("tunaria");
    if (!notice.Image.empty())
        hints["image-path"] = QUrl::fromLocalFile(QString::fromStdString(notice.Image)).toString();
    const QString body = Shown(notice.Body);
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, "Notify");
    // The argument types form the D-Bus signature, hence the explicit uint and int. Id 0 asks for
    // a new notice, and -1 leaves the display time to the service. Reading *markup_ needs the
    // capabilities answer, which both callers of Send ensure.
    call << QStringLiteral("Tunaria") << uint(lastId_) << QStringLiteral("tunaria") << Shown(notice.Summary)
         << (*markup_ ? body.toHtmlEscaped() : body) << QStringList() << hints << int(-1);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* answer) {
        const QDBusPendingReply<uint> reply = *answer;
        // After a failed call the earlier id stays, so the next notice still names the last one
        // known.
        if (reply.isValid())
            lastId_ = reply.value();
        answer->deleteLater();
    });
}
