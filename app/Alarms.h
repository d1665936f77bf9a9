// The alarm editor "Alarm Setup": lists the stored alarms and adds, changes and deletes them. The
// rules are those of alarms/; the dialog reads its fields, shows the lines and the messages.
#pragma once

#include "alarms/Alarm.h"
#include "alarms/AlarmList.h"
#include "app/LoadOnce.h"
#include "app/SettingsStore.h"
#include "app/UserDialogs.h"

#include <QDialog>

class Clock;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class AlarmScheduler;

// The settings store, positioned on the alarm key, as the alarm rules reach it.
class TSettingsAlarmStore final : public AlarmStore {
public:
    explicit TSettingsAlarmStore(SettingsStorePort& settings) : settings_(settings) {}
    int CountValues() override { return settings_.CountValues(); }
    std::string ReadText(const std::string& name) override { return settings_.ReadText(name); }
    void WriteText(const std::string& name, const std::string& text) override {
        settings_.WriteText(name, text);
    }
    bool RemoveValue(const std::string& name) override { return settings_.RemoveValue(name); }

private:
    SettingsStorePort& settings_;
};

class TAlarms : public QDialog {
    Q_OBJECT
public:
    // `settings` is on the settings key; the dialog moves it to the alarm key while it is open.
    // `clock` gives the time the dialog proposes; `scheduler` receives the alarms when the dialog closes.
    TAlarms(SettingsStorePort& settings, const Clock& clock, AlarmScheduler& scheduler,
            QWidget* parent = nullptr);

    void LoadForm();
    void CloseForm();
    void ListBox1Click();
    void cmbFreqChange();
    void Button1Click();
    // Digits and backspace pass; any other character becomes 0 and is discarded.
    void CheckKey(QChar& key);
    void AddClick();
    void UpdateClick();
    void DeleteClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QListWidget* ListBox1;
    QGroupBox* GroupBox1;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5;
    QLineEdit *txtHour, *txtMinute, *txtFile;
    QComboBox *cmbAMorPM, *cmbDay, *cmbFreq;
    QPushButton *Button1, *Button2, *Button3, *Button4, *Button5;
    const TFileDialogSpec OpenDialog1;

    // The selected line, -1 for none.
    int SelectedLine() const;
    AlarmFields Fields() const;
    // The fields' alarm, or none after showing why they are refused.
    std::optional<Alarm> ValidAlarm();
    void ShowError(const char* text);

    SettingsStorePort& settings_;
    TSettingsAlarmStore store_{settings_};
    const Clock& localClock_;
    AlarmScheduler& scheduler_;
    LoadOnce load_{[this] { LoadForm(); }};
    bool onAlarmKey_ = false; // LoadForm moved the store; CloseForm puts it back
};
