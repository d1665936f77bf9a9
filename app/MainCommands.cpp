// The main window's small commands: options, about box, read-me.
#include "app/MainForm.h"

#include "app/About.h"
#include "app/Preferences.h"
#include "app/SettingNames.h"
#include "mp3info/TextHelpers.h"
#include "platform/ProgramFiles.h"

void TMainForm::PreferencesClick() {
    ShowPreferences(Settings(), this);
}

void TMainForm::SetTagTextCodepage(TagCodepage codepage) {
    if (codepage == CurrentTagCodepage())
        return;
    SetTagCodepage(codepage);
    PlaylistCommands.Refresh();
    PlaylistCommands.CheckTrack(SelectedRow());
}

// The addresses are settings; absent, the defaults stand.
std::string TMainForm::HomePageAddress() {
    return ReadTextOr(SettingsStore.get(), SettingHomePage, DefaultHomePageAddress);
}

void TMainForm::mnuhelpAboutClick() {
    const std::string mail = ReadTextOr(SettingsStore.get(), SettingContactMail, DefaultContactAddress);
    TAbout about(QString::fromStdString(HomePageAddress()), QString::fromStdString(mail), this);
    about.exec();
}

// Beside the program in the build tree, in the documents folder once installed.
void TMainForm::mnuhelpReadmeClick() {
    const std::string readme = platform::FindProgramFile("readme.txt", platform::ProgramFileKind::Document);
    const std::string folder = readme.substr(0, readme.rfind(PathSeparator));
    ShellExecuteA(Handle(), "open", "readme.txt", nullptr, folder.c_str(), SW_SHOWNORMAL);
}
