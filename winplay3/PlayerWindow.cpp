/*
 * Puts a Qt widget and a platform layer window in front of one playback engine. Clicks, control
 * messages and commands from outside meet in WindowMessage, which drives the engine; hand-overs,
 * seeks and gain arrive there as messages of their own. Events come back the other way: the
 * engine's listener queues them to the UI thread, Report posts them to the layer window, and
 * WindowMessage updates the status or passes them to the window that handed over the file. Volume
 * and gain are kept here too, because the engine may be made later, at the first load. Closing
 * depends on two counters of end reports.
 */
#include "winplay3/PlayerWindow.h"

#include "platform/QtGlue.h"
#include "platform/Sound.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>

namespace {

struct ControlDef {
    const char* Text;
    const char* ObjectName;
};
// In the order of WinPlayItemIds.
constexpr ControlDef Controls[] = {
    {"Play", "btnPlay"}, {"Stop", "btnStop"}, {"Pause", "btnPause"}, {"Hide", "btnHide"}, {"Exit", "btnExit"},
};
// The code below walks both arrays with one index, so their lengths and order have to agree.
static_assert(std::size(Controls) == std::size(WinPlayItemIds));
static_assert(WinPlayItemIds[0] == WINPLAY_CMD_PLAY && WinPlayItemIds[1] == WINPLAY_CMD_STOP &&
              WinPlayItemIds[2] == WINPLAY_CMD_PAUSE);
// Gains are clamped to one constant or the other in different places, which is right only while
// the two are equal.
static_assert(EngineFullGain == WinPlayFullGain);

} // namespace

// On a failed creation hwnd_ is left null, so Created() tells the caller whether the player can be
// used. The engine is made before the volume is read at the end, so that the first ApplyVolume
// already reaches it.
TPlayerWindow::TPlayerWindow(std::string file, EngineSettings settings, int showState)
    : file_(std::move(file)), settings_(settings), gain_(std::min(settings.Gain, EngineFullGain)),
      endOnClose_(settings.EndOnClose) {
    setWindowTitle(WinPlayTitle);
    setObjectName("WinPlay3");

    fileLabel_ = new QLabel(this);
    fileLabel_->setObjectName("lblFile");
    ShowFile(file_);
    statusLabel_ = new QLabel(this);
    statusLabel_->setObjectName("lblStatus");

    auto* buttons = new QHBoxLayout;
    for (size_t i = 0; i < std::size(Controls); ++i) {
        auto* b = new QPushButton(Controls[i].Text, this);
        b->setObjectName(Controls[i].ObjectName);
        // The click looks up hwnd_ and Control(id) when it happens; neither exists yet while the
        // buttons are being connected.
        const int id = WinPlayItemIds[i];
        // A click is a WM_COMMAND to the window, as a command from outside is.
        connect(b, &QPushButton::clicked, this,
                [this, id] { SendMessageA(hwnd_, WM_COMMAND, WPARAM(id), LPARAM(Control(id))); });
        buttons->addWidget(b);
        buttons_[i] = b;
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fileLabel_);
    layout->addWidget(statusLabel_);
    layout->addLayout(buttons);
    setFixedSize(sizeHint());
    ShowStatus("Stopped");

    if (!file_.empty())
        MakeEngine(file_);

    // Volume changes reach processes with a window: listen, create the window, then read the volume, so
    // a change made in between is not missed.
    platform::SetVolumeListener(&TPlayerWindow::VolumeChanged, this);
    hwnd_ = platform::qt::CreateWidgetWindow(this, WinPlayClass, &TPlayerWindow::WindowProc, this);
    if (hwnd_ == nullptr)
        return;
    if (showState == SW_SHOWDEFAULT)
        showState = SW_SHOWNORMAL;
    if (showState != SW_HIDE)
        ShowWindow(hwnd_, showState);
    // The abilities before the five controls: whoever finds the player ready finds them too.
    const int abilityIds[] = {WinPlayNextItemId, WinPlaySeekItemId, WinPlayGainItemId, WinPlayLoadItemId};
    static_assert(std::size(abilityIds) == std::tuple_size_v<decltype(abilities_)>);
    for (size_t i = 0; i < abilities_.size(); ++i) {
        // The slot stays null and no item with this id exists, which is how the missing ability
        // shows from outside.
        if (abilityIds[i] == WinPlayLoadItemId && !settings_.OffersLoad)
            continue;
        abilities_[i] = platform::CreateLayerWindow("Static", "", hwnd_, abilityIds[i], nullptr, nullptr);
        if (abilities_[i] == nullptr) {
            DestroyWindow(hwnd_);
            hwnd_ = nullptr;
            return;
        }
    }
    for (size_t i = 0; i < std::size(Controls); ++i) {
        controls_[i] =
            platform::CreateLayerWindow(ControlClassName, Controls[i].Text, hwnd_, WinPlayItemIds[i],
                                        &TPlayerWindow::ControlProc, this, true);
        if (controls_[i] == nullptr) {
            DestroyWindow(hwnd_);
            hwnd_ = nullptr;
            return;
        }
    }
    // If the volume cannot be read, volume_ keeps its initial full value.
    DWORD volume = 0xFFFFFFFF;
    if (waveOutGetVolume(nullptr, &volume) == MMSYSERR_NOERROR)
        ApplyVolume(volume);
}

