// The session as the media-control service sees it: its play state in MPRIS terms, the service's
// commands carried out as the session's own, and each settled change announced at once (nothing polls).
#pragma once

#include "mpris/CoverFile.h"
#include "mpris/MprisHost.h"
#include "session/Session.h"

class MprisService;
class TMainForm;

class TMprisBridge : public MprisHost, public SessionObserver {
public:
    // The facts and commands are `session`'s; Raise and Quit are `form`'s, the window's own.
    TMprisBridge(Session& session, TMainForm& form) : session_(session), form_(form) {}
    // The service that announces the changes; nullptr: none.
    void Announce(MprisService* service) { service_ = service; }

    // MprisHost.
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

    // SessionObserver: a command or a report ended, so the service looks and says what changed.
    void Settled() override;

private:
    Session& session_;
    TMainForm& form_;
    MprisService* service_ = nullptr;
    mutable CoverFiles covers_;
};
