// The main window's small commands: options, about box, read-me.
#include "app/MainForm.h"

#include "app/About.h"
#include "app/Preferences.h"
#include "mp3info/TextHelpers.h"
#include "platform/ProgramFiles.h"

void TMainForm::PreferencesClick() {
    TPreferences dialog(Settings(), this, this);
    dialog.exec();
}

void TMainForm::OptionsStored(bool alarmsEnabled, TagCodepage codepage) {
    session_.SetAlarmsEnabled(alarmsEnabled);
    if (codepage == CurrentTagCodepage())
        return;
    SetTagCodepage(codepage);
    session_.Playlists().Refresh();
    session_.Playlists().CheckTrack(SelectedRow());
}

// The addresses are settings; absent, the defaults stand.
std::string TMainForm::HomePageAddress() {
    return ReadTextOrDefault(session_.SettingsIfOpen(), HomePageSetting);
}

void TMainForm::mnuhelpAboutClick() {
    const std::string mail = ReadTextOrDefault(session_.SettingsIfOpen(), ContactMailSetting);
    TAbout about(QString::fromStdString(HomePageAddress()), QString::fromStdString(mail), Handle(), this);
    about.exec();
}

// Beside the program in the build tree, in the documents folder once installed.
void TMainForm::mnuhelpReadmeClick() {
    const std::string readme = platform::FindProgramFile("readme.txt", platform::ProgramFileKind::Document);
    const std::string folder = readme.substr(0, readme.rfind(PathSeparator));
    ShellExecuteA(Handle(), "open", "readme.txt", nullptr, folder.c_str(), SW_SHOWNORMAL);
}