TPlayerWindow::~TPlayerWindow() {
    // The listener holds a bare pointer to this window, so it is withdrawn before anything it
    // would use is torn down.
    platform::SetVolumeListener(nullptr, nullptr);
    engine_.reset(); // joins the decoding thread before the window goes
    if (hwnd_ != nullptr)
        DestroyWindow(hwnd_);
}

// Copies the start settings but puts in the current gain, so a gain set while there was no engine
// holds from the first sound.
void TPlayerWindow::MakeEngine(const std::string& file) {
    EngineSettings settings = settings_;
    settings.Gain = gain_;
    engine_ = std::make_unique<PlaybackEngine>(file, settings, [this](PlayerEvent e, uint32_t token) {
        // Counted at once on the calling thread, not in the queued call: Close reads the count
        // right after Stop returns and must find that end in it.
        if (e == PlayerEvent::Ended)
            ++endsReported_;
        // Any thread: the posts themselves are made on the UI thread, in the engine's order.
        QMetaObject::invokeMethod(
            this, [this, e, token] { Report(e, token); }, Qt::QueuedConnection);
    });
    // A new engine begins at this full value itself, so only a different volume needs passing on.
    if (volume_ != 0xFFFFFFFF)
        engine_->SetVolume(volume_);
}

// Null for an id that is not one of the controls, and for a control not created yet.
HWND TPlayerWindow::Control(int id) const {
    for (size_t i = 0; i < std::size(WinPlayItemIds); ++i)
        if (WinPlayItemIds[i] == id)
            return controls_[i];
    return nullptr;
}

void TPlayerWindow::Start() {
    if (engine_)
        engine_->Play();
}

EngineState TPlayerWindow::State() const {
    return engine_ ? engine_->State() : EngineState::Stopped;
}

uint32_t TPlayerWindow::Gain() const {
    return engine_ ? engine_->Gain() : gain_;
}

LRESULT CALLBACK TPlayerWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = static_cast<TPlayerWindow*>(platform::WindowUserData(hwnd));
    return self != nullptr ? self->WindowMessage(message, wParam, lParam) : 0;
}

// The controls act as buttons: a WM_COMMAND or BM_CLICK sent to one is its click.
LRESULT CALLBACK TPlayerWindow::ControlProc(HWND hwnd, UINT message, WPARAM, LPARAM) {
    auto* self = static_cast<TPlayerWindow*>(platform::WindowUserData(hwnd));
    if (self == nullptr || (message != WM_COMMAND && message != BM_CLICK))
        return 0;
    // The control's handle gives its index and so its id; the command then takes the same path as
    // a button click.
    for (size_t i = 0; i < std::size(WinPlayItemIds); ++i)
        if (self->controls_[i] == hwnd)
            return SendMessageA(self->hwnd_, WM_COMMAND, WPARAM(WinPlayItemIds[i]), LPARAM(hwnd));
    return 0;
}

void TPlayerWindow::VolumeChanged(DWORD volume, void* context) {
    // The layer's background thread: hand the value to the UI thread.
    auto* self = static_cast<TPlayerWindow*>(context);
    QMetaObject::invokeMethod(
        self, [self, volume] { self->ApplyVolume(volume); }, Qt::QueuedConnection);
}

