// The main window's alarm handlers: the editor, the alarm timer that starts what falls due, and the
// sleep timer. The scheduler decides; these handlers start its choice the way the play commands do. The
// fades and the sleep timer are the command surface's; the window runs their ticks and shows them.
#include "app/MainForm.h"

#include "alarms/WakeSleepSettings.h"
#include "app/Alarms.h"
#include "app/ErrorBox.h"
#include "app/Preferences.h"
#include "app/SleepDialog.h"
#include "app/Startup.h"
#include "app/WaitCursor.h"

#include <QAction>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

void TMainForm::WireAlarmCommands() {
    connect(SpeedButton20, &QToolButton::clicked, this, Guarded(this, &TMainForm::SpeedButton20Click));
    connect(mnuAlarms, &QAction::triggered, this, Guarded(this, &TMainForm::SpeedButton20Click));
    connect(Timer3, &QTimer::timeout, this, Guarded(this, &TMainForm::CheckAlarm));
    for (QAction* item : {mnuSleepTimer, mnuTraySleepTimer})
        connect(item, &QAction::triggered, this, Guarded(this, &TMainForm::SleepTimerClick));
    connect(FadeTimer, &QTimer::timeout, this, [this] { RunGuarded([this] { Commands.FadeTick(); }); });
    connect(SleepCountdown, &QTimer::timeout, this, [this] { RunGuarded([this] { Commands.SleepTick(); }); });
}

void TMainForm::SetAlarmsEnabled(bool enabled) {
    Alarms.SetAlarmsEnabled(enabled);
    if (Alarms.AlarmsEnabled())
        Timer3->start();
    else
        Timer3->stop();
}

// The short-path conversion fails for a file that is gone.
bool TMainForm::AlarmFileExists(const std::string& path) {
    return GetShortPathNameA(path.c_str(), nullptr, 0) != 0;
}

// The editor works on a store of its own: an alarm that falls due while it is open starts as
// always, and the start reads settings ("ShowConsole") that must be found on the settings key.
void TMainForm::SpeedButton20Click() {
    TSettingsStore settings;
    PositionOnSettingsKey(settings, true);
    TAlarms dialog(settings, *AlarmClock, *this, this);
    dialog.exec();
}

void TMainForm::CheckAlarm() {
    const AlarmTick tick = Alarms.CheckAlarm(AlarmClock->LocalNow(), Sequencer.Play().Playing);
    if (!tick.Start)
        return;
    TWaitCursor wait;
    const std::string& file = tick.Start->Parsed.File;
    // A fade that cannot be read is shown as any settings error, and the alarm still rings.
    int fadeSeconds = 0;
    RunGuarded([this, &fadeSeconds] { fadeSeconds = StoredNumber(Settings(), AlarmFadeSecondsSetting); });
    if (tick.Start->Action == AlarmAction::PlayFile) {
        Commands.AlarmPlayFile(file, fadeSeconds);
        return;
    }
    // A playlist waits for the load that runs.
    WhenNotLoading([this, file, fadeSeconds] { PlaylistCommands.AlarmPlayPlaylist(file, fadeSeconds); });
}

// The timer is set before the choice is stored: a choice that cannot be stored still puts the music
// to sleep.
void TMainForm::SleepTimerClick() {
    TSettingsStore& settings = Settings();
    const SleepChoice last{StoredNumber(settings, SleepMinutesSetting),
                           StoredNumber(settings, SleepFadeSecondsSetting)};
    TSleepDialog dialog(last, Commands.SleepTimerState(), Commands.SleepMinutesLeft(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (dialog.TurnOff()) {
        Commands.CancelSleepTimer();
        return;
    }
    const SleepChoice choice = dialog.Choice();
    Commands.SetSleepTimer(choice.Minutes, choice.FadeSeconds);
    settings.WriteInt(SleepMinutesSetting.Name, choice.Minutes);
    settings.WriteInt(SleepFadeSecondsSetting.Name, choice.FadeSeconds);
}

void TMainForm::RunFadeTicks(bool run) {
    RunTimer(FadeTimer, run);
}

void TMainForm::RunSleepTicks(bool run) {
    RunTimer(SleepCountdown, run);
}

void TMainForm::ShowSleepTimer(const std::string& text) {
    SleepPanel->setText(QString::fromStdString(text));
    SleepPanel->setVisible(!text.empty());
}
