/*
 * Turns the start of a track into at most one desktop notice. PlaybackChanged just remembers the
 * start; Settled later reads title, artist and cover from the session, when the change is
 * complete.
 */
#include "notify/TrackNotifier.h"

#include <utility>

TrackNotifier::TrackNotifier(Session& session, NoticeSender& sender, CoverFile coverFile)
    : session_(session), sender_(sender), coverFile_(std::move(coverFile)) {}

void TrackNotifier::PlaybackChanged(const PlaybackDisplay& changes) {
    started_ = started_ || changes.TrackStarted;
}

// Read each time, so the option applies from the next track on.
bool TrackNotifier::Wanted() {
    SettingsStorePort* settings = session_.SettingsIfOpen();
    return settings != nullptr && Read(*settings, TrackNoticesSetting);
}

void TrackNotifier::Settled() {
    // Cleared before the checks below, so a start that is not announced now is not announced late.
    if (!std::exchange(started_, false))
        return;
    const PlaybackSequencer& playback = session_.Playback();
    if (!playback.Play().Playing || !Wanted())
        return;
    TrackNotice notice;
    notice.Summary = playback.CurrentTitle();
    notice.Body = playback.CurrentTags()[TagField::Artist];
    if (playback.CurrentTags().Picture.Present && coverFile_)
        notice.Image = coverFile_(playback.CurrentFile());
    sender_.Show(notice);
}