LRESULT TPlayerWindow::WindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        Command(int(wParam & 0xFFFF));
        return 0;
    case WM_COPYDATA: {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        // Null data falls through to TakeNext, which checks for it; TakeLoad relies on never
        // getting it.
        if (data != nullptr && data->dwData == WINPLAY_COPY_LOAD)
            return TakeLoad(reinterpret_cast<HWND>(wParam), data);
        return TakeNext(reinterpret_cast<HWND>(wParam), data);
    }
    case WM_PLAYERREPORT: {
        // Looked up for each report when no window was given, as tunhook looks up its receiver.
        const HWND to = IsWindow(reportTo_) ? reportTo_ : FindWindowA(MainFormClass, nullptr);
        if (to != nullptr)
            PostMessageA(to, lParam == 0 ? WM_PLAYADVANCED : WM_PLAYNEXTFAILED, wParam, 0);
        return 0;
    }
    case WINPLAY_MSG_SEEK:
        // Clamped while still unsigned: a wParam with all 64 bits set would otherwise become -1,
        // but so becomes a position past the end, which the engine takes as the file's end.
        return !closing_ && engine_ && engine_->Seek(int64_t(std::min<WPARAM>(wParam, INT64_MAX))) ? 1 : 0;
    case WINPLAY_MSG_POSITION:
        return engine_ ? LRESULT(engine_->Position()) : -1;
    case WINPLAY_MSG_SETGAIN:
        // Clamped before narrowing: with a 64-bit wParam, 0x100000000 would be cut to 0, silence,
        // instead of giving full gain.
        SetGain(uint32_t(std::min<WPARAM>(wParam, WinPlayFullGain)));
        return 1;
    case WINPLAY_MSG_GAIN:
        return LRESULT(Gain());
    case WM_CLOSE:
        Close();
        return 0;
    case WINPLAY_MSG_PLAYING:
        // A Playing report may still be in the queue when a pause takes effect, so the state is
        // asked again here.
        ShowStatus(State() == EngineState::Paused ? "Paused" : "Playing");
        return 0;
    case WINPLAY_MSG_ENDED:
        ShowStatus("Stopped");
        // The hooks have seen it by now: a close waiting for it may finish.
        if (++endsTaken_ >= closeAfterEnds_ && closing_)
            FinishClose();
        return 0;
    default:
        return 0;
    }
}

void TPlayerWindow::Command(int id) {
    if (closing_)
        return; // a playback started now would never report its end
    switch (id) {
    case WINPLAY_CMD_PLAY:
        if (engine_)
            engine_->Play();
        break;
    case WINPLAY_CMD_STOP:
        if (engine_)
            engine_->Stop();
        break;
    case WINPLAY_CMD_PAUSE:
        if (engine_) {
            engine_->TogglePause();
            // A pause makes no event, so its status is set here; a resume reports Playing and is
            // shown through that.
            if (engine_->State() == EngineState::Paused)
                ShowStatus("Paused");
        }
        break;
    case CmdHide:
        ShowWindow(hwnd_, SW_HIDE);
        break;
    case CmdExit:
        PostMessageA(hwnd_, WM_CLOSE, 0, 0);
        break;
    default:
        break;
    }
}

// Returns 0 for whatever is refused. The data holds two 32-bit tokens and then the path; exactly
// WinPlayNextPathOffset bytes means no path, which leaves next empty and withdraws the file held.
LRESULT TPlayerWindow::TakeNext(HWND from, const COPYDATASTRUCT* data) {
    if (closing_ || !engine_ || data == nullptr || data->dwData != WINPLAY_COPY_NEXT ||
        data->cbData < WinPlayNextPathOffset || (data->cbData > 0 && data->lpData == nullptr))
        return 0;
    const auto* bytes = static_cast<const char*>(data->lpData);
    uint32_t token = 0, after = 0;
    // Copied out bytewise, as nothing guarantees the sender's data is aligned for a uint32_t.
    std::memcpy(&token, bytes + WinPlayNextTokenOffset, sizeof token);
    std::memcpy(&after, bytes + WinPlayNextAfterOffset, sizeof after);
    std::optional<NextFile> next;
    if (data->cbData > WinPlayNextPathOffset) {
        std::string path(bytes + WinPlayNextPathOffset, data->cbData - WinPlayNextPathOffset);
        // The path's length comes from cbData, so a terminating zero counted in it is refused as
        // well.
        if (path.find('\0') != std::string::npos)
            return 0;
        next = NextFile{std::move(path), token};
    }
    if (!engine_->SetNext(after, std::move(next)))
        return 0;
    // Changed only once the engine has accepted, so a refused hand-over does not redirect the
    // reports.
    reportTo_ = from;
    return WinPlayNextTaken;
}

