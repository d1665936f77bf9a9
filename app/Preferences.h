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
class SettingsStorePort;

// What the options change at once, besides what they store: told to whoever opened the dialog.
class PreferencesPort {
public:
    virtual ~PreferencesPort() = default;
    virtual void OptionsStored(bool alarmsEnabled, TagCodepage codepage) = 0;
};

class TPreferences : public QDialog {
    Q_OBJECT
public:
    // `port` hears what OK stored; nullptr: nobody.
    explicit TPreferences(SettingsStorePort& settings, PreferencesPort* port = nullptr,
                          QWidget* parent = nullptr);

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

    SettingsStorePort& settings_;
    PreferencesPort* port_;
    QCheckBox* relativePaths_;
    QCheckBox *newTagsV23_, *alsoId3v1_;
    QCheckBox* trackNotices_;
    QLabel* codepageCaption_;
    QComboBox* codepage_;
    QLabel *alarmFadeCaption_, *alarmFadeUnit_;
    // The windows' language (app/Language.h), from the next start on.
    QLabel *languageCaption_, *languageNote_;
    QComboBox* language_;
    QSpinBox* alarmFade_;
    LoadOnce load_{[this] { LoadForm(); }};
};

// The codepage the settings name for tag text that is not UTF-8; Western when none is stored.
TagCodepage StoredTagCodepage(SettingsStorePort& settings);
// How the tag editor writes, as the options say.
TagWriteOptions StoredTagWriteOptions(SettingsStorePort& settings);
