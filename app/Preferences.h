// The options dialog: the location of the player and the other options.
#pragma once

#include "alarms/WakeSleepSettings.h"
#include "app/LoadOnce.h"
#include "mp3info/TagEdit.h"
#include "mp3info/TextEncoding.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TSettingsStore;

class TPreferences : public QDialog {
    Q_OBJECT
public:
    explicit TPreferences(TSettingsStore& settings, QWidget* parent = nullptr);

    void LoadForm();
    void btnBrowseClick();
    void butOKClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel *Label1, *Label2;
    QLineEdit* txtWinPlayLoc;
    QPushButton *btnBrowse, *butOK, *butCancel;
    QGroupBox *GroupBox1, *RadioGroup1, *GroupBox2;
    QCheckBox *chkPlaylist, *chkShowConsole, *chkCloseWinplay, *chkAlarms, *chkConfirmDelete;
    QRadioButton *radAddFile, *radPlayFile, *radPlaySelect, *radPlaylist;

    TSettingsStore& settings_;
    QCheckBox* relativePaths_;
    QCheckBox *newTagsV23_, *alsoId3v1_;
    QLabel* codepageCaption_;
    QComboBox* codepage_;
    QLabel *alarmFadeCaption_, *alarmFadeUnit_;
    QSpinBox* alarmFade_;
    LoadOnce load_{[this] { LoadForm(); }};
};

// Runs the options dialog modally, as the toolbar, the menu and a first start do.
void ShowPreferences(TSettingsStore& settings, QWidget* parent);

// A whole-number option as stored, brought into its range; its default when none is stored.
int StoredNumber(TSettingsStore& settings, const NumberSetting& setting);

// The codepage the settings name for tag text that is not UTF-8; Western when none is stored.
TagCodepage StoredTagCodepage(TSettingsStore& settings);
// How the tag editor writes, as the options say.
TagWriteOptions StoredTagWriteOptions(TSettingsStore& settings);
