/*
 * Builds the options dialog in code, fills it from the settings store and writes it back on OK.
 * The constructor lays out the controls and gives many of them their default; showing the dialog
 * reaches LoadForm through load_, and LoadForm puts the stored values over those defaults. OK runs
 * butOKClick, which writes the options and then tells the port, while Cancel closes without
 * writing. The two free functions at the end turn stored tag settings into typed values for
 * LoadForm and for callers outside the dialog.
 */
#include "app/Preferences.h"

#include "app/CaptionFit.h"
#include "app/ErrorBox.h"
#include "app/FormFont.h"
#include "app/Language.h"
#include "app/UserDialogs.h"
#include "session/Settings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <algorithm>

// The settings and the port are borrowed, so both must outlive the dialog. The controls are
// children of the dialog or of its group boxes, and Qt deletes them with it.
TPreferences::TPreferences(SettingsStorePort& settings, PreferencesPort* port, QWidget* parent)
    : QDialog(parent), settings_(settings), port_(port) {
    setObjectName("Preferences");
    UseFormFont(this);
    setWindowTitle(tr("Tunaria Options/Setup"));
    setWindowIcon(QIcon(":/mainicon.png"));
    resize(440, 457);

    Label1 = new QLabel(tr("* Location of WinPlay3:"), this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(10, 10, 200, 16);
    txtWinPlayLoc = new QLineEdit(this);
    txtWinPlayLoc->setObjectName("txtWinPlayLoc");
    txtWinPlayLoc->setGeometry(10, 28, 330, 22);
    Label1->setBuddy(txtWinPlayLoc);
    btnBrowse = new QPushButton(tr("Browse..."), this);
    btnBrowse->setObjectName("btnBrowse");
    btnBrowse->setGeometry(348, 27, 80, 24);
    connect(btnBrowse, &QPushButton::clicked, this, Guarded(this, &TPreferences::btnBrowseClick));

    GroupBox1 = new QGroupBox(tr("General Tunaria Options:"), this);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setGeometry(10, 58, 220, 130);
    // The default set here is what the user sees when LoadForm returns early because no player
    // location is stored.
    auto check = [this](const char* name, const QString& caption, const FlagSetting& setting, int y) {
        auto* box = new QCheckBox(caption, GroupBox1);
        box->setObjectName(QString::fromLatin1(name));
        box->setChecked(setting.Default);
        box->setGeometry(10, y, 205, 20);
        return box;
    };
    chkPlaylist = check("chkPlaylist", tr("Remember last Playlist"), RememberPlaylistSetting, 20);
    chkShowConsole = check("chkShowConsole", tr("Show console during playback"), ShowConsoleSetting, 42);
    chkCloseWinplay = check("chkCloseWinplay", tr("Shut down WinPlay3 on exit"), CloseWinplaySetting, 64);
    chkAlarms = check("chkAlarms", tr("Enable Alarms"), EnableAlarmsSetting, 86);
    chkConfirmDelete = check("chkConfirmDelete", tr("Confirm file delete"), ConfirmDeleteSetting, 108);

    auto radio = [](QWidget* parent, const char* name, const QString& caption, int x, int y) {
        auto* button = new QRadioButton(caption, parent);
        button->setObjectName(QString::fromLatin1(name));
        button->setGeometry(x, y, 170, 20);
        return button;
    };
    // The first pair lies on the form over a frame of its own, the second inside its group box.
    RadioGroup1 = new QGroupBox(tr("On Double Click in the File Box:"), this);
    RadioGroup1->setObjectName("RadioGroup1");
    RadioGroup1->setGeometry(238, 58, 190, 64);
    // These positions count from the form: 248, 76 lies 10, 18 inside the frame at 238, 58, the
    // same offset as in the second pair. The buttons are created after the frame and so lie above
    // it; created earlier, they would be covered by it.
    radAddFile = radio(this, "radAddFile", tr("Add File to Playlist"), 248, 76);
    radPlayFile = radio(this, "radPlayFile", tr("Play File"), 248, 98);
    // The pair's parent is the form itself, so this group keeps the two exclusive whatever other
    // radio buttons the form may get.
    auto* fileGroup = new QButtonGroup(this);
    fileGroup->addButton(radAddFile);
    fileGroup->addButton(radPlayFile);
    (DoubleClickSetting.Default ? radPlayFile : radAddFile)->setChecked(true);

    GroupBox2 = new QGroupBox(tr("On Double Click in the List Box:"), this);
    GroupBox2->setObjectName("GroupBox2");
    GroupBox2->setGeometry(238, 126, 190, 62);
    // This pair needs no button group: Qt makes radio buttons with the same parent exclusive by
    // default.
    radPlaySelect = radio(GroupBox2, "radPlaySelect", tr("Play Selected File"), 10, 18);
    radPlaylist = radio(GroupBox2, "radPlaylist", tr("Play Playlist"), 10, 38);
    (ListDoubleClickSetting.Default ? radPlaylist : radPlaySelect)->setChecked(true);

    relativePaths_ = new QCheckBox(tr("Save playlists with paths relative to the playlist"), this);
    relativePaths_->setObjectName("chkRelativePaths");
    relativePaths_->setGeometry(20, 196, 408, 20);
    newTagsV23_ = new QCheckBox(tr("Write new tags as ID3v2.3"), this);
    newTagsV23_->setObjectName("chkNewTagsId3v23");
    newTagsV23_->setGeometry(20, 218, 200, 20);
    alsoId3v1_ = new QCheckBox(tr("Also write ID3v1 tags"), this);
    alsoId3v1_->setObjectName("chkAlsoId3v1");
    alsoId3v1_->setGeometry(230, 218, 198, 20);
    codepageCaption_ = new QLabel(tr("Tag text that is not UTF-8 is"), this);
    codepageCaption_->setObjectName("lblTagCodepage");
    codepageCaption_->setGeometry(20, 249, 170, 16);
    codepage_ = new QComboBox(this);
    codepage_->setObjectName("cmbTagCodepage");
    // Items follow the order of TagCodepageNames. LoadForm selects by the enum's number and
    // butOKClick looks up the table by the item's index, so enum and table must keep the same
    // order.
    for (const TagCodepageName& name : TagCodepageNames)
        codepage_->addItem(QCoreApplication::translate("Codepages", name.Caption),
                           QString::fromLatin1(name.Stored));
    codepage_->setGeometry(192, 246, 236, 22);
    codepageCaption_->setBuddy(codepage_);
    alarmFadeCaption_ = new QLabel(tr("Fade in alarms over"), this);
    alarmFadeCaption_->setObjectName("lblAlarmFade");
    alarmFadeCaption_->setGeometry(20, 277, 170, 16);
    alarmFade_ = new QSpinBox(this);
    alarmFade_->setObjectName("spnAlarmFade");
    // The range comes before the value, because a spin box cuts a value to the range it has at
    // that moment, at first 0 to 99.
    alarmFade_->setRange(AlarmFadeSecondsSetting.Min, AlarmFadeSecondsSetting.Max);
    alarmFade_->setValue(AlarmFadeSecondsSetting.Default);
    alarmFade_->setGeometry(192, 274, 64, 22);
    alarmFadeCaption_->setBuddy(alarmFade_);
    alarmFadeUnit_ = new QLabel(tr("seconds"), this);
    alarmFadeUnit_->setObjectName("lblAlarmFadeUnit");
    alarmFadeUnit_->setGeometry(262, 277, 100, 16);

    languageCaption_ = new QLabel(tr("Language:"), this);
    languageCaption_->setObjectName("lblLanguage");
    languageCaption_->setGeometry(20, 305, 170, 16);
    language_ = new QComboBox(this);
    language_->setObjectName("cmbLanguage");
    language_->addItem(tr("System"), QString());
    // Language names are not translated, so they read the same in whatever language the program
    // runs. The code kept as item data is what gets stored and what LoadForm searches for.
    language_->addItem(QStringLiteral("English"), QStringLiteral("en"));
    for (const ShippedLanguage& shipped : ShippedLanguages)
        language_->addItem(QString::fromUtf8(shipped.Name), QString::fromLatin1(shipped.Code));
    language_->setGeometry(192, 302, 236, 22);
    languageCaption_->setBuddy(language_);
    languageNote_ = new QLabel(tr("A new language applies when Tunaria next starts."), this);
    languageNote_->setObjectName("lblLanguageNote");
    languageNote_->setWordWrap(true);
    languageNote_->setGeometry(20, 328, 408, 30);

    trackNotices_ = new QCheckBox(tr("Show a notification when a track starts"), this);
    trackNotices_->setObjectName("chkTrackNotices");
    trackNotices_->setChecked(TrackNoticesSetting.Default);
    trackNotices_->setGeometry(20, 362, 408, 20);

    Label2 = new QLabel(tr("* This program requires WinPlay3 v2.0"), this);
    Label2->setObjectName("Label2");
    // Starts from the label's own font so that the note follows the form's font, one point
    // smaller: 9 points become 8.
    QFont small = Label2->font();
    small.setItalic(true);
    small.setPointSize(small.pointSize() - 1);
    Label2->setFont(small);
    Label2->setGeometry(10, 390, 250, 16);

    butOK = new QPushButton(tr("OK"), this);
    butOK->setObjectName("butOK");
    butOK->setGeometry(266, 418, 75, 25);
    butOK->setDefault(true);
    butCancel = new QPushButton(tr("Cancel"), this);
    butCancel->setObjectName("butCancel");
    butCancel->setGeometry(350, 418, 75, 25);
    connect(butOK, &QPushButton::clicked, this, [this] {
        // Turns true only when butOKClick has returned without an exception. If a write fails, the
        // dialog stays open and the entries are still there to try again.
        bool stored = false;
        RunGuarded([&] {
            butOKClick();
            stored = true;
        });
        if (stored)
            accept();
    });
    connect(butCancel, &QPushButton::clicked, this, &QDialog::reject);
    FitCaptions(this); // a translation may need more room than the English text
}

void TPreferences::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    load_.OnShow();
}