LRESULT TPlayerWindow::TakeLoad(HWND from, const COPYDATASTRUCT* data) {
    if (closing_ || !settings_.OffersLoad || data->cbData <= WinPlayLoadPathOffset || data->lpData == nullptr)
        return 0;
    const auto* bytes = static_cast<const char*>(data->lpData);
    uint32_t token = 0, gain = 0;
    std::memcpy(&token, bytes + WinPlayLoadTokenOffset, sizeof token);
    std::memcpy(&gain, bytes + WinPlayLoadGainOffset, sizeof gain);
    std::string path(bytes + WinPlayLoadPathOffset, data->cbData - WinPlayLoadPathOffset);
    if (token == 0 || path.find('\0') != std::string::npos)
        return 0;
    // Set before the load, so the new file's first sound already has its gain.
    SetGain(std::min<uint32_t>(gain, WinPlayFullGain));
    // A player started without a file gets its engine here. Load still follows, because the
    // engine's own file has token 0 and its reports would not carry this one.
    if (!engine_)
        MakeEngine(path);
    if (!engine_->Load(token, path))
        return 0;
    reportTo_ = from;
    ShowFile(path);
    return WinPlayLoadTaken;
}

void TPlayerWindow::Report(PlayerEvent event, uint32_t token) {
    if (hwnd_ == nullptr)
        return;
    switch (event) {
    case PlayerEvent::Playing:
    case PlayerEvent::Ended:
        PostMessageA(hwnd_, event == PlayerEvent::Playing ? WINPLAY_MSG_PLAYING : WINPLAY_MSG_ENDED, 0, 0);
        break;
    case PlayerEvent::Advanced:
    case PlayerEvent::NextFailed: {
        // Through the window's own queue: behind the end message of the file before, so whoever hears
        // both hears that end first.
        PostMessageA(hwnd_, WM_PLAYERREPORT, WPARAM(token), event == PlayerEvent::Advanced ? 0 : 1);
        if (event == PlayerEvent::Advanced && engine_)
            ShowFile(engine_->CurrentPath());
        break;
    }
    }
}

void TPlayerWindow::ShowFile(const std::string& file) {
    // The label shows the name alone and the tooltip the whole path: /music/a.mp3 is shown as
    // a.mp3.
    fileLabel_->setText(file.empty()
                            ? QStringLiteral("(no file)")
                            : QString::fromLocal8Bit(std::filesystem::path(file).filename().c_str()));
    fileLabel_->setToolTip(QString::fromLocal8Bit(file.c_str()));
}

// With one earlier end reported and taken, stopping a running playback makes endsReported_ 2 while
// endsTaken_ is 1, so the close waits for the message that brings it to 2. If nothing was playing,
// both are 1 and it finishes at once.
void TPlayerWindow::Close() {
    if (closing_ || closed_)
        return;
    if (endOnClose_ && engine_) {
        engine_->Stop(); // reports Ended when a playback runs or is paused
        closeAfterEnds_ = endsReported_;
        if (endsTaken_ < closeAfterEnds_) {
            closing_ = true;
            // A lost end message must not keep the player open.
            QTimer::singleShot(CloseWaitBound, this, [this] { FinishClose(); });
            return;
        }
    }
    FinishClose();
}

// Reached by the last end message, by the timer or straight from Close; closed_ lets the first
// through and keeps Closed from being emitted twice.
void TPlayerWindow::FinishClose() {
    if (closed_)
        return;
    closing_ = false;
    closed_ = true;
    emit Closed();
}

// Remembered even without an engine, for MakeEngine to hand on.
void TPlayerWindow::ApplyVolume(uint32_t volume) {
    volume_ = volume;
    if (engine_)
        engine_->SetVolume(volume);
}

void TPlayerWindow::SetGain(uint32_t gain) {
    gain_ = gain;
    if (engine_)
        engine_->SetGain(gain);
}

void TPlayerWindow::ShowStatus(const char* text) {
    statusLabel_->setText(QString::fromLatin1(text));
}
