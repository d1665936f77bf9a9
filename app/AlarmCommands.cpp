// The main window's alarm handlers: the editor, the alarm timer, and the sleep timer. The session
// decides what falls due and starts it; the window runs the ticks it asks for and shows the timer.
#include "app/MainForm.h"

#include "alarms/WakeSleepSettings.h"
#include "app/Alarms.h"
#include "app/ErrorBox.h"
#include "app/Preferences.h"
#include "app/SleepDialog.h"

#include <QAction>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

void TMainForm::WireAlarmCommands() {
    connect(SpeedButton20, &QToolButton::clicked, this, Guarded(this, &TMainForm::SpeedButton20Click));
    connect(mnuAlarms, &QAction::triggered, this, Guarded(this, &TMainForm::SpeedButton20Click));
    connect(Timer3, &QTimer::timeout, this, [this] { session_.CheckAlarms(); });
    for (QAction* item : {mnuSleepTimer, mnuTraySleepTimer})
        connect(item, &QAction::triggered, this, Guarded(this, &TMainForm::SleepTimerClick));
    connect(FadeTimer, &QTimer::timeout, this, [this] { session_.FadeTick(); });
    connect(SleepCountdown, &QTimer::timeout, this, [this] { session_.SleepTick(); });
}

void TMainForm::RunAlarmTicks(bool run) {
    RunTimer(Timer3, run);
}

// The editor works on a store of its own: an alarm that falls due while it is open starts as
// always, and the start reads settings ("ShowConsole") that must be found on the settings key.
void TMainForm::SpeedButton20Click() {
    TSettingsStore settings;
    PositionOnSettingsKey(settings, true);
    TAlarms dialog(settings, session_.AlarmTime(), session_.Alarms(), this);
    dialog.exec();
}

// The timer is set before the choice is stored: a choice that cannot be stored still puts the music
// to sleep.
void TMainForm::SleepTimerClick() {
    SettingsStorePort& settings = Settings();
    const SleepChoice last{Read(settings, SleepMinutesSetting), Read(settings, SleepFadeSecondsSetting)};
    TSleepDialog dialog(last, session_.SleepTimerState(), session_.SleepMinutesLeft(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (dialog.TurnOff()) {
        session_.CancelSleepTimer();
        return;
    }
    const SleepChoice choice = dialog.Choice();
    session_.SetSleepTimer(choice.Minutes, choice.FadeSeconds);
    Write(settings, SleepMinutesSetting, choice.Minutes);
    Write(settings, SleepFadeSecondsSetting, choice.FadeSeconds);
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