// Before the options were first stored, the dialog shows the defaults (a first run asks with them).
void TPreferences::LoadForm() {
    // The options down to the language are read whether or not a player location is stored; the
    // ones after the check below are not.
    relativePaths_->setChecked(Read(settings_, RelativePathsSetting));
    const TagWriteOptions tags = StoredTagWriteOptions(settings_);
    newTagsV23_->setChecked(tags.NewTagsAsId3v23);
    alsoId3v1_->setChecked(tags.AlsoId3v1);
    // The enum's number serves as the item index, which holds only while the items stand in enum
    // order.
    codepage_->setCurrentIndex(int(StoredTagCodepage(settings_)));
    alarmFade_->setValue(Read(settings_, AlarmFadeSecondsSetting));
    trackNotices_->setChecked(Read(settings_, TrackNoticesSetting));
    // findData gives -1 for a code that is not in the list, and the maximum turns that into 0, the
    // System item.
    language_->setCurrentIndex(
        std::max(language_->findData(QString::fromStdString(Read(settings_, LanguageSetting))), 0));
    // The player's location marks that the options were stored, since butOKClick writes it even
    // when the field is empty. Without it the controls below keep what the constructor set;
    // ReadFlag is given only a name, so it could not know each option's default.
    if (!settings_.HasValue(WinPlay3Setting.Name))
        return;
    txtWinPlayLoc->setText(QString::fromStdString(Read(settings_, WinPlay3Setting)));
    chkPlaylist->setChecked(settings_.ReadFlag(RememberPlaylistSetting.Name));
    chkShowConsole->setChecked(settings_.ReadFlag(ShowConsoleSetting.Name));
    chkCloseWinplay->setChecked(settings_.ReadFlag(CloseWinplaySetting.Name));
    chkAlarms->setChecked(settings_.ReadFlag(EnableAlarmsSetting.Name));
    chkConfirmDelete->setChecked(settings_.ReadFlag(ConfirmDeleteSetting.Name));
    (settings_.ReadFlag(DoubleClickSetting.Name) ? radPlayFile : radAddFile)->setChecked(true);
    (settings_.ReadFlag(ListDoubleClickSetting.Name) ? radPlaylist : radPlaySelect)->setChecked(true);
}

