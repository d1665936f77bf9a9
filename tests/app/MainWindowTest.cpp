// The main window as a person meets it: its components and commands, the playlist commands with
// answered dialogs, the file pane, the console's layout rules; and a picture of each window.
#include "FormsFixture.h"

#include "app/About.h"
#include "app/PlaylistItemModel.h"
#include "app/Preferences.h"
#include "app/Splash.h"
#include "app/StatusBar.h"
#include "filepane/FileBoxes.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

namespace {

// Looks through all descendants for a child that has both this object name and type T. A miss is
// recorded with EXPECT, since an ASSERT cannot be used in a function that returns a value. The
// null pointer still comes back, so a caller must check it before use.
template <typename T> T* Find(QObject* root, const char* name) {
    T* found = root->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Settings that the handlers read, on the settings key.
void OpenSettings(TMainForm& form, bool doubleClickPlays = false) {
    // The form's core takes ownership of the store. It has to be opened before Settings() is used
    // below, and the flag is written after Software and then Tunaria have been opened.
    form.Core().OpenSettings(std::make_unique<TSettingsStore>());
    form.Core().Settings().OpenPath("Software", true);
    form.Core().Settings().OpenPath("Tunaria", true);
    form.Core().Settings().WriteFlag("DoubleClick", doubleClickPlays);
}

// The play state as a play leaves it, set through the edit that may move it.
void PlayAs(const PlayState& state) {
    // Replaces the whole state, so fields the caller leaves out take their defaults instead of
    // keeping earlier values. The state is captured by reference and callers pass temporaries, so
    // the lambda has to run before PlayAs returns.
    TheSession->EditRows([&state](PlaylistModel&, PlayState& play) {
        play = state;
        return PlaylistResult{};
    });
}

// Binary mode keeps each "\r\n" as it is on disk, which the comparison of the saved playlist
// depends on. A file that cannot be opened gives an empty string, so a missing file shows up as a
// failed comparison in the caller.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

} // namespace

TEST_F(FormsTest, ToolbarAndFileButtonsCarryTheirHintsAndInitialStates) {
    // Each row is an object name, its tooltip and whether it starts enabled. Pause, Stop, Previous
    // and Next start disabled, and so do the four file buttons at the end, because no file is
    // selected yet.
    struct Button {
        const char* Name;
        const char* Hint;
        bool Enabled;
    } buttons[] = {
        {"SpeedButton1", "Create a new Playlist", true},
        {"SpeedButton2", "Open an existing Playlist", true},
        {"SpeedButton3", "Save this Playlist", true},
        {"SpeedButton4", "Preferences", true},
        {"SpeedButton20", "Open Alarms", true},
        {"SpeedButton15", "Refresh Playlist", true},
        {"SpeedButton16", "Shuffle Playlist", true},
        {"SpeedButton17", "Move Track Up", true},
        {"SpeedButton18", "Move Track Down", true},
        {"SpeedButton21", "Remove From List", true},
        {"btnRepeat", "Repeat Play", true},
        {"SpeedButton5", "Play Current Playlist", true},
        {"SpeedButton6", "Pause", false},
        {"SpeedButton7", "Stop", false},
        {"SpeedButton8", "Previous Track", false},
        {"SpeedButton9", "Next Track", false},
        {"SpeedButton10", "Show Console", true},
        {"SpeedButton19", "About Tunaria...", true},
        {"SpeedButton11", "Play Selected File", false},
        {"SpeedButton12", "Add File(s) to Playlist", false},
        {"SpeedButton13", "Delete File", false},
        {"SpeedButton14", "Edit ID3 Tag Information", false},
    };
    for (const Button& b : buttons) {
        QToolButton* button = Find<QToolButton>(MainForm, b.Name);
        // Find has already reported the missing name; this ends the test before the null pointer
        // is used, so the rows after it are not checked.
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->toolTip(), b.Hint) << b.Name;
        EXPECT_EQ(button->isEnabled(), b.Enabled) << b.Name;
    }
    EXPECT_EQ(MainPart<QSlider>("VolumeTrackBar1")->toolTip(), "Adjust Volume");
    // The volume starts at the top of its range, 32 of 32.
    EXPECT_EQ(MainPart<QSlider>("VolumeTrackBar1")->maximum(), 32);
    EXPECT_EQ(MainPart<QSlider>("VolumeTrackBar1")->value(), 32);
}

