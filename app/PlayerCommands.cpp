// The main window's player controls wired to the session's commands, and the tray icon.
#include "app/MainForm.h"

#include "app/Console.h"
#include "app/ErrorBox.h"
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

// To be called once: a second call would add a second set of connections, and one click would then
// run its command twice. The tables pair each control with its command, so a new control usually
// needs only a new entry.
void TMainForm::WirePlayerCommands() {
    using Command = void (Session::*)();
    // Makes the slot for one session command. The inner lambda copies the member pointer, because
    // the connection outlives both the table and the loop variable it came from.
    auto command = [this](Command c) { return [this, c] { (session_.*c)(); }; };
    const std::pair<QAction*, Command> commands[] = {
        {mnuplayPlay, &Session::Play},         {mnuplayPause, &Session::Pause},
        {mnuplayStop, &Session::Stop},         {mnuplayRW, &Session::Previous},
        {mnuplayFF, &Session::Next},           {HideShowWinPlay31, &Session::TogglePlayerWindow},
        {mnuPlaylist, &Session::PlayPlaylist}, {mnuTrayPlay, &Session::Play},
        {mnuTrayPause, &Session::Pause},       {mnuTrayStop, &Session::Stop},
        {mnuTrayRW, &Session::Previous},       {mnuTrayFF, &Session::Next},
    };
    for (const auto& [action, c] : commands)
        connect(action, &QAction::triggered, this, command(c));
    const std::pair<QToolButton*, Command> buttons[] = {
        {SpeedButton5, &Session::PlayPlaylist}, {SpeedButton6, &Session::Pause},
        {SpeedButton7, &Session::Stop},         {SpeedButton8, &Session::Previous},
        {SpeedButton9, &Session::Next},         {btnRepeat, &Session::ToggleRepeat},
    };
    for (const auto& [button, c] : buttons)
        connect(button, &QToolButton::clicked, this, command(c));

    // These pass through the form first, since they need its selection or switch its windows. They
    // are wrapped in Guarded, while the session's commands above are connected directly.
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
    // Qt sends valueChanged when code moves the slider as well as when the user does, unless the
    // slider's signals are blocked.
    connect(VolumeTrackBar1, &QSlider::valueChanged, this, [this](int step) { session_.SetVolume(step); });
    connect(Timer2, &QTimer::timeout, this, [this] { session_.Tick(); });
    connect(PlayerWatch, &QTimer::timeout, this, [this] { session_.CheckPlayer(); });
    // Left and Right in the playlist move within the playing track.
    for (const auto& [key, ms] : {std::pair{Qt::Key_Left, -SeekStepMs}, std::pair{Qt::Key_Right, SeekStepMs}})
        connect(new QShortcut(QKeySequence(key), ListView1, nullptr, nullptr, Qt::WidgetShortcut),
                &QShortcut::activated, this, [this, ms] { session_.SeekBy(ms); });
}

// ---- What the window adds to a command ----

void TMainForm::PlayOneSong() {
    session_.PlayRow(SelectedRow());
}

void TMainForm::PlayFile() {
    session_.PlayFile(FileListBox1->FileName());
}

void TMainForm::ListDblClick() {
    // Read at each double-click, so a changed setting works at once: on plays the playlist, off
    // plays the selected row through PlayOneSong.
    if (Read(Settings(), ListDoubleClickSetting))
        session_.PlayPlaylist();
    else
        PlayOneSong();
}

void TMainForm::ShowConsole() {
    // Unlike mnuShowConsole, this neither removes the tray icon nor clears the minimised state.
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
    // The shell knows the icon by hWnd and uID together. Adding, changing and deleting must give
    // the same pair, which is why they all take their data from here.
    data.hWnd = Handle();
    data.uID = 0;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = WM_TRAYICON;
    data.hIcon = platform::qt::IconHandle(&appIcon_);
    // The struct starts zeroed and the last byte of szTip is left alone, so a tip that is too long
    // is cut and still ends in a null.
    std::strncpy(data.szTip, tip.c_str(), sizeof data.szTip - 1);
    return data;
}

void TMainForm::UpdateTrayTip(const std::string& tip) {
    NOTIFYICONDATAA data = TrayData(tip);
    Shell_NotifyIconA(NIM_MODIFY, &data); // fails quietly while no icon is shown
}

// True means an icon is shown and the windows are hidden; false means the windows were left as
// they were. TConsoleCommands::Closing restores the main window on false.
bool TMainForm::TrayIconShow() {
    // The tip is taken from what plays now, because UpdateTrayTip has no effect before the icon
    // exists and earlier changes would be missing.
    NOTIFYICONDATAA data = TrayData(TrayTipText(session_.Playback().NowPlaying()));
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
            // The window may have been restored before the timer fired, so its state is tested
            // again; otherwise a window just brought back would vanish into the tray.
            if (isMinimized())
                RunGuarded([this] { TrayIconShow(); });
        });
}

void TMainForm::TrayIconMessage(TMessage& message) {
    // The shell puts the mouse message in LParam: a double-click brings the main window back, a
    // right press opens the menu.
    if (message.LParam == WM_LBUTTONDBLCLK) {
        mnuShowMainFormClick();
    } else if (message.LParam == WM_RBUTTONDOWN) {
        // LParam is taken up by the mouse message, so the place for the menu is read from the
        // cursor.
        POINT at{};
        GetCursorPos(&at);
        TrayPopup1->popup(QPoint(at.x, at.y));
    }
    // The inherited handler gets the message in either case, handled above or not.
    InheritedDispatch(message);
}

void TMainForm::mnuShowMainFormClick() {
    // Deleting needs only the window and the icon's number, so no tip is given. With no icon shown
    // the call just fails, which lets this method serve callers outside the tray too, such as
    // CopyDataMessage and TMprisBridge::Raise.
    NOTIFYICONDATAA data = TrayData();
    Shell_NotifyIconA(NIM_DELETE, &data);
    // Shown before the console is hidden, so there is no moment without a window. SW_SHOW ends the
    // hiding; the SW_RESTORE further down ends a minimised state.
    ShowWindow(Handle(), SW_SHOW);
    if (console_ != nullptr)
        ShowWindow(console_->Handle(), SW_HIDE);
    ShowWindow(Handle(), SW_RESTORE);
    SetForegroundWindow(Handle());
}

void TMainForm::mnuShowConsole() {
    // Must come before the icon is deleted: without a console, going on would hide the main window
    // and take away the icon that leads back to it.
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
