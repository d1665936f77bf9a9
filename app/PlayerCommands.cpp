// The main window's player commands, the player's reports, the clock, the volume and the tray icon.
// The sequencer decides; these handlers hand it what the window knows and show what it asks for.
#include "app/MainForm.h"

#include "app/Console.h"
#include "app/ErrorBox.h"
#include "app/StatusBar.h"
#include "app/WaitCursor.h"
#include "filepane/FileBoxes.h"
#include "platform/QtGlue.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QMenu>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <cstring>

void TMainForm::WirePlayerCommands() {
    auto guard = [this](void (TMainForm::*handler)()) {
        return [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); };
    };
    const std::pair<QAction*, void (TMainForm::*)()> actions[] = {
        {mnuplayPlay, &TMainForm::TrayPlay}, // plays as the console's Play does
        {mnuplayPause, &TMainForm::PauseClick},
        {mnuplayStop, &TMainForm::StopClick},
        {mnuplayRW, &TMainForm::RWClick},
        {mnuplayFF, &TMainForm::FFClick},
        {HideShowWinPlay31, &TMainForm::ShowHideWinplay},
        {mnuPlay, &TMainForm::PlayFile},
        {mnuPlay1, &TMainForm::PlayOneSong},
        {mnuPlaylist, &TMainForm::PlayPlaylist},
        {mnuShowMainForm, &TMainForm::mnuShowMainFormClick},
        {mnuConsole, &TMainForm::mnuShowConsole},
        {mnuTrayPlay, &TMainForm::TrayPlay},
        {mnuTrayPause, &TMainForm::PauseClick},
        {mnuTrayStop, &TMainForm::StopClick},
        {mnuTrayRW, &TMainForm::RWClick},
        {mnuTrayFF, &TMainForm::FFClick},
    };
    for (const auto& [action, handler] : actions)
        connect(action, &QAction::triggered, this, guard(handler));
    const std::pair<QToolButton*, void (TMainForm::*)()> buttons[] = {
        {SpeedButton5, &TMainForm::PlayPlaylist}, {SpeedButton6, &TMainForm::PauseClick},
        {SpeedButton7, &TMainForm::StopClick},    {SpeedButton8, &TMainForm::RWClick},
        {SpeedButton9, &TMainForm::FFClick},      {SpeedButton10, &TMainForm::ShowConsole},
        {SpeedButton11, &TMainForm::PlayFile},    {btnRepeat, &TMainForm::btnRepeatClick},
    };
    for (const auto& [button, handler] : buttons)
        connect(button, &QToolButton::clicked, this, guard(handler));
    connect(ListView1, &QAbstractItemView::doubleClicked, this, guard(&TMainForm::ListDblClick));
    connect(VolumeTrackBar1, &QSlider::valueChanged, this, guard(&TMainForm::VolumeChange));
    connect(Timer2, &QTimer::timeout, this, guard(&TMainForm::Timer2Timer));
    connect(PlayerWatch, &QTimer::timeout, this, [this] { RunGuarded([this] { Sequencer.CheckPlayer(); }); });
}

// ---- The player ----

void TMainForm::InstallPlayerHook() {
    ShowHookStatus(Player.InstallPlayerHook());
}

// Without the hook the player's start and end go unseen; the user is told why.
void TMainForm::ShowHookStatus(HookStatus status) {
    const char* text = status == HookStatus::NoLibrary
                           ? "tunhook.dll could not be loaded: the end of a track will not be noticed."
                       : status == HookStatus::NoExports
                           ? "tunhook lacks GetMsgProc or _InitHook: the end of a track will not be noticed."
                           : nullptr;
    if (text != nullptr)
        UserDialogs().MessageBox(this, text, "Error", TMsgIcon::Error, TMsgButtons::Ok);
}

void TMainForm::PlayStarted(TMessage&) {
    Sequencer.PlayStarted(platform::PostingProcess());
}

void TMainForm::PlayFinished(TMessage&) {
    TWaitCursor wait;
    Sequencer.PlayFinished(platform::PostingProcess());
}

// ---- Commands ----

void TMainForm::PlayPlaylist() {
    TWaitCursor wait;
    Sequencer.PlayPlaylist();
}

void TMainForm::PlayOneSong() {
    TWaitCursor wait;
    Sequencer.PlayOneSong(SelectedRow());
}

