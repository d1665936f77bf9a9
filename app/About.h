// The about box: logo, version, and the home-page and mail links.
#pragma once

#include "platform/WinTypes.h"
#include "session/Settings.h"

#include <QDialog>

class QLabel;
class QPushButton;

// The addresses the about box shows are settings; absent, their defaults stand.
inline constexpr const char* DefaultHomePageAddress = HomePageSetting.Default;
inline constexpr const char* DefaultContactAddress = ContactMailSetting.Default;

class TAbout : public QDialog {
    Q_OBJECT
public:
    // The links open with `owner` (the main window's layer window) as their parent.
    TAbout(const QString& homePage, const QString& mail, HWND owner = nullptr, QWidget* parent = nullptr);

    void LoadForm();
    void WebClick();
    void EmailClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel *Image1, *Label1, *Label12, *Label2, *Label4, *Label3, *Label5;
    QPushButton* Button1;

    QString homePage_, mail_;
    HWND owner_;
};
