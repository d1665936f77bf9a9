#include "app/MprisBridge.h"

#include "app/ErrorBox.h"
#include "app/MainForm.h"
#include "mp3info/TextEncoding.h"

Snapshot TMprisBridge::Look() const {
    const PlaybackSequencer& seq = form_.Sequencer;
    const PlayState& play = seq.Play();
    Snapshot s;
    s.PlaybackStatus = !play.Playing ? Status::Stopped : seq.Paused() ? Status::Paused : Status::Playing;
    TrackFacts track;
    TrackExtras extras;
    if (play.Playing) {
        const TrackTags& tags = seq.CurrentTags();
        track.Path = seq.CurrentFile();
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
    DescribeTrack(s, track, extras);
    s.VolumeBar = form_.Commands.VolumeBar();
    s.Loop = seq.RepeatPlay();
    s.CanGoNext = s.CanGoPrevious = seq.Enabled().Skip;
    s.CanSeek = seq.CanSeek();
    s.Seeks = seq.Seeks();
    return s;
}

int64_t TMprisBridge::PositionUs() const {
    return form_.Sequencer.Play().Playing ? form_.Sequencer.ElapsedMs() * 1000 : 0;
}

void TMprisBridge::Raise() {
    RunGuarded([this] { form_.mnuShowMainFormClick(); });
}

void TMprisBridge::Quit() {
    // As File > Exit: the unsaved-changes question may keep the program open.
    RunGuarded([this] { form_.ExitClick(); });
}

// The media controls' commands in MPRIS terms, on the same commands the menus use.

void TMprisBridge::Play() {
    const PlaybackSequencer& seq = form_.Sequencer;
    if (seq.Play().Playing && seq.Paused())
        form_.Commands.Pause(); // resumes
    else if (!seq.Play().Playing)
        form_.Commands.Play();
}

void TMprisBridge::Pause() {
    if (form_.Sequencer.Play().Playing && !form_.Sequencer.Paused())
        form_.Commands.Pause();
}

void TMprisBridge::PlayPause() {
    if (form_.Sequencer.Play().Playing)
        form_.Commands.Pause();
    else
        form_.Commands.Play();
}

void TMprisBridge::Stop() {
    if (form_.Sequencer.Play().Playing)
        form_.Commands.Stop();
}

void TMprisBridge::Next() {
    if (form_.Sequencer.Enabled().Skip)
        form_.Commands.Next();
}

void TMprisBridge::Previous() {
    if (form_.Sequencer.Enabled().Skip)
        form_.Commands.Previous();
}

void TMprisBridge::SetVolumeBar(int bar) {
    form_.Commands.SetVolume(bar);
}

void TMprisBridge::SetLoop(bool loop) {
    form_.Commands.SetRepeat(loop);
}

void TMprisBridge::SeekTo(int64_t positionUs) {
    form_.Commands.SeekTo(positionUs / 1000);
}

void TMprisBridge::SeekBy(int64_t offsetUs) {
    form_.Commands.SeekBy(offsetUs / 1000);
}

void TMprisBridge::OpenFile(const std::string& path) {
    form_.WhenNotLoading([this, path] { form_.PlaylistCommands.OpenAndPlay(path); });
}
