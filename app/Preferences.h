// The options dialog: the location of the player and the seven other options.
#pragma once

#include "app/LoadOnce.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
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
    LoadOnce load_{[this] { LoadForm(); }};
};

// Runs the options dialog modally, as the toolbar, the menu and a first start do.
void ShowPreferences(TSettingsStore& settings, QWidget* parent);
