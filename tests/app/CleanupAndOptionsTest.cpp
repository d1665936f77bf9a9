// The playlist's clean-up commands, the options for relative saves, the tag codepage and the alarms'
// fade in, and Save As of an M3U8 playlist, through the main window as a person uses them.
#include "FormsFixture.h"

#include "app/Language.h"
#include "app/Preferences.h"
#include "app/StatusBar.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeView>

#include <unistd.h>

namespace {

// Binary mode keeps the "\r\n" line ends that the relative-save test compares.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The tests drive the real main window and options dialog of FormsTest: a change goes in through a
// menu action or a dialog's controls and is then looked for in the settings, the playlist model
// and the widgets. OpenMainSettings runs after the base SetUp and before a test body reads or
// writes through Settings().
class CleanupAndOptionsTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        OpenMainSettings();
    }
    void TearDown() override {
        // The codepage is reached through free functions and belongs to no window, so it would
        // outlive the test. Without this reset a test that leaves Cyrillic or Greek set would
        // change how later tests in the same process read their tags.
        SetTagCodepage(TagCodepage::Western);
        FormsTest::TearDown();
    }
    SettingsStorePort& Settings() { return TheSession->Settings(); }
    // Finds the action by its object name under the main window, then checks that the Edit1 menu
    // offers it as well. ASSERT_NE returns from this helper alone, so a missing action is reported
    // and the calling test goes on.
    void Trigger(const char* name) {
        QAction* action = MainForm->findChild<QAction*>(name);
        ASSERT_NE(action, nullptr) << name;
        EXPECT_TRUE(MainPart<QMenu>("Edit1")->actions().contains(action)) << name;
        action->trigger();
    }
    QString Row(int row) const {
        return MainPart<QTreeView>("ListView1")
            ->model()
            ->data(MainPart<QTreeView>("ListView1")->model()->index(row, 0))
            .toString();
    }
    // Runs the options dialog, lets `change` set it, and presses OK.
    void ChangeOptions(const std::function<void(TPreferences&)>& change) {
        TPreferences dialog(Settings(), MainForm);
        dialog.show();
        change(dialog);
        // click() runs the dialog's OK handling before it returns, so the settings can be checked
        // as soon as ChangeOptions is done. A dialog that was not accepted would not have
        // QDialog::Accepted as its result.
        PartOf<QPushButton>(&dialog, "butOK")->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
};

TEST_F(CleanupAndOptionsTest, CleanUpsRemoveTheirRowsAndSayHowManyWent) {
    // The folder has to exist although no file goes into it: the path "sub/../a.mp3" used below
    // resolves on disk only when "sub" is there to step out of.
    std::filesystem::create_directories(MusicFolder() / "sub");
    const std::string a = WriteSilentMp3(Music("a.mp3"), 40, Id3v1{.Song = "A"});
    const std::string b = WriteSilentMp3(Music("b.mp3"), 40, Id3v1{.Song = "B"});
    const std::string c = WriteSilentMp3(Music("c.mp3"), 40, Id3v1{.Song = "C"});
    const std::string gone = WriteSilentMp3(Music("gone.mp3"), 40, Id3v1{.Song = "G"});
    std::filesystem::create_symlink(b, Music("link to b.mp3"));
    // Seven rows from four songs: a.mp3 by two paths, b.mp3 directly and by its link, c.mp3 once
    // and gone.mp3 twice. One row of each stays, so the duplicates are 7 - 4 = 3.
    TheSession->Playlist().AddFiles({a, b, Music("sub/../a.mp3"), Music("link to b.mp3"), c, gone, gone});
    MainForm->PlaybackView.RefillTracks();
    ASSERT_EQ(TheSession->Playlist().RowCount(), 7);
    // The files go only after the rows were made, so the rows can still show the titles C and G
    // when nothing is left on disk.
    for (const std::string& file : {c, gone})
        ASSERT_EQ(::unlink(file.c_str()), 0);

    // The steps run in order on one playlist, each on the rows the one before left. Running a
    // command a second time is its nothing-to-do case. Numbers follow the new positions: C was
    // added as the fifth row and becomes "03 - C".
    const struct {
        const char* Command;
        const char* Note;
        std::vector<QString> Rows;
    } steps[] = {
        // The same file through ".." and a link; a missing file compares by its path as written.
        {"mnueditRemoveDuplicates", "3 duplicate rows removed", {"01 - A", "02 - B", "03 - C", "04 - G"}},
        {"mnueditRemoveDuplicates", "No duplicate rows", {"01 - A", "02 - B", "03 - C", "04 - G"}},
        {"mnueditRemoveMissing", "2 rows of missing files removed", {"01 - A", "02 - B"}},
        {"mnueditRemoveMissing", "No missing files", {"01 - A", "02 - B"}},
    };
    for (const auto& step : steps) {
        TheSession->Playlist().SaveAs(Music("saved.m3u")); // nothing unsaved before the step
        Trigger(step.Command);
        EXPECT_EQ(MainPart<TStatusBar>("StatusBar1")->currentMessage().toStdString(), step.Note)
            << step.Command;
        std::vector<QString> rows;
        for (int row = 0; row < TheSession->Playlist().RowCount(); ++row)
            rows.push_back(Row(row));
        EXPECT_EQ(rows, step.Rows) << step.Note;
        // A note that begins with "No " belongs to a step that removed nothing and must leave the
        // playlist unmodified. For "3 duplicate rows removed" find gives npos, which is not 0, so
        // a modified playlist is expected.
        EXPECT_EQ(TheSession->Playlist().PlaylistModified(), std::string(step.Note).find("No ") != 0)
            << step.Note;
        EXPECT_EQ(ConsolePart<QComboBox>("cmbTrack")->count(), int(step.Rows.size())) << step.Note;
    }
    EXPECT_TRUE(Dialogs.Messages.empty());
}

