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
    const PlaybackSequencer& seq = Form.Sequencer;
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
    s.VolumeBar = Form.VolumeTrackBar1->value();
    s.Loop = seq.RepeatPlay();
    s.CanGoNext = Form.mnuplayFF->isEnabled();
    s.CanGoPrevious = Form.mnuplayRW->isEnabled();
    return s;
}

int64_t TMprisBridge::PositionUs() const {
    return Form.Sequencer.Play().Playing ? Form.Sequencer.ElapsedMs() * 1000 : 0;
}

void TMprisBridge::Raise() {
    RunGuarded([this] { Form.mnuShowMainFormClick(); });
}

void TMprisBridge::Quit() {
    // As File > Exit: the unsaved-changes question may keep the program open.
    RunGuarded([this] { Form.ExitClick(); });
}

void TMprisBridge::Play() {
    const PlayState& play = Form.Sequencer.Play();
    if (play.Playing && Form.Sequencer.Paused())
        RunGuarded([this] { Form.PauseClick(); }); // resumes
    else if (!play.Playing)
        RunGuarded([this] { Form.TrayPlay(); });
}

void TMprisBridge::Pause() {
    if (Form.Sequencer.Play().Playing && !Form.Sequencer.Paused())
        RunGuarded([this] { Form.PauseClick(); });
}

void TMprisBridge::PlayPause() {
    if (Form.Sequencer.Play().Playing)
        RunGuarded([this] { Form.PauseClick(); });
    else
        RunGuarded([this] { Form.TrayPlay(); });
}

void TMprisBridge::Stop() {
    if (Form.Sequencer.Play().Playing)
        RunGuarded([this] { Form.StopClick(); });
}

void TMprisBridge::Next() {
    if (Form.mnuplayFF->isEnabled())
        RunGuarded([this] { Form.FFClick(); });
}

void TMprisBridge::Previous() {
    if (Form.mnuplayRW->isEnabled())
        RunGuarded([this] { Form.RWClick(); });
}

void TMprisBridge::SetVolumeBar(int bar) {
    Form.VolumeTrackBar1->setValue(bar); // the bar's own handler sets the volume
}

void TMprisBridge::SetLoop(bool loop) {
    if (Form.Sequencer.RepeatPlay() != loop)
        RunGuarded([this] { Form.btnRepeatClick(); });
}

void TMprisBridge::OpenFile(const std::string& path) {
    Form.WhenNotLoading([this, path] { Form.OpenAndPlay(path); });
}