void TPreferences::btnBrowseClick() {
    // The player here is the executable named winplay3.
    QStringList chosen;
    // The choice only fills the field and is stored with the rest on OK. When OpenFile returns
    // false, the field keeps its text and the list is not touched.
    if (UserDialogs().OpenFile(
            this, {tr("Find WinPlay3"), tr("WinPlay3 Executable|winplay3"), "/", {}, false}, chosen))
        txtWinPlayLoc->setText(chosen.first());
}

void TPreferences::butOKClick() {
    // An exception from one write skips the writes after it and the call to the port.
    Write(settings_, WinPlay3Setting, txtWinPlayLoc->text().toStdString());
    Write(settings_, RememberPlaylistSetting, chkPlaylist->isChecked());
    Write(settings_, ShowConsoleSetting, chkShowConsole->isChecked());
    Write(settings_, CloseWinplaySetting, chkCloseWinplay->isChecked());
    Write(settings_, EnableAlarmsSetting, chkAlarms->isChecked());
    Write(settings_, ConfirmDeleteSetting, chkConfirmDelete->isChecked());
    // The flag means the second button of the pair: with radAddFile checked, false is stored, and
    // LoadForm then checks radAddFile again. The list box flag works the same way.
    Write(settings_, DoubleClickSetting, !radAddFile->isChecked());
    Write(settings_, ListDoubleClickSetting, !radPlaySelect->isChecked());
    Write(settings_, RelativePathsSetting, relativePaths_->isChecked());
    Write(settings_, NewTagsAsId3v23Setting, newTagsV23_->isChecked());
    Write(settings_, AlsoWriteId3v1Setting, alsoId3v1_->isChecked());
    // A combo box without a selection has index -1, which as a size_t would lie far outside the
    // table; the maximum makes it the first entry.
    const TagCodepage codepage = TagCodepageNames[size_t(std::max(codepage_->currentIndex(), 0))].Codepage;
    // The codepage is stored by name, not by index, so stored settings do not depend on the order
    // of the table.
    Write(settings_, TagCodepageSetting, NameOf(codepage).Stored);
    Write(settings_, AlarmFadeSecondsSetting, alarmFade_->value());
    Write(settings_, TrackNoticesSetting, trackNotices_->isChecked());
    Write(settings_, LanguageSetting, language_->currentData().toString().toStdString());
    // Comes after the writes, so a listener that reads the settings finds the new values. The
    // alarm flag is read back from the store, not taken from the check box.
    if (port_ != nullptr)
        port_->OptionsStored(settings_.ReadFlag(EnableAlarmsSetting.Name), codepage);
}

TagCodepage StoredTagCodepage(SettingsStorePort& settings) {
    // A stored name that TagCodepageOf does not know also ends up as Western.
    return TagCodepageOf(Read(settings, TagCodepageSetting)).value_or(TagCodepage::Western);
}

// LoadForm fills its two check boxes from here, so the dialog shows the same values that other
// callers get.
TagWriteOptions StoredTagWriteOptions(SettingsStorePort& settings) {
    TagWriteOptions options;
    options.NewTagsAsId3v23 = Read(settings, NewTagsAsId3v23Setting);
    options.AlsoId3v1 = Read(settings, AlsoWriteId3v1Setting);
    return options;
}
