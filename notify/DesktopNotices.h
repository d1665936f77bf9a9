// Notices through the desktop's notification service (org.freedesktop.Notifications on the session
// bus). Each replaces the last one shown, so a run of tracks leaves one notice. Without a bus or a
// service nothing is shown and nothing is said: the calls never wait for an answer.
#pragma once

#include "notify/NoticeSender.h"

#include <QObject>

#include <cstdint>
#include <optional>

class DesktopNotices final : public QObject, public NoticeSender {
    Q_OBJECT
public:
    explicit DesktopNotices(QObject* parent = nullptr);

    void Show(const TrackNotice& notice) override;
    // The service's id of the last notice shown; 0 before the service answered.
    uint32_t LastId() const { return lastId_; }

private:
    void Send(const TrackNotice& notice);

    uint32_t lastId_ = 0;
    // Whether the service reads the body as markup (so its text is escaped); unknown until it answers,
    // and the notice asked for meanwhile waits for that answer.
    std::optional<bool> markup_;
    std::optional<TrackNotice> waiting_;
};
