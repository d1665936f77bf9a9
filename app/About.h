// The about box: logo, version, and the home-page and mail links.
#pragma once

#include "playlist/HtmlExport.h"

#include <QDialog>

class QLabel;
class QPushButton;

// The addresses the about box shows are settings ("HomePage", "ContactMail"); absent, these stand.
inline constexpr const char* DefaultHomePageAddress = DefaultHomePage;
inline constexpr const char* DefaultContactAddress = "tunaria@example.org";

class TAbout : public QDialog {
    Q_OBJECT
public:
    TAbout(const QString& homePage, const QString& mail, QWidget* parent = nullptr);

    void LoadForm();
    void WebClick();
    void EmailClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel *Image1, *Label1, *Label12, *Label2, *Label4, *Label3, *Label5;
    QPushButton* Button1;

    QString homePage_, mail_;
};