TEST_F(CleanupAndOptionsTest, TheOptionsOfferRelativeSavesAndTheTagCodepages) {
    TPreferences first(Settings());
    first.show();
    auto* relative = first.findChild<QCheckBox*>("chkRelativePaths");
    auto* caption = first.findChild<QLabel*>("lblTagCodepage");
    auto* codepages = first.findChild<QComboBox*>("cmbTagCodepage");
    ASSERT_TRUE(relative && caption && codepages);
    EXPECT_EQ(relative->text(), "Save playlists with paths relative to the playlist");
    EXPECT_FALSE(relative->isChecked()); // off until chosen
    EXPECT_EQ(caption->text(), "Tag text that is not UTF-8 is");
    const char* offered[] = {
        "Western (Windows-1252)",   "Central European (Windows-1250)", "Cyrillic (Windows-1251)",
        "Greek (Windows-1253)",     "Turkish (Windows-1254)",          "Hebrew (Windows-1255)",
        "Arabic (Windows-1256)",    "Baltic (Windows-1257)",           "Japanese (Shift_JIS)",
        "Simplified Chinese (GBK)", "Traditional Chinese (Big5)",      "Korean (EUC-KR)"};
    // Must hold before the loop, which runs to the combo box's count and uses it to index offered.
    ASSERT_EQ(codepages->count(), int(std::size(offered)));
    for (int i = 0; i < codepages->count(); ++i)
        EXPECT_EQ(codepages->itemText(i), offered[i]);
    EXPECT_EQ(codepages->currentIndex(), 0);
}

TEST_F(CleanupAndOptionsTest, TheOptionsOfferTheAlarmsFadeInAndStoreItBesideTheOthers) {
    // Stored values outside the range show as the nearest limit of the spin box: 9999 as 600 and
    // -3 as 0, while 45 is shown as stored. The case with nothing stored has to come first, since
    // values written by the others stay in the settings for the rest of the test.
    const struct {
        std::optional<int32_t> Stored;
        int Shown;
    } cases[] = {{std::nullopt, 0}, {45, 45}, {9999, 600}, {-3, 0}};
    for (const auto& c : cases) {
        if (c.Stored)
            Settings().WriteInt("AlarmFadeSeconds", *c.Stored);
        TPreferences dialog(Settings(), MainForm);
        dialog.show();
        EXPECT_EQ(PartOf<QLabel>(&dialog, "lblAlarmFade")->text(), "Fade in alarms over");
        EXPECT_EQ(PartOf<QLabel>(&dialog, "lblAlarmFadeUnit")->text(), "seconds");
        auto* seconds = PartOf<QSpinBox>(&dialog, "spnAlarmFade");
        EXPECT_EQ(seconds->minimum(), 0);
        EXPECT_EQ(seconds->maximum(), 600);
        EXPECT_EQ(seconds->value(), c.Shown);
    }
    ChangeOptions([](TPreferences& d) { PartOf<QSpinBox>(&d, "spnAlarmFade")->setValue(120); });
    EXPECT_EQ(Registry().Store.ReadInt("AlarmFadeSeconds"), 120);
}

