// The main window's small commands: options, about box, read-me.
#include "app/MainForm.h"

#include "app/About.h"
#include "app/Preferences.h"
#include "mp3info/TextHelpers.h"

#include <QCoreApplication>

void TMainForm::PreferencesClick() {
    ShowPreferences(Settings(), this);
}

void TMainForm::mnuhelpAboutClick() {
    // The addresses are settings; absent, the defaults stand.
    std::string home = SettingsStore ? SettingsStore->ReadText("HomePage") : std::string();
    std::string mail = SettingsStore ? SettingsStore->ReadText("ContactMail") : std::string();
    TAbout about(QString::fromStdString(home.empty() ? DefaultHomePageAddress : home),
                 QString::fromStdString(mail.empty() ? DefaultContactAddress : mail), this);
    about.exec();
}

void TMainForm::mnuhelpReadmeClick() {
    const std::string folder =
        FolderOfPath(QCoreApplication::applicationFilePath().toLocal8Bit().constData());
    ShellExecuteA(Handle(), "open", "readme.txt", nullptr, folder.c_str(), SW_SHOWNORMAL);
}
