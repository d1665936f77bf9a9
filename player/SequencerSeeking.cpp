// Seeking within the playing or paused track: the player moves, and the clock goes on from there.
#include "player/PlaybackSequencer.h"

#include <algorithm>

bool PlaybackSequencer::CanSeek() const {
    return state_.Playing && player_.CanSeek();
}

void PlaybackSequencer::SeekTo(int64_t ms) {
    Run([this, ms] {
        if (!CanSeek())
            return;
        const int64_t target = std::max<int64_t>(0, ms);
        if (!player_.Seek(target))
            return;
        ++seeks_;
        // The clock goes on from the new place; a paused one stays where it is until the resume.
        playedMs_ = target;
        if (playStartMs_)
            playStartMs_ = paused_ ? pauseMomentMs_ : clock_.MonotonicMs();
        ShowElapsed();
    });
}

void PlaybackSequencer::SeekBy(int64_t ms) {
    SeekTo(ElapsedMs() + ms);
}

void PlaybackSequencer::SeekToShare(double share) {
    if (trackSeconds_ > 0)
        SeekTo(int64_t(std::clamp(share, 0.0, 1.0) * double(trackSeconds_) * 1000.0));
}
