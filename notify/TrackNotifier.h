// Tells the desktop when a track starts, while the user has asked for it: the session's new track as a
// notice (title, artist, cover), one per start, sent once the command or report that started it has
// settled. A pause, a resume or a seek starts no track.
#pragma once

#include "notify/NoticeSender.h"
#include "session/Session.h"

#include <functional>
#include <string>

class TrackNotifier final : public SessionObserver {
public:
    // `coverFile` gives the file of a track's cover (empty for none).
    using CoverFile = std::function<std::string(const std::string& track)>;
    TrackNotifier(Session& session, NoticeSender& sender, CoverFile coverFile);

    void PlaybackChanged(const PlaybackDisplay& changes) override;
    void Settled() override;

private:
    bool Wanted();

    Session& session_;
    NoticeSender& sender_;
    CoverFile coverFile_;
    bool started_ = false;
};