TEST_F(CleanupAndOptionsTest, ARelativeSaveWritesEntriesFromThePlaylistsFolder) {
    std::filesystem::create_directories(MusicFolder() / "music");
    std::filesystem::create_directories(MusicFolder() / "lists");
    const std::string song = WriteSilentMp3(Music("music/one.mp3"), 40);
    const std::string list = Music("lists/mix.m3u");
    for (const bool relativeSaves : {false, true}) {
        ChangeOptions(
            [&](TPreferences& d) { d.findChild<QCheckBox*>("chkRelativePaths")->setChecked(relativeSaves); });
        EXPECT_EQ(Settings().ReadFlag("RelativePaths"), relativeSaves);
        TheSession->Playlists().New();
        TheSession->Playlist().AddFiles({song});
        Dialogs.FileAnswers = {QString::fromStdString(list)};
        TheSession->Playlists().SaveAs();
        // Seen from "lists", the song lies one folder up and then in "music", which gives
        // "../music/one.mp3". With the option off the entry is the path as it was added.
        EXPECT_EQ(ReadAll(list), relativeSaves ? "../music/one.mp3\r\n" : song + "\r\n");
    }
}

TEST_F(CleanupAndOptionsTest, AChosenCodepageIsStoredUsedAndTheRowsReadAnew) {
    const Id3v1 cyrillic{.Song = "\xCA\xE8\xED\xEE"}; // "Кино" in Windows-1251
    const std::string song = WriteSilentMp3(Music("kino.mp3"), 40, cyrillic);
    TheSession->Playlist().AddFiles({song});
    EXPECT_EQ(Row(0), "01 - \xC3\x8A\xC3\xA8\xC3\xAD\xC3\xAE"); // Western's reading
    // The playlist already holds the song and is not filled again, so the Cyrillic title checked
    // below can only come from the rows being read anew on OK.
    ChangeOptions([](TPreferences& d) {
        d.findChild<QComboBox*>("cmbTagCodepage")->setCurrentText("Cyrillic (Windows-1251)");
    });
    EXPECT_EQ(Settings().ReadText("TagCodepage"), "WINDOWS-1251");
    EXPECT_EQ(CurrentTagCodepage(), TagCodepage::Cyrillic);
    EXPECT_EQ(Row(0), "01 - \xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE");

    TPreferences again(Settings()); // the stored choice is what the dialog shows next time
    again.show();
    EXPECT_EQ(again.findChild<QComboBox*>("cmbTagCodepage")->currentText(), "Cyrillic (Windows-1251)");
}

TEST_F(CleanupAndOptionsTest, StartUpReadsTagsInTheStoredCodepage) {
    // The name is in lower case here, while the options dialog stores "WINDOWS-1251" in capitals;
    // start-up has to accept either.
    StoreLaterRun([](TSettingsStore& s) {
        s.WriteFlag("RememberPlaylist", false);
        s.WriteText("TagCodepage", "windows-1253");
    });
    RunStartup(*MainForm, *Console);
    EXPECT_EQ(CurrentTagCodepage(), TagCodepage::Greek);
}

TEST_F(CleanupAndOptionsTest, SaveAsOfAnM3u8PlaylistOffersAndKeepsM3u8) {
    const std::string song = WriteSilentMp3(Music("one.mp3"), 40);
    const struct {
        const char* Opened; // the playlist's own file, empty for a new one
        const char* FirstKind;
        const char* Written;
    } cases[] = {
        {"", "WinPlay3 Playlist Files (*.m3u)|*.m3u", "copy.m3u"},
        {"list.m3u8", "M3U8 Playlist Files (*.m3u8)|*.m3u8", "copy.m3u8"},
        {"list.m3u", "WinPlay3 Playlist Files (*.m3u)|*.m3u", "copy.m3u"},
    };
    for (const auto& c : cases) {
        // The first and third cases both write "copy.m3u". Without a fresh folder the third could
        // pass on the file left by the first.
        std::filesystem::remove_all(MusicFolder() / "out");
        std::filesystem::create_directories(MusicFolder() / "out");
        if (*c.Opened != '\0') {
            // The stream is a temporary that closes at the end of this statement, so the line is
            // written out before OpenPlaylistFile reads the file.
            std::ofstream(Music(c.Opened), std::ios::binary) << song << "\n";
            ASSERT_TRUE(TheSession->Playlists().OpenPlaylistFile(Music(c.Opened))) << c.Opened;
        } else {
            TheSession->Playlists().New();
            TheSession->Playlist().AddFiles({song});
        }
        // The name is answered without an extension, so the save has to add it: ".m3u8" when the
        // opened playlist was an M3U8, ".m3u" in the other two cases.
        Dialogs.FileAnswers = {QString::fromStdString(Music("out/copy"))};
        TheSession->Playlists().SaveAs();
        const QString filter = Dialogs.FileDialogs.back().Filter;
        EXPECT_TRUE(filter.startsWith(c.FirstKind)) << filter.toStdString();
        EXPECT_TRUE(filter.contains("(*.m3u8)|*.m3u8")) << filter.toStdString();
        EXPECT_TRUE(std::filesystem::exists(Music(std::string("out/") + c.Written))) << c.Written;
        EXPECT_EQ(TheSession->Playlist().PlaylistFileName(), Music(std::string("out/") + c.Written));
    }
}

} // namespace

