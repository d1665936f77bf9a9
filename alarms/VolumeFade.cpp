#include "alarms/VolumeFade.h"

#include <algorithm>

VolumeFade::VolumeFade(const Clock& clock, FadePort& port) : clock_(clock), port_(port) {}

void VolumeFade::FadeIn(int seconds) {
    kind_ = FadeKind::In;
    startMs_ = clock_.MonotonicMs();
    durationMs_ = int64_t(std::max(seconds, 0)) * 1000;
    applied_ = -1;
    Tick();
}

void VolumeFade::FadeOut(int seconds) {
    kind_ = FadeKind::Out;
    startMs_ = clock_.MonotonicMs();
    durationMs_ = int64_t(std::max(seconds, 0)) * 1000;
    applied_ = -1;
    Tick();
}

void VolumeFade::Tick() {
    if (kind_ == FadeKind::None)
        return;
    const int64_t elapsed = std::max<int64_t>(clock_.MonotonicMs() - startMs_, 0);
    if (elapsed >= durationMs_) {
        Finish();
        return;
    }
    const int64_t user = std::max(port_.UserVolume(), 0);
    const int64_t risen = user * elapsed / durationMs_;
    Apply(int(kind_ == FadeKind::In ? risen : user - risen));
}

void VolumeFade::Interrupt() {
    if (kind_ == FadeKind::None)
        return;
    kind_ = FadeKind::None;
    port_.ApplyVolume(port_.UserVolume());
}

void VolumeFade::Apply(int volume) {
    if (volume == applied_)
        return;
    applied_ = volume;
    port_.ApplyVolume(volume);
}

// The fade is over before the port is called, so a Stop that ends fades as every Stop does finds none.
void VolumeFade::Finish() {
    const FadeKind kind = kind_;
    kind_ = FadeKind::None;
    if (kind == FadeKind::Out) {
        Apply(0);
        port_.StopPlayback();
        if (kind_ != FadeKind::None)
            return; // the stop started a fade of its own
    }
    Apply(port_.UserVolume());
}
