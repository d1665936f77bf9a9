// What the media-control service asks of the program: one look at the player, and the commands.
#pragma once

#include "mpris/MprisState.h"

#include <cstdint>
#include <string>

class MprisHost {
public:
    virtual ~MprisHost() = default;
    virtual Snapshot Look() const = 0;
    virtual int64_t PositionUs() const = 0;

    virtual void Raise() = 0;
    virtual void Quit() = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void PlayPause() = 0;
    virtual void Stop() = 0;
    virtual void Next() = 0;
    virtual void Previous() = 0;
    virtual void SetVolumeBar(int bar) = 0;
    virtual void SetLoop(bool loop) = 0;
    // Seeking, while Snapshot::CanSeek: to a place in the track, or by an offset from where it is.
    virtual void SeekTo(int64_t positionUs) = 0;
    virtual void SeekBy(int64_t offsetUs) = 0;
    // A local file: an MP3 plays as a single file, an M3U opens (after the unsaved-changes question)
    // and plays.
    virtual void OpenFile(const std::string& path) = 0;
};
