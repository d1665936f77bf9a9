#include "app/MprisBridge.h"

#include "app/ErrorBox.h"
#include "app/MainForm.h"
#include "mp3info/TextEncoding.h"

#include <QAction>
#include <QSlider>

#include <cstring>

namespace {

template <size_t N> std::string Field(const char (&field)[N]) {
    return ShownText(FieldText(field));
}

} // namespace

Snapshot TMprisBridge::Look() const {
    const PlaybackSequencer& seq = form_.Sequencer;
    const PlayState& play = seq.Play();
    Snapshot s;
    s.PlaybackStatus = !play.Playing ? Status::Stopped : seq.Paused() ? Status::Paused : Status::Playing;
    TrackFacts track;
    if (play.Playing) {
        const TTrackInfo& info = seq.CurrentTrackInfo();
        track.Path = seq.CurrentFile();
        track.Index = play.PlayingPlaylist ? play.CurrentTrack : -1;
        track.Tagged = seq.CurrentTagResult() == tiTagFound;
        track.Title = Field(info.SongName);
        track.Artist = Field(info.Artist);
        track.Album = Field(info.Album);
        track.Genre = GenreText(info.GenreName);
        track.Comment = Field(info.Comments);
        track.Seconds = seq.TrackSeconds();
    }
    DescribeTrack(s, track);
    s.VolumeBar = form_.VolumeTrackBar1->value();
    s.Loop = seq.RepeatPlay();
    s.CanGoNext = form_.mnuplayFF->isEnabled();
    s.CanGoPrevious = form_.mnuplayRW->isEnabled();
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

void TMprisBridge::Play() {
    const PlayState& play = form_.Sequencer.Play();
    if (play.Playing && form_.Sequencer.Paused())
        RunGuarded([this] { form_.PauseClick(); }); // resumes
    else if (!play.Playing)
        RunGuarded([this] { form_.TrayPlay(); });
}

void TMprisBridge::Pause() {
    if (form_.Sequencer.Play().Playing && !form_.Sequencer.Paused())
        RunGuarded([this] { form_.PauseClick(); });
}

void TMprisBridge::PlayPause() {
    if (form_.Sequencer.Play().Playing)
        RunGuarded([this] { form_.PauseClick(); });
    else
        RunGuarded([this] { form_.TrayPlay(); });
}

void TMprisBridge::Stop() {
    if (form_.Sequencer.Play().Playing)
        RunGuarded([this] { form_.StopClick(); });
}

void TMprisBridge::Next() {
    if (form_.mnuplayFF->isEnabled())
        RunGuarded([this] { form_.FFClick(); });
}

void TMprisBridge::Previous() {
    if (form_.mnuplayRW->isEnabled())
        RunGuarded([this] { form_.RWClick(); });
}

void TMprisBridge::SetVolumeBar(int bar) {
    form_.VolumeTrackBar1->setValue(bar); // the bar's own handler sets the volume
}

void TMprisBridge::SetLoop(bool loop) {
    if (form_.Sequencer.RepeatPlay() != loop)
        RunGuarded([this] { form_.btnRepeatClick(); });
}

void TMprisBridge::OpenFile(const std::string& path) {
    form_.WhenNotLoading([this, path] { form_.OpenAndPlay(path); });
}
