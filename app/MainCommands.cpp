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
    RefreshList();
    CheckTrack(SelectedRow());
}

namespace {

// The addresses are settings; absent, the defaults stand.
std::string AddressSetting(TSettingsStore* settings, const char* name, const char* fallback) {
    const std::string stored = settings != nullptr ? settings->ReadText(name) : std::string();
    return stored.empty() ? fallback : stored;
}

} // namespace

std::string TMainForm::HomePageAddress() {
    return AddressSetting(SettingsStore.get(), SettingHomePage, DefaultHomePageAddress);
}

void TMainForm::mnuhelpAboutClick() {
    const std::string mail = AddressSetting(SettingsStore.get(), SettingContactMail, DefaultContactAddress);
    TAbout about(QString::fromStdString(HomePageAddress()), QString::fromStdString(mail), this);
    about.exec();
}

// Beside the program in the build tree, in the documents folder once installed.
void TMainForm::mnuhelpReadmeClick() {
    const std::string readme = platform::FindProgramFile("readme.txt", platform::ProgramFileKind::Document);
    const std::string folder = readme.substr(0, readme.rfind(PathSeparator));
    ShellExecuteA(Handle(), "open", "readme.txt", nullptr, folder.c_str(), SW_SHOWNORMAL);
}
