// The main window's player controls wired to the command surface (UserCommands), the player's reports,
// and the tray icon.
#include "app/MainForm.h"

#include "app/Console.h"
#include "app/ErrorBox.h"
#include "app/SettingNames.h"
#include "app/WaitCursor.h"
#include "filepane/FileBoxes.h"
#include "platform/QtGlue.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QShortcut>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <cstring>

void TMainForm::WirePlayerCommands() {
    using Command = void (UserCommands::*)();
    auto command = [this](Command c) { return [this, c] { (Commands.*c)(); }; };
    const std::pair<QAction*, Command> commands[] = {
        {mnuplayPlay, &UserCommands::Play},         {mnuplayPause, &UserCommands::Pause},
        {mnuplayStop, &UserCommands::Stop},         {mnuplayRW, &UserCommands::Previous},
        {mnuplayFF, &UserCommands::Next},           {HideShowWinPlay31, &UserCommands::TogglePlayerWindow},
        {mnuPlaylist, &UserCommands::PlayPlaylist}, {mnuTrayPlay, &UserCommands::Play},
        {mnuTrayPause, &UserCommands::Pause},       {mnuTrayStop, &UserCommands::Stop},
        {mnuTrayRW, &UserCommands::Previous},       {mnuTrayFF, &UserCommands::Next},
    };
    for (const auto& [action, c] : commands)
        connect(action, &QAction::triggered, this, command(c));
    const std::pair<QToolButton*, Command> buttons[] = {
        {SpeedButton5, &UserCommands::PlayPlaylist}, {SpeedButton6, &UserCommands::Pause},
        {SpeedButton7, &UserCommands::Stop},         {SpeedButton8, &UserCommands::Previous},
        {SpeedButton9, &UserCommands::Next},         {btnRepeat, &UserCommands::ToggleRepeat},
    };
    for (const auto& [button, c] : buttons)
        connect(button, &QToolButton::clicked, this, command(c));

    const std::pair<QAction*, void (TMainForm::*)()> handlers[] = {
        {mnuPlay, &TMainForm::PlayFile},
        {mnuPlay1, &TMainForm::PlayOneSong},
        {mnuShowMainForm, &TMainForm::mnuShowMainFormClick},
        {mnuConsole, &TMainForm::mnuShowConsole},
    };
    for (const auto& [action, handler] : handlers)
        connect(action, &QAction::triggered, this, Guarded(this, handler));
    connect(SpeedButton10, &QToolButton::clicked, this, Guarded(this, &TMainForm::ShowConsole));
    connect(SpeedButton11, &QToolButton::clicked, this, Guarded(this, &TMainForm::PlayFile));
    connect(ListView1, &QAbstractItemView::doubleClicked, this, Guarded(this, &TMainForm::ListDblClick));
    connect(VolumeTrackBar1, &QSlider::valueChanged, this, [this](int bar) { Commands.SetVolume(bar); });
    connect(Timer2, &QTimer::timeout, this, [this] { RunGuarded([this] { Sequencer.Tick(); }); });
    connect(PlayerWatch, &QTimer::timeout, this, [this] { RunGuarded([this] { Sequencer.CheckPlayer(); }); });
    // Left and Right in the playlist move within the playing track.
    for (const auto& [key, ms] : {std::pair{Qt::Key_Left, -SeekStepMs}, std::pair{Qt::Key_Right, SeekStepMs}})
        connect(new QShortcut(QKeySequence(key), ListView1, nullptr, nullptr, Qt::WidgetShortcut),
                &QShortcut::activated, this, [this, ms] { Commands.SeekBy(ms); });
}

// ---- The player's reports ----

void TMainForm::PlayStarted(TMessage&) {
    Sequencer.PlayStarted(platform::PostingProcess());
}

void TMainForm::PlayFinished(TMessage&) {
    TWaitCursor wait;
    Sequencer.PlayFinished(platform::PostingProcess());
}

void TMainForm::PlayAdvanced(TMessage& message) {
    Sequencer.PlayAdvanced(platform::PostingProcess(), uint32_t(message.WParam));
}

void TMainForm::PlayNextFailed(TMessage& message) {
    Sequencer.NextFailed(platform::PostingProcess(), uint32_t(message.WParam));
}

// ---- What the window adds to a command ----

void TMainForm::PlayOneSong() {
    Commands.PlayRow(SelectedRow());
}

void TMainForm::PlayFile() {
    Commands.PlayFile(FileListBox1->FileName());
}

void TMainForm::ListDblClick() {
    if (Settings().ReadFlag(SettingListDoubleClick))
        Commands.PlayPlaylist();
    else
        PlayOneSong();
}

void TMainForm::ShowConsole() {
    if (console_ == nullptr)
        return;
    ShowWindow(Handle(), SW_HIDE);
    ShowWindow(console_->Handle(), SW_SHOW);
    console_->raise();
}

// ---- The tray icon ----

NOTIFYICONDATAA TMainForm::TrayData(const std::string& tip) const {
    NOTIFYICONDATAA data{};
    data.cbSize = 88;
    data.hWnd = Handle();
    data.uID = 0;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = WM_TRAYICON;
    data.hIcon = platform::qt::IconHandle(&appIcon_);
    std::strncpy(data.szTip, tip.c_str(), sizeof data.szTip - 1);
    return data;
}

void TMainForm::UpdateTrayTip(const std::string& tip) {
    NOTIFYICONDATAA data = TrayData(tip);
    Shell_NotifyIconA(NIM_MODIFY, &data); // fails quietly while no icon is shown
}

bool TMainForm::TrayIconShow() {
    NOTIFYICONDATAA data = TrayData(TrayTipText(Sequencer.NowPlaying()));
    // Only where the desktop has a tray may every window go: otherwise the user could not come back.
    if (!Shell_NotifyIconA(NIM_ADD, &data) &&
        !Shell_NotifyIconA(NIM_MODIFY, &data)) // an icon shown already serves as well
        return false;
    if (console_ != nullptr)
        ShowWindow(console_->Handle(), SW_HIDE);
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
    if (console_ != nullptr)
        ShowWindow(console_->Handle(), SW_HIDE);
    ShowWindow(Handle(), SW_RESTORE);
    SetForegroundWindow(Handle());
}

void TMainForm::mnuShowConsole() {
    if (console_ == nullptr)
        return;
    NOTIFYICONDATAA data = TrayData();
    Shell_NotifyIconA(NIM_DELETE, &data);
    ShowWindow(Handle(), SW_HIDE);
    // No longer minimised, though hidden: the console's "Open the Main Window" shows it as it was.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    ShowWindow(console_->Handle(), SW_SHOW);
    SetForegroundWindow(console_->Handle());
}