TEST_F(FormsTest, MenusCarryTheirCaptionsAndOnlyTheFileBoxRefreshHasAShortcut) {
    // Each row is an action's object name, caption and initial enabled state. The popup entries
    // start enabled even where the matching toolbar button does not: mnuPlay is enabled while
    // SpeedButton11 is disabled. mnueditProp starts disabled and is enabled once a file is
    // selected.
    struct Item {
        const char* Name;
        const char* Caption;
        bool Enabled;
    } items[] = {
        {"mnufileNew", "&New", true},
        {"mnufileOpen", "&Open...", true},
        {"mnufileSave", "&Save Playlist", true},
        {"mnufileSaveAs", "Save Playlist As...", true},
        {"mnuImportMuse", "&Import museArc Playlist...", true},
        {"mnumuseArc", "Export to &museArc Playlist...", true},
        {"mnufileHTML", "Export to &HTML Table...", true},
        {"mnufileExit", "&Exit", true},
        {"mnueditAdd", "Add", true},
        {"mnueditRemove", "Remove", true},
        {"mnueditProp", "Properties...", false},
        {"mnuPrefs", "Preferences...", true},
        {"mnuAlarms", "Edit Alarms...", true},
        {"mnuplayPlay", "Play", true},
        {"mnuplayPause", "Pause", false},
        {"mnuplayStop", "Stop", false},
        {"mnuplayRW", "Previous Track", false},
        {"mnuplayFF", "Next Track", false},
        {"HideShowWinPlay31", "Show WinPlay3", true},
        {"mnuSleepTimer", "Sleep Timer...", true},
        {"mnuhelpReadMe", "Readme.txt", true},
        {"mnuhelpAbout", "About...", true},
        {"mnuPlay", "Play", true},
        {"mnuAdd", "Add to Playlist", true},
        {"mnuDelete", "Delete File", true},
        {"mnuRename", "Rename File", true},
        {"mnuFileRefresh", "Refresh", true},
        {"mnuProperties", "Properties...", true},
        {"mnuPlay1", "Play", true},
        {"mnuPlaylist", "Play Current Playlist", true},
        {"mnuRemove", "Remove From Playlist", true},
        {"mnuShuffle", "Shuffle Playlist", true},
        {"mnuMoveUp", "Move Up", true},
        {"mnuMoveDown", "Move Down", true},
        {"mnuRefresh", "Refresh", true},
        {"mnuProperties1", "Properties...", true},
        {"mnuShowMainForm", "Show Tunaria", true},
        {"mnuConsole", "Show Console", true},
        {"mnuTrayPlay", "Play", true},
        {"mnuTraySleepTimer", "Sleep Timer...", true},
        {"mnuTrayExit", "Exit Tunaria", true},
    };
    for (const Item& i : items) {
        QAction* action = Find<QAction>(MainForm, i.Name);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), i.Caption) << i.Name;
        EXPECT_EQ(action->isEnabled(), i.Enabled) << i.Name;
        // Both sides are true for an action without a shortcut. For mnuFileRefresh both must be
        // false, so it has to have one. The name is turned into a std::string because comparing
        // two char pointers would compare addresses, not text.
        EXPECT_EQ(action->shortcut().isEmpty(), std::string(i.Name) != "mnuFileRefresh") << i.Name;
    }
    EXPECT_FALSE(MainPart<QAction>("HideShowWinPlay31")->isChecked());
}

