// The dialog "Sleep Timer": after how many minutes the music stops (15 to 90 offered, any number of
// 1 to 1440 typed) and over how many seconds it fades out first. While a timer runs it says how long is
// left, OK sets the timer anew and "Turn Off Timer" ends it. The dialog only asks; its owner acts.
#pragma once

#include "alarms/SleepTimer.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TSleepDialog : public QDialog {
    Q_OBJECT
public:
    // `proposed` fills the boxes (the last choice); `state` and `minutesLeft` are the running timer's.
    TSleepDialog(const SleepChoice& proposed, SleepState state, int minutesLeft, QWidget* parent = nullptr);

    // After OK: the choice read from the boxes. After "Turn Off Timer": TurnOff() is true.
    const SleepChoice& Choice() const { return choice_; }
    bool TurnOff() const { return turnOff_; }

    // The minutes offered in the list.
    static constexpr int OfferedMinutes[] = {15, 30, 45, 60, 90};

private:
    // OK: the boxes read; a box that does not hold a number in range is named, and the dialog stays.
    void OkClick();

    QLabel *lblState, *lblMinutes, *lblMinutesUnit, *lblFade, *lblFadeUnit;
    QComboBox* cmbMinutes;
    QLineEdit* txtFadeSeconds;
    QPushButton *btnTurnOff, *btnOK, *btnCancel;

    SleepChoice choice_;
    bool turnOff_ = false;
};
