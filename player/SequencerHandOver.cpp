// The hand-over of the next file: a player that takes it ahead of time always holds what the playlist
// has next, withdrawn before rows go or come and handed over again after any change.
#include "player/PlaybackSequencer.h"

std::optional<int> PlaybackSequencer::NextRow() const {
    if (!state_.Playing || !state_.PlayingPlaylist || !player_.CanHandOver())
        return std::nullopt;
    const int rows = playlist_.RowCount(), current = state_.CurrentTrack;
    if (current < 0 || current >= rows)
        return std::nullopt;
    if (current + 1 < rows)
        return current + 1;
    if (!repeatPlay_)
        return std::nullopt;
    return 0;
}

namespace {
uint32_t NewToken(uint32_t& last) {
    if (++last == 0)
        ++last;
    return last;
}
} // namespace

void PlaybackSequencer::OfferNext() {
    if (nextRefused_)
        return; // the player went on or is ending: its report comes first
    const std::optional<int> row = NextRow();
    if (!row) {
        WithdrawNext();
        return;
    }
    const std::string& path = playlist_.Path(*row);
    if (held_ && held_->Path == path) {
        held_->Row = *row;
        return;
    }
    const uint32_t token = NewToken(lastToken_);
    if (player_.HandOver(token, currentToken_, path))
        held_ = HeldNext{token, *row, path};
    else
        nextRefused_ = true; // what it held stays known: it may have gone on to it
}

void PlaybackSequencer::WithdrawNext() {
    if (!held_ || nextRefused_)
        return;
    if (player_.HandOver(NewToken(lastToken_), currentToken_, {}))
        held_.reset();
    else
        nextRefused_ = true;
}

void PlaybackSequencer::RowsAboutToBeInserted(int, int) {
    WithdrawNext();
}

void PlaybackSequencer::RowsAboutToBeRemoved(int, int) {
    WithdrawNext();
}

void PlaybackSequencer::ModelAboutToBeReset() {
    WithdrawNext();
}

void PlaybackSequencer::RowsInserted(int, int) {
    OfferNext();
}

void PlaybackSequencer::RowsRemoved(int, int) {
    OfferNext();
}

void PlaybackSequencer::RowsChanged(int, int) {
    OfferNext();
}

void PlaybackSequencer::ModelReset() {
    OfferNext();
}
