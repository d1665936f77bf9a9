// The main window as the media-control service sees it: its play state in MPRIS terms, and the
// service's commands carried out as the main window's own commands.
#pragma once

#include "mpris/CoverFile.h"
#include "mpris/MprisHost.h"

class TMainForm;

class TMprisBridge : public MprisHost {
public:
    explicit TMprisBridge(TMainForm& form) : form_(form) {}

    Snapshot Look() const override;
    int64_t PositionUs() const override;
    void Raise() override;
    void Quit() override;
    void Play() override;
    void Pause() override;
    void PlayPause() override;
    void Stop() override;
    void Next() override;
    void Previous() override;
    void SetVolumeBar(int bar) override;
    void SetLoop(bool loop) override;
    void SeekTo(int64_t positionUs) override;
    void SeekBy(int64_t offsetUs) override;
    void OpenFile(const std::string& path) override;

private:
    TMainForm& form_;
    mutable CoverFiles covers_;
};