TEST_F(FormsTest, TheWindowIsFixedAlwaysOnTopWithTheDesignedListAndStatusBar) {
    EXPECT_EQ(MainForm->windowTitle(), "Tunaria v0.91 Beta");
    // The central widget leaves out the window frame and the menu bar, so this size does not vary
    // with the desktop's style.
    EXPECT_EQ(MainForm->centralWidget()->size(), QSize(618, 398));
    EXPECT_TRUE(MainForm->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(MainForm->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(MainPart<QTabWidget>("PageControl1")->tabText(0), "Current Playlist - Untitled");

    const char* captions[] = {"   Song Name", "Artist", "Album", "Bitrate",  "Genre",
                              "Comment",      "Year",   "Time",  "Size (MB)"};
    // The widths add up to 967 pixels against a central widget 618 wide, so the columns do not all
    // fit in view at once.
    const int widths[] = {185, 164, 164, 60, 80, 164, 40, 50, 60};
    QAbstractItemModel* model = MainPart<QTreeView>("ListView1")->model();
    for (int c = 0; c < 9; ++c) {
        EXPECT_EQ(model->headerData(c, Qt::Horizontal).toString(), captions[c]);
        EXPECT_EQ(MainPart<QTreeView>("ListView1")->columnWidth(c), widths[c]);
        const auto alignment =
            model->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>();
        // Time (column 7) and Size (column 8) are centred and the seven before them are not. At
        // column 6 both sides are false, at column 7 both are true. The flags are cast to bool so
        // that they compare with the result of c >= 7.
        EXPECT_EQ(bool(alignment & Qt::AlignHCenter), c >= 7) << c;
    }

    // The leading space belongs to the initial file size text. The text written when a file is
    // selected starts without it.
    const char* texts[] = {" File Size: 0 bytes", "Track Time: 0:00", "Playlist Time: 00:00", "Stopped"};
    const int panelWidths[] = {135, 110, 110};
    // Checked with ASSERT because the loops below index the panels up to 3. The width of the last
    // panel is not checked.
    ASSERT_EQ(MainPart<TStatusBar>("StatusBar1")->PanelCount(), 4);
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(MainPart<TStatusBar>("StatusBar1")->PanelText(p), texts[p]);
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(MainPart<TStatusBar>("StatusBar1")->PanelWidth(p), panelWidths[p]);
    EXPECT_FALSE(MainPart<QTimer>("Timer2")->isActive());
    EXPECT_EQ(MainPart<QTimer>("Timer2")->interval(), 1000);
    // Timer3 is the timer that the options dialog stops when alarms are switched off.
    EXPECT_EQ(MainPart<QTimer>("Timer3")->interval(), 5000);
}

TEST_F(FormsTest, TheRepeatButtonToggles) {
    MainPart<QToolButton>("btnRepeat")->click();
    EXPECT_TRUE(MainPart<QToolButton>("btnRepeat")->isChecked());
    MainPart<QToolButton>("btnRepeat")->click();
    EXPECT_FALSE(MainPart<QToolButton>("btnRepeat")->isChecked());
}

namespace {

// Records which of the message handlers ran.
class RecordingForm : public TMainForm {
public:
    // A second main window on the same session as the fixture's own, so the test can watch the
    // handlers without touching MainForm.
    RecordingForm() : TMainForm(*TheSession) {}
    std::vector<std::string> Calls;
    // Does not call the base handler, so the message is noted and has no other effect.
    void TrayIconMessage(TMessage&) override { Calls.push_back("tray"); }

protected:
    // Reached by messages that no handler of the window takes. The number is kept in the entry so
    // that the order of arrival can be checked.
    void InheritedDispatch(TMessage& m) override { Calls.push_back("inherited " + std::to_string(m.Msg)); }
};

} // namespace

// The player's reports (1425 to 1428) are its port's: posted by a process that is no player's, they
// reach the window as any other message it does not take.
TEST_F(FormsTest, PrivateMessagesReachTheirHandlersThroughTheLayer) {
    RecordingForm form;
    // Posting just queues the message, so no call is recorded until the wait below lets events
    // run. The second argument varies with the message, from 3 for 1423 to 9 for 1429.
    for (UINT message : {1423u, 1424u, 1425u, 1426u, 1427u, 1428u, 1429u})
        ASSERT_TRUE(PostMessageA(form.Handle(), message, message - 1420, 0));
    ASSERT_TRUE(WaitUntil([&] { return form.Calls.size() == 7; }));
    // 1424 alone goes to the tray handler; the other six fall through to InheritedDispatch. The
    // list also proves that messages are handled in the order they were posted.
    EXPECT_EQ(form.Calls,
              (std::vector<std::string>{"inherited 1423", "tray", "inherited 1425", "inherited 1426",
                                        "inherited 1427", "inherited 1428", "inherited 1429"}));
}

TEST_F(FormsTest, AddingSavingAndReopeningAPlaylistThroughTheWindow) {
    // The three files cover a full tag, no tag and a tag with just a song name, so the captions
    // below show both the tag's title and the fallback to the file name.
    WriteSilentMp3(Music("a.mp3"), 100, Id3v1{.Song = "Alpha", .Artist = "Ann", .Genre = 14});
    WriteSilentMp3(Music("b.mp3"), 200);
    WriteSilentMp3(Music("c.mp3"), 300, Id3v1{.Song = "Gamma"});
    OpenSettings(*MainForm);
    MainPart<TDirectoryListBox>("DirectoryListBox1")->SetDirectory(MusicFolder().string());
    ASSERT_EQ(MainPart<TFileListBox>("FileListBox1")->count(), 3);
    MainPart<TFileListBox>("FileListBox1")->selectAll();
    // NoUpdate moves the current row without changing the selection. A plain setCurrentRow would
    // reduce the selection to the first file, and the click would then add one row instead of
    // three.
    MainPart<TFileListBox>("FileListBox1")->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    ASSERT_TRUE(MainPart<QToolButton>("SpeedButton12")->isEnabled()); // the first selection enabled it
    MainPart<QToolButton>("SpeedButton12")->click();

    ASSERT_EQ(TheSession->Playlist().RowCount(), 3);
    QAbstractItemModel* rows = MainPart<QTreeView>("ListView1")->model();
    // Column 0 joins a two-digit row number to the song name, or to the file name when there is no
    // tag, as in "02 - b.mp3".
    EXPECT_EQ(rows->data(rows->index(0, 0)).toString(), "01 - Alpha");
    EXPECT_EQ(rows->data(rows->index(0, 4)).toString(), "R&B");
    EXPECT_EQ(rows->data(rows->index(1, 0)).toString(), "02 - b.mp3");
    // Adding files labels the panel "Total Time", while loading a playlist labels it "Playlist
    // Time". Both start with a space; the text of an empty list does not.
    EXPECT_TRUE(MainPart<TStatusBar>("StatusBar1")->PanelText(2).startsWith(" Total Time: "));
    EXPECT_TRUE(TheSession->Playlist().PlaylistModified());
    // The console's track box follows the playlist, with one entry for each row.
    EXPECT_EQ(ConsolePart<QComboBox>("cmbTrack")->count(), 3);

    // Untitled: Save asks for a name and adds the ending.
    const std::string list = Music("mix");
    Dialogs.FileAnswers = {QString::fromStdString(list)};
    MainPart<QToolButton>("SpeedButton3")->click();
    ASSERT_EQ(Dialogs.FileDialogs.size(), 1u);
    EXPECT_EQ(Dialogs.FileDialogs[0].Title, "Save a playlist");
    EXPECT_EQ(Dialogs.FileDialogs[0].Filter,
              "WinPlay3 Playlist Files (*.m3u)|*.m3u|M3U8 Playlist Files (*.m3u8)|*.m3u8");
    // The saved file holds one full path per line in row order, each ended by "\r\n", with no
    // header line.
    EXPECT_EQ(ReadAll(list + ".m3u"),
              Music("a.mp3") + "\r\n" + Music("b.mp3") + "\r\n" + Music("c.mp3") + "\r\n");
    EXPECT_EQ(MainPart<QTabWidget>("PageControl1")->tabText(0), "Current Playlist - mix.m3u");
    // Saving clears the modified mark, and this is what lets New go ahead without a question.
    EXPECT_FALSE(TheSession->Playlist().PlaylistModified());

    MainPart<QToolButton>("SpeedButton1")->click(); // New: nothing unsaved, so no question
    EXPECT_EQ(TheSession->Playlist().RowCount(), 0);
    EXPECT_EQ(MainPart<TStatusBar>("StatusBar1")->PanelText(2), "Playlist Time: 00:00");
    EXPECT_EQ(MainPart<QTabWidget>("PageControl1")->tabText(0), "Current Playlist - Untitled");
    // -1 means that no track is current.
    EXPECT_EQ(TheSession->Playback().Play().CurrentTrack, -1);

    Dialogs.FileAnswers = {QString::fromStdString(list + ".m3u")};
    MainPart<QToolButton>("SpeedButton2")->click();
    EXPECT_EQ(Dialogs.FileDialogs.back().Title, "Load a Playlist");
    EXPECT_EQ(Dialogs.FileDialogs.back().Filter, "WinPlay3 Playlist Files (*.m3u)|*.m3u;*.m3u8");
    EXPECT_EQ(TheSession->Playlist().RowCount(), 3);
    EXPECT_TRUE(MainPart<TStatusBar>("StatusBar1")->PanelText(2).startsWith(" Playlist Time: "));
    // Covers the whole run: adding, saving, clearing and loading must not have put up a single
    // message.
    EXPECT_TRUE(Dialogs.Messages.empty());
}

TEST(FileDialogFilters, QtFiltersByThePatternsAfterEachBar) {
    // A filter alternates a description and its patterns, split by bars, while Qt wants the
    // patterns in brackets, separated by spaces. Brackets that end a description are replaced, so
    // "(*.m3u)|*.m3u;*.m3u8" becomes "(*.m3u *.m3u8)". Brackets in the middle stay, as in "Odd
    // (old) files", and a description without any gains them, as in "All (*)".
    const std::pair<QString, QStringList> cases[] = {
        {"WinPlay3 Playlist Files (*.m3u)|*.m3u", {"WinPlay3 Playlist Files (*.m3u)"}},
        {"WinPlay3 Playlist Files (*.m3u)|*.m3u;*.m3u8", {"WinPlay3 Playlist Files (*.m3u *.m3u8)"}},
        {"Playlist Files (*.m3u)|*.m3u|MP3 Files (*.mp3)|*.mp3",
         {"Playlist Files (*.m3u)", "MP3 Files (*.mp3)"}},
        {"All|*", {"All (*)"}},
        {"Odd (old) files|*.x", {"Odd (old) files (*.x)"}},
    };
    for (const auto& [filter, expected] : cases)
        EXPECT_EQ(QtNameFilters(filter), expected) << filter.toStdString();
}

TEST_F(FormsTest, ReplacingAnUnsavedPlaylistAsksFirst) {
    WriteSilentMp3(Music("x.mp3"), 50);
    // Adding the file leaves the playlist with unsaved changes, which is what makes New ask.
    TheSession->Playlist().AddFiles({Music("x.mp3")});
    // Cancel gives up the command and keeps the row; No, further down, discards the changes and
    // clears the list.
    Dialogs.Answers = {idCancel};
    MainPart<QAction>("mnufileNew")->trigger();
    EXPECT_EQ(TheSession->Playlist().RowCount(), 1);
    Dialogs.Answers = {idNo};
    MainPart<QAction>("mnufileNew")->trigger();
    EXPECT_EQ(TheSession->Playlist().RowCount(), 0);
    // One question for each attempt, so the answer to the first is not remembered for the second.
    ASSERT_EQ(Dialogs.Messages.size(), 2u);
    EXPECT_EQ(Dialogs.Messages[1].Icon, TMsgIcon::Question);
}

TEST_F(FormsTest, EditingCommandsActOnTheSelectedRow) {
    for (const char* name : {"1.mp3", "2.mp3", "3.mp3"})
        WriteSilentMp3(Music(name), 50, Id3v1{.Song = std::string("Song ") + name[0]});
    TheSession->Playlist().AddFiles({Music("1.mp3"), Music("2.mp3"), Music("3.mp3")});
    // Makes the row both current and selected, across all its columns, and drops any earlier
    // selection.
    auto select = [&](int row) {
        MainPart<QTreeView>("ListView1")
            ->selectionModel()
            ->setCurrentIndex(MainPart<QTreeView>("ListView1")->model()->index(row, 0),
                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    };
    auto caption = [&](int row) {
        return MainPart<QTreeView>("ListView1")->model()->index(row, 0).data().toString();
    };

    select(2);
    MainPart<QToolButton>("SpeedButton17")->click(); // up
    // The third song now sits in row 1 and is renumbered to "02". The selection moves with it, so
    // the remove commands below act on the same song without another select call.
    EXPECT_EQ(caption(1), "02 - Song 3");
    EXPECT_EQ(MainForm->SelectedRow(), 1);

    // The track that plays cannot be removed.
    PlayAs(PlayState{1, true, true});
    MainPart<QToolButton>("SpeedButton21")->click();
    ASSERT_EQ(Dialogs.Messages.size(), 1u);
    EXPECT_EQ(Dialogs.Messages[0].Text, "You cannot remove a file while it is playing!");
    EXPECT_EQ(Dialogs.Messages[0].Caption, "Error");
    EXPECT_EQ(TheSession->Playlist().RowCount(), 3);

    // With the default state nothing plays, so the same click on the same row now removes it.
    PlayAs(PlayState{});
    MainPart<QToolButton>("SpeedButton21")->click();
    EXPECT_EQ(TheSession->Playlist().RowCount(), 2);
    EXPECT_EQ(ConsolePart<QComboBox>("cmbTrack")->count(), 2);
}

TEST_F(FormsTest, ExportsAndImportUseTheirDialogs) {
    WriteSilentMp3(Music("e.mp3"), 50, Id3v1{.Song = "Tom & <Jerry>"});
    // Nothing to export: no dialog at all.
    MainPart<QAction>("mnufileHTML")->trigger();
    MainPart<QAction>("mnumuseArc")->trigger();
    EXPECT_TRUE(Dialogs.FileDialogs.empty());

    TheSession->Playlist().AddFiles({Music("e.mp3")});
    // The answers are used in order: "page" for the HTML export, "list.pls" for the museArc
    // export. The first has no ending, and the file read back below is "page.html".
    Dialogs.FileAnswers = {QString::fromStdString(Music("page")), QString::fromStdString(Music("list.pls"))};
    MainPart<QAction>("mnufileHTML")->trigger();
    MainPart<QAction>("mnumuseArc")->trigger();
    ASSERT_EQ(Dialogs.FileDialogs.size(), 2u);
    EXPECT_EQ(Dialogs.FileDialogs[0].Title, "Export to HTML...");
    EXPECT_EQ(Dialogs.FileDialogs[0].Filter, "HTML File (*.html)|*.html");
    EXPECT_EQ(Dialogs.FileDialogs[1].Title, "Export to museArc Playlist...");
    const std::string page = ReadAll(Music("page.html"));
    // Text from a tag is escaped on its way into the page: "&" becomes "&amp;" and the angle
    // brackets become "&lt;" and "&gt;". The next check makes sure the raw form is not there as
    // well.
    EXPECT_NE(page.find("Tom &amp; &lt;Jerry&gt;"), std::string::npos);
    EXPECT_EQ(page.find("<Jerry>"), std::string::npos);

    MainPart<QToolButton>("SpeedButton1")->click();
    Dialogs.Answers = {idNo};
    Dialogs.FileAnswers = {QString::fromStdString(Music("list.pls"))};
    MainPart<QAction>("mnuImportMuse")->trigger();
    EXPECT_EQ(Dialogs.FileDialogs.back().Title, "Import a museArc Playlist...");
    EXPECT_EQ(TheSession->Playlist().RowCount(), 1);
    EXPECT_EQ(MainPart<QTabWidget>("PageControl1")->tabText(0), "Current Playlist - list.pls");
    // An import puts the file's name on the tab but leaves the playlist's own file name empty,
    // unlike opening an .m3u file.
    EXPECT_TRUE(TheSession->Playlist().PlaylistFileName().empty());
}

TEST_F(FormsTest, SelectingAFileFillsTheInformationPanel) {
    OpenSettings(*MainForm);
    WriteSilentMp3(
        Music("tagged.mp3"), 8289,
        Id3v1{.Song = "Night & Day", .Artist = "Band", .Genre = 14}); // 3,456,641 bytes with the tag
    WriteSilentMp3(Music("plain.mp3"), 100);
    MainPart<TDirectoryListBox>("DirectoryListBox1")->SetDirectory(MusicFolder().string());
    auto select = [&](const char* name) {
        const auto found = MainPart<TFileListBox>("FileListBox1")->findItems(name, Qt::MatchExactly);
        // An ASSERT inside a lambda leaves the lambda, not the test. It guards first(), which
        // needs at least one match.
        ASSERT_EQ(found.size(), 1);
        MainPart<TFileListBox>("FileListBox1")->setCurrentItem(found.first());
    };

    select("tagged.mp3");
    EXPECT_EQ(MainPart<QLabel>("lblSongName")->text(), "Night & Day"); // an ampersand is no accelerator mark
    EXPECT_EQ(MainPart<QLabel>("lblArtist")->text(), "Band");
    EXPECT_EQ(MainPart<QLabel>("lblGenre")->text(), "R&B");
    EXPECT_EQ(MainPart<QLabel>("lblBitrate")->text(), "128 kBps");
    // 8289 frames of 417 bytes are 3,456,513 bytes, and the 128 bytes of the ID3v1 tag bring that
    // to 3,456,641.
    EXPECT_EQ(MainPart<TStatusBar>("StatusBar1")->PanelText(0), "File Size: 3,456,641 bytes");
    // At 128 kBps, 3,456,641 bytes are 27,653,128 bits, or about 216 seconds: 3 minutes 36.
    EXPECT_EQ(MainPart<TStatusBar>("StatusBar1")->PanelText(1), "Track Time: 3:36");
    EXPECT_TRUE(MainPart<QAction>("mnueditProp")->isEnabled());

    select("plain.mp3");
    EXPECT_EQ(MainPart<QLabel>("lblSongName")->text(), "No ID3 Tag Information");
    // The artist and genre of the file selected before must be cleared, not left beside the new
    // file.
    EXPECT_EQ(MainPart<QLabel>("lblArtist")->text(), "");
    EXPECT_EQ(MainPart<QLabel>("lblGenre")->text(), "");

    // Gone since the box was filled: the error, then zero texts; the buttons stay enabled.
    std::filesystem::remove(Music("tagged.mp3"));
    // The box has not been refreshed since the file was removed, so the name is still there to
    // select.
    select("tagged.mp3");
    ASSERT_EQ(Dialogs.Messages.size(), 1u);
    EXPECT_EQ(Dialogs.Messages[0].Text, "Unable to open MP3 file for read!");
    EXPECT_EQ(MainPart<QLabel>("lblBitrate")->text(), "0 kBps");
    EXPECT_EQ(MainPart<TStatusBar>("StatusBar1")->PanelText(0), "File Size: 0 bytes");
    EXPECT_TRUE(MainPart<QToolButton>("SpeedButton14")->isEnabled());
}

TEST_F(FormsTest, F5ListsFilesAddedFromOutsideAndADoubleClickAdds) {
    OpenSettings(*MainForm, false);
    WriteSilentMp3(Music("old.mp3"), 10);
    MainPart<TDirectoryListBox>("DirectoryListBox1")->SetDirectory(MusicFolder().string());
    const int before = MainPart<TFileListBox>("FileListBox1")->count();
    WriteSilentMp3(Music("new.mp3"), 10);
    WriteSilentMp3(Music("LOUD.MP3"), 10);
    // The temporary stream closes at the end of this statement, so the file is on disk before F5
    // is pressed.
    std::ofstream(Music("notes.txt")) << "not music";
    MainForm->show();
    MainForm->activateWindow();
    // The key goes to the box that has the focus and F5 is a shortcut of the window, so the window
    // must be active before the key is sent.
    ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm));
    MainPart<TFileListBox>("FileListBox1")->setFocus();
    QTest::keyClick(MainPart<TFileListBox>("FileListBox1"), Qt::Key_F5);
    // new.mp3 and LOUD.MP3 are added and notes.txt is not, so the box filters by ending and
    // ignores its case.
    EXPECT_EQ(MainPart<TFileListBox>("FileListBox1")->count(), before + 2);

    MainPart<TFileListBox>("FileListBox1")->setCurrentRow(0);
    MainPart<TFileListBox>("FileListBox1")->item(0)->setSelected(true);
    // Runs the double-click handling directly. DoubleClick was stored as false above, so the file
    // is added to the playlist instead of played.
    MainForm->CheckDblClick();
    EXPECT_EQ(TheSession->Playlist().RowCount(), 1);
}

TEST_F(FormsTest, TheConsoleFollowsItsResizeRules) {
    EXPECT_EQ(Console->windowTitle(), "Tunaria Console");
    // The console can also be found through the native window call, by its class name and title,
    // and gives the same handle.
    EXPECT_EQ(FindWindowA("TConsole", "Tunaria Console"), Console->Handle());
    EXPECT_EQ(Console->minimumSize(), QSize(305, 133));
    // The least and the greatest height are both 133, so only the width can be changed.
    EXPECT_EQ(Console->maximumHeight(), 133);
    Console->show();
    Console->resize(500, 133);
    ASSERT_TRUE(WaitUntil([&] { return Console->width() == 500; }));
    // At a width of 500, Stop and BitBtn1 share one column 32 pixels short of the right edge (500
    // - 468). The frame and the track box both end up 104 narrower than the window (500 - 396).
    EXPECT_EQ(ConsolePart<QToolButton>("btnStop")->x(), 468);
    EXPECT_EQ(ConsolePart<QToolButton>("BitBtn1")->x(), 468);
    EXPECT_EQ(ConsolePart<QToolButton>("btnPause")->x(), 445);
    EXPECT_EQ(ConsolePart<QToolButton>("btnFF")->x(), 428);
    EXPECT_EQ(ConsolePart<QToolButton>("btnPlay")->x(), 405);
    EXPECT_EQ(ConsolePart<QSlider>("TrackBar1")->x(), 403);
    EXPECT_EQ(ConsolePart<QFrame>("Shape1")->width(), 396);
    EXPECT_EQ(ConsolePart<QComboBox>("cmbTrack")->width(), 396);
    EXPECT_EQ(ConsolePart<QLabel>("lblTime")->x(), 339);
    // With an empty playlist there is no track to step to in either direction.
    EXPECT_FALSE(ConsolePart<QToolButton>("btnRW")->isEnabled());
    EXPECT_FALSE(ConsolePart<QToolButton>("btnFF")->isEnabled());
    // The console's text has two spaces after the colon, where the main window's has one.
    EXPECT_EQ(ConsolePart<TStatusBar>("StatusBar1")->PanelText(0), "Playlist Time:  00:00");

    MainForm->show();
    ConsolePart<QToolButton>("BitBtn1")->click();
    // BitBtn1 swaps the windows: the main window comes up and the console goes away. Both must
    // hold at the same moment for the wait to end.
    EXPECT_TRUE(WaitUntil([&] { return MainForm->isVisible() && !Console->isVisible(); }));
}

TEST_F(FormsTest, EveryWindowIsRenderedForReview) {
    WriteSilentMp3(Music("Shown.mp3"), 300, Id3v1{.Song = "Shown Song", .Artist = "The Artist", .Genre = 17});
    // The folder and playlist are filled before any picture is taken, so the main window and the
    // console are drawn with content.
    MainPart<TDirectoryListBox>("DirectoryListBox1")->SetDirectory(MusicFolder().string());
    TheSession->Playlist().AddFiles({Music("Shown.mp3")});
    OpenSettings(*MainForm);
    // Takes the settings from the session, so it is created after OpenSettings has opened the
    // store.
    TPreferences preferences(TheSession->Settings());
    TAbout about(DefaultHomePageAddress, DefaultContactAddress);
    TSplash splash({}); // no start-up: it stays on screen
    splash.LoadForm1();
    about.LoadForm();
    const std::pair<QWidget*, const char*> windows[] = {{MainForm, "main-window.png"},
                                                        {Console, "console.png"},
                                                        {&preferences, "options.png"},
                                                        {&about, "about.png"},
                                                        {&splash, "splash.png"}};
    for (const auto& [window, file] : windows) {
        window->show();
        RenderForReview(*window, file);
    }
}

TEST_F(FormsTest, TheSplashRunsStartUpOnceWhileItShowsTheLogoAndThenCloses) {
    int runs = 0;
    bool logoShown = false;
    // The callback needs the address of the splash that is constructed from it, so it reads this
    // pointer, which is set right after construction. That is in time because start-up does not
    // run before the splash is shown.
    TSplash* shown = nullptr;
    TSplash splash([&] {
        ++runs;
        logoShown = shown->isVisible() && !shown->Image1->pixmap().isNull();
    });
    shown = &splash;
    EXPECT_FALSE(splash.Timer1->isActive()); // nothing runs before the splash is on screen
    splash.show();
    // Waits for the run and the closing together, so a splash that ran start-up but stayed open
    // would fail here.
    EXPECT_TRUE(WaitUntil([&] { return runs == 1 && !splash.isVisible(); }));
    EXPECT_TRUE(logoShown);
    EXPECT_FALSE(splash.Timer1->isActive());
    splash.Timer1Timer(); // a late tick runs nothing again
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(splash.lblStatus->text(), "Compiled May 6, 1997");
}

TEST_F(FormsTest, TheOptionsDialogShowsAndStoresTheOptions) {
    OpenSettings(*MainForm);
    SettingsStorePort& s = TheSession->Settings();
    {
        // The braces end this dialog before the settings change, so the second dialog has to read
        // them afresh.
        TPreferences first(s); // nothing stored yet: the design's initial state
        first.LoadForm();
        EXPECT_TRUE(PartOf<QCheckBox>(&first, "chkConfirmDelete")->isChecked());
        // DoubleClick as false selects adding the file; true selects radPlayFile, as the second
        // dialog shows.
        EXPECT_TRUE(PartOf<QRadioButton>(&first, "radAddFile")->isChecked());
        EXPECT_TRUE(PartOf<QRadioButton>(&first, "radPlaySelect")->isChecked());
        EXPECT_EQ(PartOf<QLineEdit>(&first, "txtWinPlayLoc")->text(), "");
    }
    s.WriteText("WinPlay3", "/opt/player/winplay3");
    for (const char* flag : {"RememberPlaylist", "ShowConsole", "CloseWinplay", "EnableAlarms"})
        s.WriteFlag(flag, true);
    // These values are the opposite of what the first dialog showed, so a dialog that ignored the
    // store would fail the checks below.
    s.WriteFlag("ConfirmDelete", false);
    s.WriteFlag("DoubleClick", true);
    s.WriteFlag("ListDoubleClick", true);

    TPreferences dialog(s, MainForm);
    dialog.LoadForm();
    EXPECT_EQ(PartOf<QLineEdit>(&dialog, "txtWinPlayLoc")->text(), "/opt/player/winplay3");
    EXPECT_FALSE(PartOf<QCheckBox>(&dialog, "chkConfirmDelete")->isChecked());
    EXPECT_TRUE(PartOf<QRadioButton>(&dialog, "radPlayFile")->isChecked());
    EXPECT_TRUE(PartOf<QRadioButton>(&dialog, "radPlaylist")->isChecked());

    // Browse cancelled keeps the text; OK stores everything and applies the alarm switch at once.
    Dialogs.FileAnswers = {std::nullopt};
    PartOf<QPushButton>(&dialog, "btnBrowse")->click();
    EXPECT_EQ(Dialogs.FileDialogs.back().Title, "Find WinPlay3");
    EXPECT_EQ(PartOf<QLineEdit>(&dialog, "txtWinPlayLoc")->text(), "/opt/player/winplay3");
    PartOf<QCheckBox>(&dialog, "chkAlarms")->setChecked(false);
    PartOf<QRadioButton>(&dialog, "radAddFile")->setChecked(true);
    // Started by hand so that finding it stopped after OK proves that the dialog stopped it.
    MainPart<QTimer>("Timer3")->start();
    PartOf<QPushButton>(&dialog, "butOK")->click();
    // The two options changed in the dialog go from true to false, while ListDoubleClick, which
    // was left alone, keeps its true.
    EXPECT_FALSE(s.ReadFlag("EnableAlarms"));
    EXPECT_FALSE(s.ReadFlag("DoubleClick"));
    EXPECT_TRUE(s.ReadFlag("ListDoubleClick"));
    EXPECT_FALSE(TheSession->Alarms().AlarmsEnabled());
    EXPECT_FALSE(MainPart<QTimer>("Timer3")->isActive());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// A library that lacks tunhook's exports hooks nothing, and the text the user is told names them.
TEST_F(FormsTest, AHookLibraryWithoutItsExportsIsReportedAndNeverCalled) {
    ASSERT_TRUE(Channel->FindAtStartup());
    // This library can be loaded, so the result is NoExports and not NoLibrary; the two have
    // different texts for the user.
    EXPECT_EQ(Channel->LoadHook("libtunaria-platform.so"), HookStatus::NoExports);
    EXPECT_FALSE(Channel->InstanceReports());
    EXPECT_NE(HookStatusText(HookStatus::NoExports).find("_InitHook"), std::string::npos);
    EXPECT_NE(HookStatusText(HookStatus::NoLibrary).find("tunhook.dll could not be loaded"),
              std::string::npos);
    // Success has no text, so there is nothing to report.
    EXPECT_EQ(HookStatusText(HookStatus::Installed), "");
    // GetModuleHandleA adds no reference of its own in the Windows API, so this gives back one
    // that was already held.
    FreeLibrary(GetModuleHandleA("libtunaria-platform.so"));
}

TEST_F(FormsTest, ActivatingTheConsoleHidesTheMainWindow) {
    MainForm->show();
    Console->show();
    Console->activateWindow();
    // Activation is granted by the window system some time after the request, so the test waits
    // for it before it expects the main window to hide.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Console));
    EXPECT_TRUE(WaitUntil([&] { return !MainForm->isVisible(); }));
    // The native view of the window must agree with Qt's.
    EXPECT_FALSE(IsWindowVisible(MainForm->Handle()));
}