TEST_F(CleanupAndOptionsTest, TheOptionsOfferEachLanguageByItsOwnNameAndStoreTheChoiceForTheNextStart) {
    {
        TPreferences dialog(Settings(), MainForm);
        dialog.show();
        EXPECT_EQ(PartOf<QLabel>(&dialog, "lblLanguage")->text(), "Language:");
        EXPECT_EQ(PartOf<QLabel>(&dialog, "lblLanguageNote")->text(),
                  "A new language applies when Tunaria next starts.");
        auto* languages = PartOf<QComboBox>(&dialog, "cmbLanguage");
        const char* offered[] = {"System",
                                 "English",
                                 "Deutsch",
                                 "Fran\u00e7ais",
                                 "Espa\u00f1ol",
                                 "\u0420\u0443\u0441\u0441\u043a\u0438\u0439",
                                 "\u65e5\u672c\u8a9e"};
        ASSERT_EQ(languages->count(), int(std::size(offered)));
        for (int i = 0; i < languages->count(); ++i)
            EXPECT_EQ(languages->itemText(i), QString::fromUtf8(offered[i]));
        EXPECT_EQ(languages->currentIndex(), 0); // nothing stored: the desktop's
    }
    // Index 6 is the last entry of the list above, Japanese. What is stored is the code "ja" and
    // not the name shown.
    ChangeOptions([](TPreferences& d) { PartOf<QComboBox>(&d, "cmbLanguage")->setCurrentIndex(6); });
    EXPECT_EQ(Registry().Store.ReadText("Language"), "ja");
    {
        TPreferences again(Settings(), MainForm);
        again.show();
        EXPECT_EQ(PartOf<QComboBox>(&again, "cmbLanguage")->currentText(),
                  QString::fromUtf8("\u65e5\u672c\u8a9e"));
    }
    // The windows of this run keep their language; the next start reads the choice before any window.
    EXPECT_EQ(MainForm->windowTitle(), "Tunaria v0.91 Beta");
    EXPECT_EQ(StoredLanguage(), "ja");
    ChangeOptions([](TPreferences& d) { PartOf<QComboBox>(&d, "cmbLanguage")->setCurrentIndex(0); });
    EXPECT_EQ(Registry().Store.ReadText("Language"), "");
}

TEST(LanguageTest, TheEnvironmentOverridesTheStoredChoiceWhichOverridesTheDesktop) {
    // A run may already force a language through this variable, so its value is kept and put back
    // at the end. The checks in between are EXPECT ones, which carry on after a failure, so a
    // failed check does not skip the restore.
    const QByteArray forced = qgetenv("TUNARIA_LANGUAGE");
    qunsetenv("TUNARIA_LANGUAGE");
    EXPECT_EQ(ChosenLanguage("de"), "de");
    EXPECT_EQ(ChosenLanguage("en"), "en");
    // The result depends on the machine, so each of the six languages is accepted here, and the
    // value found serves as the expected one for "xx" below.
    const QString desktop = ChosenLanguage(""); // the desktop's first language that ships, else English
    EXPECT_TRUE(desktop == "en" || desktop == "de" || desktop == "fr" || desktop == "es" || desktop == "ru" ||
                desktop == "ja")
        << desktop.toStdString();
    EXPECT_EQ(ChosenLanguage("xx"), desktop); // a choice that does not ship is the desktop's
    qputenv("TUNARIA_LANGUAGE", "ru");
    EXPECT_EQ(ChosenLanguage("de"), "ru");
    qputenv("TUNARIA_LANGUAGE", "en");
    EXPECT_EQ(ChosenLanguage("de"), "en");
    if (forced.isEmpty())
        qunsetenv("TUNARIA_LANGUAGE");
    else
        qputenv("TUNARIA_LANGUAGE", forced);
}
