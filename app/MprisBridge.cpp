/*
 * Translates between the session's playback state and the MPRIS service. Look gathers one complete
 * snapshot from the sequencer and PositionUs gives the time within the track, while the commands
 * go on to the session, with microseconds turned into milliseconds on the way. Raise and Quit
 * belong to the window, so they go to the main form inside RunGuarded. Once the session has
 * settled, the service is told to refresh, provided Announce has set one.
 */
#include "app/MprisBridge.h"

#include "app/ErrorBox.h"
#include "app/MainForm.h"
#include "mp3info/TextEncoding.h"
#include "mpris/MprisService.h"

Snapshot TMprisBridge::Look() const {
    const PlaybackSequencer& seq = session_.Playback();
    const PlayState& play = seq.Play();
    Snapshot s;
    // Playing is tested first: Paused counts only while it is set, so a paused track has both.
    s.PlaybackStatus = !play.Playing ? Status::Stopped : seq.Paused() ? Status::Paused : Status::Playing;
    TrackFacts track;
    TrackExtras extras;
    if (play.Playing) {
        const TrackTags& tags = seq.CurrentTags();
        track.Path = seq.CurrentFile();
        // CurrentTrack counts only when the playlist is what plays; a file played by itself gets
        // -1, whatever CurrentTrack holds.
        track.Index = play.PlayingPlaylist ? play.CurrentTrack : -1;
        track.Tagged = seq.CurrentTagResult() == tiTagFound;
        track.Title = seq.CurrentTitle();
        track.Artist = tags[TagField::Artist];
        track.Album = tags[TagField::Album];
        track.Genre = tags[TagField::Genre];
        track.Comment = tags[TagField::Comment];
        track.Seconds = seq.TrackSeconds();
        extras.AlbumArtist = tags[TagField::AlbumArtist];
        extras.Track = tags[TagField::Track];
        extras.Disc = tags[TagField::Disc];
        if (tags.Picture.Present)
            extras.CoverFile = covers_.For(track.Path);
    }
    // When stopped, track and extras are still as constructed, so nothing of the last track
    // reaches the snapshot.
    DescribeTrack(s, track, extras);
    s.VolumeBar = session_.VolumeStep();
    s.Loop = seq.RepeatPlay();
    s.CanGoNext = s.CanGoPrevious = seq.Enabled().Skip;
    s.CanSeek = seq.CanSeek();
    s.Seeks = seq.Seeks();
    return s;
}

int64_t TMprisBridge::PositionUs() const {
    // 1500 ms elapsed is reported as 1500000; when stopped the answer is 0 and ElapsedMs is not
    // asked.
    return session_.Playback().Play().Playing ? session_.Playback().ElapsedMs() * 1000 : 0;
}

void TMprisBridge::Raise() {
    RunGuarded([this] { form_.mnuShowMainFormClick(); });
}

void TMprisBridge::Quit() {
    // As File > Exit: the unsaved-changes question may keep the program open.
    RunGuarded([this] { form_.ExitClick(); });
}

// The media controls' commands in MPRIS terms, on the session's commands of those names; Next and
// Previous only while the session has them enabled.

void TMprisBridge::Play() {
    session_.PlayOrResume();
}

void TMprisBridge::Pause() {
    session_.PauseIfPlaying();
}

void TMprisBridge::PlayPause() {
    session_.PlayPause();
}

void TMprisBridge::Stop() {
    session_.StopIfPlaying();
}

void TMprisBridge::Next() {
    if (session_.Enabled().Skip)
        session_.Next();
}

void TMprisBridge::Previous() {
    if (session_.Enabled().Skip)
        session_.Previous();
}

void TMprisBridge::SetVolumeBar(int bar) {
    session_.SetVolume(bar);
}

void TMprisBridge::SetLoop(bool loop) {
    session_.SetRepeat(loop);
}

void TMprisBridge::SeekTo(int64_t positionUs) {
    session_.SeekTo(positionUs / 1000);
}

void TMprisBridge::SeekBy(int64_t offsetUs) {
    // The division rounds toward zero in both directions: -1500 becomes -1 ms, and an offset below
    // 1000 either way becomes 0.
    session_.SeekBy(offsetUs / 1000);
}

void TMprisBridge::OpenFile(const std::string& path) {
    session_.OpenAndPlay(path);
}

void TMprisBridge::Settled() {
    if (service_ != nullptr)
        service_->Refresh();
}