void TMainForm::PlayFile() {
    TWaitCursor wait;
    Sequencer.PlayFile(FileListBox1->FileName());
}

void TMainForm::ListDblClick() {
    if (Settings().ReadFlag("ListDoubleClick"))
        PlayPlaylist();
    else
        PlayOneSong();
}

void TMainForm::PauseClick() {
    Sequencer.PauseClick();
}

void TMainForm::StopClick() {
    Sequencer.StopClick();
}

void TMainForm::RWClick() {
    TWaitCursor wait;
    Sequencer.RWClick();
}

void TMainForm::FFClick() {
    TWaitCursor wait;
    Sequencer.FFClick();
}

void TMainForm::btnRepeatClick() {
    btnRepeat->setChecked(Sequencer.btnRepeatClick());
}

void TMainForm::TrayPlay() {
    if (Console != nullptr)
        Console->PlayPlaylist();
}

void TMainForm::Timer2Timer() {
    if (Console != nullptr)
        Sequencer.Timer2Timer(Console->Shape1->width());
}

void TMainForm::VolumeChange() {
    ApplyVolumeBar(VolumeTrackBar1, Console != nullptr ? Console->TrackBar1 : nullptr);
}

void TMainForm::ShowConsole() {
    if (Console == nullptr)
        return;
    ShowWindow(Handle(), SW_HIDE);
    ShowWindow(Console->Handle(), SW_SHOW);
    Console->raise();
}

void TMainForm::ShowHideWinplay() {
    HideShowWinPlay31->setChecked(Player.ToggleVisible());
}

// ---- The tray icon ----

NOTIFYICONDATAA TMainForm::TrayData(const std::string& tip) const {
    NOTIFYICONDATAA data{};
    data.cbSize = 88;
    data.hWnd = Handle();
    data.uID = 0;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = WM_TRAYICON;
    data.hIcon = platform::qt::IconHandle(&AppIcon);
    std::strncpy(data.szTip, tip.c_str(), sizeof data.szTip - 1);
    return data;
}

void TMainForm::UpdateTrayTip(const std::string& tip) {
    NOTIFYICONDATAA data = TrayData(tip);
    Shell_NotifyIconA(NIM_MODIFY, &data); // fails quietly while no icon is shown
}

bool TMainForm::TrayIconShow() {
    NOTIFYICONDATAA data = TrayData(TrayTipText(StatusBar1->PanelText(3).toStdString()));
    // Only where the desktop has a tray may every window go: otherwise the user could not come back.
    if (!Shell_NotifyIconA(NIM_ADD, &data) &&
        !Shell_NotifyIconA(NIM_MODIFY, &data)) // an icon shown already serves as well
        return false;
    if (Console != nullptr)
        ShowWindow(Console->Handle(), SW_HIDE);
    ShowWindow(Handle(), SW_HIDE);
    return true;
}

void TMainForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Once the minimising is done: hiding the window in the middle of it would be undone.
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        QTimer::singleShot(0, this, [this] {
            if (isMinimized())
                RunGuarded([this] { TrayIconShow(); });
        });
}

void TMainForm::TrayIconMessage(TMessage& message) {
    if (message.LParam == WM_LBUTTONDBLCLK) {
        mnuShowMainFormClick();
    } else if (message.LParam == WM_RBUTTONDOWN) {
        POINT at{};
        GetCursorPos(&at);
        TrayPopup1->popup(QPoint(at.x, at.y));
    }
    InheritedDispatch(message);
}

void TMainForm::mnuShowMainFormClick() {
    NOTIFYICONDATAA data = TrayData();
    Shell_NotifyIconA(NIM_DELETE, &data);
    ShowWindow(Handle(), SW_SHOW);
    if (Console != nullptr)
        ShowWindow(Console->Handle(), SW_HIDE);
    ShowWindow(Handle(), SW_RESTORE);
    SetForegroundWindow(Handle());
}

void TMainForm::mnuShowConsole() {
    if (Console == nullptr)
        return;
    NOTIFYICONDATAA data = TrayData();
    Shell_NotifyIconA(NIM_DELETE, &data);
    ShowWindow(Handle(), SW_HIDE);
    // No longer minimised, though hidden: the console's "Open the Main Window" shows it as it was.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    ShowWindow(Console->Handle(), SW_SHOW);
    SetForegroundWindow(Console->Handle());
}
