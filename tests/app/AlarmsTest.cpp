// The alarm editor as a person meets it, and alarms falling due with the real stand-in player: the
// clock stands where each test puts it.
#include "FormsFixture.h"

#include "app/Alarms.h"
#include "app/ErrorBox.h"
#include "app/StatusBar.h"
#include "platform/QtGlue.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// A clock that stands wherever a test puts Now. The fixture hands the same object to the editor
// and, through UseAlarmClock, to the session, so one assignment to Now moves both.
class StandingClock : public Clock {
public:
    LocalDateTime LocalNow() const override { return Now; }
    // Stays at zero, so code that measures elapsed time with this clock sees none pass.
    int64_t MonotonicMs() const override { return 0; }
    LocalDateTime Now;
};

// Days count from Sunday as 0, the order of the items in cmbDay, so the same number serves as
// clock weekday, list index and the day field of a stored alarm.
constexpr int Tuesday = 2, Wednesday = 3;

// The weekday is taken as given and not worked out from the date. A test that moves to the next
// day therefore passes both, as in At(Wednesday + 1, 7, 30, 0, 16).
LocalDateTime At(int dayOfWeek, int hour, int minute, int second = 0, int day = 15) {
    return LocalDateTime{2024, 5, day, dayOfWeek, hour, minute, second};
}

// The values "Alarm 1" .. "Alarm N" as a second reader of the settings finds them.
std::vector<std::string> StoredAlarms() {
    // Reads through a Registry of its own, so the result shows what was really written and does
    // not depend on where the fixture's Store is positioned.
    Registry r;
    // An alarm key that cannot be opened counts as no alarms.
    if (!r.Store.OpenPath("Alarms", false))
        return {};
    std::vector<std::string> texts;
    // Numbering starts at 1 and the number of values is the upper bound, so the alarms must be
    // numbered without gaps. If deleting "Alarm 2" of four left 1, 3 and 4, this would read 1, 2
    // and 3 and the comparison would fail.
    for (int k = 1; k <= r.Store.CountValues(); ++k)
        texts.push_back(r.Store.ReadText(AlarmValueName(k)));
    return texts;
}

// Writes the texts as "Alarm 1" onwards, past the editor and its checks. Values beyond the end of
// the list are not removed, and the editor loads when it is shown, so call this before Open.
void StoreAlarms(const std::vector<std::string>& texts) {
    Registry r;
    r.Store.OpenPath("Alarms", true);
    for (size_t i = 0; i < texts.size(); ++i)
        r.Store.WriteText(AlarmValueName(int(i) + 1), texts[i]);
}

// The texts of the list's rows from top to bottom, as plain strings that a whole expected list can
// be compared with.
std::vector<std::string> Lines(const QListWidget* list) {
    std::vector<std::string> lines;
    for (int i = 0; i < list->count(); ++i)
        lines.push_back(list->item(i)->text().toStdString());
    return lines;
}

// Gives each test an editor on a settings store and a clock of the test's own. Tests put alarms in
// the store, open the editor, work its widgets by object name, and then compare the stored texts,
// the list's lines and the recorded messages.
class AlarmsTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        PositionOnSettingsKey(Store, true);
        // Can be read back only while Store stands on the settings key, so a later read shows
        // whether the editor put Store back there after working on the alarm key.
        Store.WriteText("Marker", "on the settings key");
        // The weekday matters: choosing Weekly proposes the clock's day, which the tests expect to
        // be Tuesday.
        Clock.Now = At(Tuesday, 9, 41);
    }
    void TearDown() override {
        // The editor was built on the session's alarms, so it goes before the base class tears
        // down.
        Editor.reset();
        FormsTest::TearDown();
    }
    // The editor as SpeedButton20 opens it, shown (so loaded), on the test's store and clock.
    TAlarms& Open() {
        // The new editor is built first, then the assignment destroys the previous one. A
        // reference from an earlier Open is dead from here on.
        Editor = std::make_unique<TAlarms>(Store, Clock, TheSession->Alarms());
        Editor->show();
        return *Editor;
    }
    // Fills the fields as the user types and chooses.
    static void Fill(TAlarms& d, const char* hour, const char* minute, int amPm, const std::string& file) {
        // Sets only time, half of the day and file. Frequency and day keep what they had, so a
        // test for a weekly alarm sets those itself. amPm is the list index: 0 for AM, 1 for PM.
        PartOf<QLineEdit>(&d, "txtHour")->setText(hour);
        PartOf<QLineEdit>(&d, "txtMinute")->setText(minute);
        PartOf<QComboBox>(&d, "cmbAMorPM")->setCurrentIndex(amPm);
        PartOf<QLineEdit>(&d, "txtFile")->setText(QString::fromStdString(file));
    }
    // Expects exactly one error box since the last check and then forgets it, so that the next
    // call counts from zero. A failed ASSERT leaves this helper only; the calling test goes on.
    void ExpectError(const char* text) {
        ASSERT_EQ(Dialogs.Messages.size(), 1u);
        EXPECT_EQ(Dialogs.Messages[0].Text, text);
        EXPECT_EQ(Dialogs.Messages[0].Caption, "Tunaria");
        EXPECT_EQ(Dialogs.Messages[0].Icon, TMsgIcon::Error);
        Dialogs.Messages.clear();
    }

    TSettingsStore Store;
    StandingClock Clock;
    // Declared last and so destroyed first, before the store and clock it was given.
    std::unique_ptr<TAlarms> Editor;
};

} // namespace

TEST_F(AlarmsTest, TheDialogProposesTheTimeOfItsClockAndADailyAlarm) {
    // The two hours that are shown as 12 and one that needs converting: hour 0 is 12 AM, hour 12
    // is 12 PM, and 17 becomes 17 - 12 = 5 PM. Minutes are padded to two digits, the hour is not.
    struct Case {
        LocalDateTime Now;
        const char *Hour, *Minute, *AmPm;
    } cases[] = {
        {At(Tuesday, 12, 5), "12", "05", "PM"},
        {At(Tuesday, 0, 5), "12", "05", "AM"},
        {At(Tuesday, 17, 40), "5", "40", "PM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Now.Hour);
        // Set before Open, because the editor takes its proposal from the clock when it loads.
        Clock.Now = c.Now;
        TAlarms& d = Open();
        EXPECT_EQ(PartOf<QLineEdit>(&d, "txtHour")->text(), c.Hour);
        EXPECT_EQ(PartOf<QLineEdit>(&d, "txtMinute")->text(), c.Minute);
        EXPECT_EQ(PartOf<QComboBox>(&d, "cmbAMorPM")->currentText(), c.AmPm);
        EXPECT_EQ(PartOf<QComboBox>(&d, "cmbFreq")->currentText(), "Daily");
        // No day is chosen for a daily alarm; the same -1 stands in the day field of its stored
        // text.
        EXPECT_EQ(PartOf<QComboBox>(&d, "cmbDay")->currentIndex(), -1);
        EXPECT_FALSE(PartOf<QComboBox>(&d, "cmbDay")->isEnabled());
        EXPECT_TRUE(PartOf<QListWidget>(&d, "ListBox1")->selectedItems().isEmpty());
        d.close();
    }
}

TEST_F(AlarmsTest, TheDialogShowsItsComponentsAndIsRenderedForReview) {
    // The fields are hour, minute, AM or PM, day, frequency and path, parted by slashes.
    // "07/30/1/3/1//music/evening.mp3" is 7:30, PM, Wednesday, weekly, and the doubled slash is
    // the separator followed by the path's own first slash. The path holds more slashes, so it has
    // to be taken as the whole rest. The third alarm is weekly without a day.
    StoreAlarms({"07/30/0/-1/0//music/My Music/wake up.mp3", "07/30/1/3/1//music/evening.mp3",
                 "12/15/0/-1/1//music/lists/night.m3u"});
    TAlarms& d = Open();
    EXPECT_EQ(d.windowTitle(), "Alarm Setup");
    EXPECT_EQ(PartOf<QGroupBox>(&d, "GroupBox1")->title(), "Alarm Information:");
    const std::pair<QLabel*, const char*> labels[] = {{PartOf<QLabel>(&d, "Label2"), "Time:"},
                                                      {PartOf<QLabel>(&d, "Label3"), ":"},
                                                      {PartOf<QLabel>(&d, "Label5"), "Day:"},
                                                      {PartOf<QLabel>(&d, "Label1"), "Frequency:"},
                                                      {PartOf<QLabel>(&d, "Label4"), "File to Play:"}};
    for (const auto& [label, text] : labels)
        EXPECT_EQ(label->text(), text);
    const std::pair<QPushButton*, const char*> buttons[] = {{PartOf<QPushButton>(&d, "Button1"), "Browse..."},
                                                            {PartOf<QPushButton>(&d, "Button2"), "OK"},
                                                            {PartOf<QPushButton>(&d, "Button3"), "Add"},
                                                            {PartOf<QPushButton>(&d, "Button4"), "Update"},
                                                            {PartOf<QPushButton>(&d, "Button5"), "Delete"}};
    for (const auto& [button, text] : buttons)
        EXPECT_EQ(button->text(), text);
    // The order of the items matters as much as their wording, because their indexes are what is
    // stored: moving an item would change the meaning of alarms already saved.
    const std::pair<QComboBox*, QStringList> lists[] = {
        {PartOf<QComboBox>(&d, "cmbAMorPM"), {"AM", "PM"}},
        {PartOf<QComboBox>(&d, "cmbDay"),
         {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"}},
        {PartOf<QComboBox>(&d, "cmbFreq"), {"Daily", "Weekly"}}};
    for (const auto& [list, items] : lists) {
        QStringList shown;
        for (int i = 0; i < list->count(); ++i)
            shown << list->itemText(i);
        EXPECT_EQ(shown, items) << list->objectName().toStdString();
        // Not editable, so the user can pick listed values but type no others.
        EXPECT_FALSE(list->isEditable());
    }
    // The tests reach the widgets by these names, so renaming one in the form breaks them.
    for (const char* name :
         {"ListBox1", "GroupBox1", "Label1", "Label2", "Label3", "Label4", "Label5", "txtHour", "txtMinute",
          "txtFile", "cmbAMorPM", "cmbDay", "cmbFreq", "Button1", "Button2", "Button3", "Button4", "Button5"})
        EXPECT_NE(d.findChild<QWidget*>(name), nullptr) << name;
    // The list shows the hour without its leading zero, and a weekly alarm with day -1 simply
    // names no day.
    EXPECT_EQ(
        Lines(PartOf<QListWidget>(&d, "ListBox1")),
        (std::vector<std::string>{"7:30 AM, Daily", "7:30 PM, Wednesdays, Weekly", "12:15 AM, Weekly"}));

    // A selected line fills the fields, so the picture shows the dialog with values in it.
    PartOf<QListWidget>(&d, "ListBox1")->setCurrentRow(1);
    RenderForReview(d, "alarms.png");
}

TEST_F(AlarmsTest, InvalidFieldsAreRefusedWithTheirMessageAndNothingStored) {
    // Values just outside the limits: hours run from 1 to 12 and minutes to 59. An empty hour is
    // refused like a wrong one, and each case has a single bad field, so it is clear which check
    // spoke.
    struct Case {
        const char *Hour, *Minute, *File;
        const char* Message;
    } cases[] = {
        {"0", "30", "/m/a.mp3", "Invalid Hour Value!"}, {"13", "30", "/m/a.mp3", "Invalid Hour Value!"},
        {"", "30", "/m/a.mp3", "Invalid Hour Value!"},  {"7", "60", "/m/a.mp3", "Invalid Minute Value!"},
        {"7", "30", "", "Invalid File Name!"},
    };
    TAlarms& d = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Hour) + ":" + c.Minute + " " + c.File);
        Fill(d, c.Hour, c.Minute, 0, c.File);
        PartOf<QPushButton>(&d, "Button3")->click();
        ExpectError(c.Message);
        EXPECT_EQ(PartOf<QListWidget>(&d, "ListBox1")->count(), 0);
        EXPECT_EQ(PartOf<QLineEdit>(&d, "txtFile")->text().toStdString(), c.File)
            << "the fields stay for correcting";
    }
    // Checked after all the refusals, through a separate reader, so a text written in spite of its
    // message would show up here.
    EXPECT_TRUE(StoredAlarms().empty());

    // An empty minute is minute 00.
    Fill(d, "7", "", 0, "/m/a.mp3");
    PartOf<QPushButton>(&d, "Button3")->click();
    EXPECT_TRUE(Dialogs.Messages.empty());
    // Hour and minute are stored with two digits: "7" becomes "07" and the empty minute "00".
    EXPECT_EQ(StoredAlarms(), (std::vector<std::string>{"07/00/0/-1/0//m/a.mp3"}));
}

TEST_F(AlarmsTest, AnAddedAlarmIsStoredListedAndReadBackWhole) {
    const std::string wake = Music("My Music/wake up.mp3");
    // Built by hand from the field layout rather than by the editor's own code, so a change of the
    // stored format is noticed.
    const std::string text = "07/30/0/-1/0/" + wake;
    TAlarms& d = Open();
    Fill(d, "7", "30", 0, wake);
    PartOf<QPushButton>(&d, "Button3")->click();
    EXPECT_TRUE(Dialogs.Messages.empty());
    EXPECT_EQ(StoredAlarms(), (std::vector<std::string>{text}));
    EXPECT_EQ(Lines(PartOf<QListWidget>(&d, "ListBox1")), (std::vector<std::string>{"7:30 AM, Daily"}));
    // Ready for the next alarm: the file emptied, Daily again; the time stays.
    EXPECT_EQ(PartOf<QLineEdit>(&d, "txtFile")->text(), "");
    EXPECT_EQ(PartOf<QComboBox>(&d, "cmbFreq")->currentText(), "Daily");
    EXPECT_FALSE(PartOf<QComboBox>(&d, "cmbDay")->isEnabled());
    EXPECT_EQ(PartOf<QLineEdit>(&d, "txtHour")->text(), "7");
    EXPECT_EQ(PartOf<QLineEdit>(&d, "txtMinute")->text(), "30");

    // Filled anew because adding emptied the file box; without the file the answer would be the
    // file name error and not the duplicate one.
    Fill(d, "7", "30", 0, wake);
    PartOf<QPushButton>(&d, "Button3")->click();
    ExpectError("Alarm already exists!");
    EXPECT_EQ(StoredAlarms(), (std::vector<std::string>{text}));
    EXPECT_EQ(PartOf<QListWidget>(&d, "ListBox1")->count(), 1);

    // Weekly, chosen on a Tuesday, proposes Tuesday.
    Fill(d, "6", "05", 1, wake);
    // The choice is made with a key, as a user makes it. QComboBox emits activated for a user's
    // choice but not for setCurrentIndex, so this also covers code that listens to that signal.
    PartOf<QComboBox>(&d, "cmbFreq")->setFocus();
    QTest::keyClick(PartOf<QComboBox>(&d, "cmbFreq"), Qt::Key_Down);
    EXPECT_EQ(PartOf<QComboBox>(&d, "cmbFreq")->currentText(), "Weekly");
    EXPECT_TRUE(PartOf<QComboBox>(&d, "cmbDay")->isEnabled());
    EXPECT_EQ(PartOf<QComboBox>(&d, "cmbDay")->currentText(), "Tuesday");
    // Going back to Daily must clear and disable the day, and choosing Weekly again must propose
    // it afresh.
    QTest::keyClick(PartOf<QComboBox>(&d, "cmbFreq"), Qt::Key_Up);
    EXPECT_EQ(PartOf<QComboBox>(&d, "cmbFreq")->currentText(), "Daily");
    EXPECT_EQ(PartOf<QComboBox>(&d, "cmbDay")->currentIndex(), -1);
    EXPECT_FALSE(PartOf<QComboBox>(&d, "cmbDay")->isEnabled());
    QTest::keyClick(PartOf<QComboBox>(&d, "cmbFreq"), Qt::Key_Down);
    EXPECT_EQ(PartOf<QComboBox>(&d, "cmbDay")->currentText(), "Tuesday");
    PartOf<QPushButton>(&d, "Button3")->click();
    // "06/05/1/2/1/" reads 6:05, PM, day 2 for Tuesday, weekly. The new alarm goes after the
    // existing one.
    EXPECT_EQ(StoredAlarms(), (std::vector<std::string>{text, "06/05/1/2/1/" + wake}));
    // A line made by Add says "Tuesday", while the same alarm loaded from the store says
    // "Tuesdays". Both wordings are expected, so the two lists differ in this one word.
    EXPECT_EQ(Lines(PartOf<QListWidget>(&d, "ListBox1")),
              (std::vector<std::string>{"7:30 AM, Daily", "6:05 PM, Tuesday, Weekly"}));
    PartOf<QPushButton>(&d, "Button2")->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);

    // Opened again: the lines of stored alarms, and a chosen line fills the fields with its path whole.
    TAlarms& again = Open();
    EXPECT_EQ(Lines(PartOf<QListWidget>(&again, "ListBox1")),
              (std::vector<std::string>{"7:30 AM, Daily", "6:05 PM, Tuesdays, Weekly"}));
    // Mouse events of an item view go to its viewport, and visualItemRect gives the row's place in
    // the viewport's coordinates, so the centre of that rectangle hits the second line.
    QTest::mouseClick(PartOf<QListWidget>(&again, "ListBox1")->viewport(), Qt::LeftButton, {},
                      PartOf<QListWidget>(&again, "ListBox1")
                          ->visualItemRect(PartOf<QListWidget>(&again, "ListBox1")->item(1))
                          .center());
    EXPECT_EQ(PartOf<QLineEdit>(&again, "txtHour")->text(), "6");
    EXPECT_EQ(PartOf<QLineEdit>(&again, "txtMinute")->text(), "05");
    EXPECT_EQ(PartOf<QComboBox>(&again, "cmbAMorPM")->currentText(), "PM");
    EXPECT_EQ(PartOf<QComboBox>(&again, "cmbDay")->currentText(), "Tuesday");
    EXPECT_TRUE(PartOf<QComboBox>(&again, "cmbDay")->isEnabled());
    EXPECT_EQ(PartOf<QComboBox>(&again, "cmbFreq")->currentText(), "Weekly");
    EXPECT_EQ(PartOf<QLineEdit>(&again, "txtFile")->text().toStdString(), wake);
    // From a weekly line to a daily one: the day and frequency of the line before must not linger
    // in the fields.
    PartOf<QListWidget>(&again, "ListBox1")->setCurrentRow(0);
    EXPECT_EQ(PartOf<QComboBox>(&again, "cmbDay")->currentIndex(), -1);
    EXPECT_FALSE(PartOf<QComboBox>(&again, "cmbDay")->isEnabled());
    EXPECT_EQ(PartOf<QComboBox>(&again, "cmbFreq")->currentText(), "Daily");
}

TEST_F(AlarmsTest, UpdateAndDeleteWorkOnTheSelectedLineOnly) {
    const std::vector<std::string> four = {"01/00/0/-1/0//m/1.mp3", "02/00/0/-1/0//m/2.mp3",
                                           "03/00/0/-1/0//m/3.mp3", "04/00/0/-1/0//m/4.mp3"};
    StoreAlarms(four);
    TAlarms& d = Open();
    // Nothing selected: nothing happens.
    Fill(d, "9", "15", 1, "/m/new.mp3");
    PartOf<QPushButton>(&d, "Button4")->click();
    PartOf<QPushButton>(&d, "Button5")->click();
    EXPECT_EQ(StoredAlarms(), four);
    EXPECT_EQ(PartOf<QListWidget>(&d, "ListBox1")->count(), 4);

    PartOf<QListWidget>(&d, "ListBox1")->setCurrentRow(1);
    PartOf<QPushButton>(&d, "Button5")->click();
    // The alarms after the deleted one move up a number: "Alarm 3" becomes "Alarm 2" and "Alarm 4"
    // becomes "Alarm 3".
    EXPECT_EQ(StoredAlarms(), (std::vector<std::string>{four[0], four[2], four[3]}));
    EXPECT_EQ(Lines(PartOf<QListWidget>(&d, "ListBox1")),
              (std::vector<std::string>{"1:00 AM, Daily", "3:00 AM, Daily", "4:00 AM, Daily"}));
    PartOf<QPushButton>(&d, "Button5")->click(); // the selection went with the line
    EXPECT_EQ(StoredAlarms().size(), 3u);

    // Row 2 is now the alarm of 4:00, since one line is gone. Selecting comes before Fill because
    // a selection overwrites the fields with the line's own values.
    PartOf<QListWidget>(&d, "ListBox1")->setCurrentRow(2);
    Fill(d, "9", "15", 1, "/m/new.mp3");
    // Frequency before day: choosing a frequency can itself set or clear the day, which would undo
    // a day chosen earlier.
    PartOf<QComboBox>(&d, "cmbFreq")->setCurrentIndex(Weekly);
    PartOf<QComboBox>(&d, "cmbDay")->setCurrentIndex(6);
    PartOf<QPushButton>(&d, "Button4")->click();
    EXPECT_EQ(StoredAlarms(), (std::vector<std::string>{four[0], four[2], "09/15/1/6/1//m/new.mp3"}));
    EXPECT_EQ(PartOf<QListWidget>(&d, "ListBox1")->item(2)->text(), "9:15 PM, Saturday, Weekly");
    // Update makes no duplicate check.
    PartOf<QListWidget>(&d, "ListBox1")->setCurrentRow(0);
    // The same values as the second stored alarm, so afterwards two equal texts stand side by
    // side, which Add would have refused.
    Fill(d, "3", "00", 0, "/m/3.mp3");
    PartOf<QPushButton>(&d, "Button4")->click();
    EXPECT_TRUE(Dialogs.Messages.empty());
    EXPECT_EQ(StoredAlarms(), (std::vector<std::string>{four[2], four[2], "09/15/1/6/1//m/new.mp3"}));
    // Invalid fields change nothing.
    Fill(d, "13", "00", 0, "/m/x.mp3");
    PartOf<QPushButton>(&d, "Button4")->click();
    ExpectError("Invalid Hour Value!");
    EXPECT_EQ(StoredAlarms()[0], four[2]);
}

TEST_F(AlarmsTest, TheHundredAndFirstAlarmIsRefused) {
    std::vector<std::string> full;
    // Each alarm has its own file, so they are all different, and the list is full without any
    // duplicates.
    for (int i = 0; i < MaxAlarms; ++i)
        full.push_back("01/00/0/-1/0//m/" + std::to_string(i) + ".mp3");
    StoreAlarms(full);
    TAlarms& d = Open();
    ASSERT_EQ(PartOf<QListWidget>(&d, "ListBox1")->count(), MaxAlarms);
    // A valid alarm that is not in the list yet, so the refusal can come from the full list alone.
    Fill(d, "7", "30", 0, "/m/one more.mp3");
    PartOf<QPushButton>(&d, "Button3")->click();
    ExpectError(AlarmsFullText);
    EXPECT_EQ(StoredAlarms(), full);
    EXPECT_EQ(PartOf<QListWidget>(&d, "ListBox1")->count(), MaxAlarms);
    // As with the other refusals, the entry stays in the fields; the file box is emptied only
    // after an alarm was added.
    EXPECT_EQ(PartOf<QLineEdit>(&d, "txtFile")->text(), "/m/one more.mp3");
}

TEST_F(AlarmsTest, TheTimeBoxesTakeDigitsOnly) {
    TAlarms& d = Open();
    PartOf<QLineEdit>(&d, "txtHour")->clear();
    // Typed key by key, so each unwanted character is dropped by itself and the digits around it
    // stay: "1a 2-" leaves "12".
    QTest::keyClicks(PartOf<QLineEdit>(&d, "txtHour"), "1a 2-");
    EXPECT_EQ(PartOf<QLineEdit>(&d, "txtHour")->text(), "12");
    QTest::keyClick(PartOf<QLineEdit>(&d, "txtHour"), Qt::Key_Backspace);
    EXPECT_EQ(PartOf<QLineEdit>(&d, "txtHour")->text(), "1");
    PartOf<QLineEdit>(&d, "txtMinute")->clear();
    // Inserted in one piece, and its second character is the letter O. The whole text is refused;
    // the 3 is not kept.
    PartOf<QLineEdit>(&d, "txtMinute")->insert("3O"); // pasted, not typed
    EXPECT_EQ(PartOf<QLineEdit>(&d, "txtMinute")->text(), "");
    PartOf<QLineEdit>(&d, "txtMinute")->insert("30");
    EXPECT_EQ(PartOf<QLineEdit>(&d, "txtMinute")->text(), "30");
    QTest::keyClicks(PartOf<QLineEdit>(&d, "txtFile"), "a-1 b"); // the file box takes anything
    EXPECT_EQ(PartOf<QLineEdit>(&d, "txtFile")->text(), "a-1 b");

    // CheckKey refuses a key by setting it to null in place. Backspace counts as a key here and
    // has to pass, or typed digits could not be deleted.
    for (const auto& [typed, passes] : {std::pair{'0', true},
                                        {'9', true},
                                        {'\b', true},
                                        {'a', false},
                                        {' ', false},
                                        {'-', false},
                                        {'+', false}}) {
        QChar key = QChar::fromLatin1(typed);
        d.CheckKey(key);
        EXPECT_EQ(!key.isNull(), passes) << int(typed);
    }
}

TEST_F(AlarmsTest, BrowseOffersPlaylistsFirstAndTakesTheChosenPath) {
    TAlarms& d = Open();
    PartOf<QLineEdit>(&d, "txtFile")->setText("/m/before.mp3");
    // Answers for two dialogs in turn: the first is cancelled and must leave the path alone, the
    // second chooses a file.
    Dialogs.FileAnswers = {std::nullopt, QString("/m/lists/a list.m3u")};
    PartOf<QPushButton>(&d, "Button1")->click();
    EXPECT_EQ(PartOf<QLineEdit>(&d, "txtFile")->text(), "/m/before.mp3");
    PartOf<QPushButton>(&d, "Button1")->click();
    EXPECT_EQ(PartOf<QLineEdit>(&d, "txtFile")->text(), "/m/lists/a list.m3u");
    ASSERT_EQ(Dialogs.FileDialogs.size(), 2u);
    EXPECT_EQ(Dialogs.FileDialogs[0].Title, "Open a File...");
    // Pairs of label and pattern parted by bars. The playlist pair stands first, which is the
    // order the test is about.
    EXPECT_EQ(Dialogs.FileDialogs[0].Filter, "Playlist Files (*.m3u)|*.m3u|MP3 Files (*.mp3)|*.mp3");
    EXPECT_FALSE(Dialogs.FileDialogs[0].MultiSelect);
}

TEST_F(AlarmsTest, ClosingHandsTheStoredAlarmsToTheMainWindowAndLeavesTheAlarmKey) {
    StoreAlarms({"01/00/0/-1/0//m/1.mp3", "02/00/0/-1/0//m/2.mp3"});
    // Five entries against two stored alarms, so the count alone tells whether the session still
    // has its old list or already the stored one.
    TheSession->Alarms().SetAlarmEntries({"stale 1", "stale 2", "stale 3", "stale 4", "stale 5"});
    for (const bool byCloseBox : {false, true}) {
        SCOPED_TRACE(byCloseBox ? "close box" : "OK");
        TAlarms& d = Open();
        // The first pass starts with the five stale entries. It adds one alarm to the two stored
        // and hands over three, so the second pass starts with three.
        EXPECT_EQ(TheSession->Alarms().AlarmCount(), byCloseBox ? 3 : 5)
            << "nothing changes while the dialog is open";
        // Another file in each pass, as the second alarm would otherwise be refused as a duplicate
        // of the first.
        Fill(d, "11", "11", 1, byCloseBox ? "/m/b.mp3" : "/m/a.mp3");
        PartOf<QPushButton>(&d, "Button3")->click();
        if (byCloseBox)
            d.close();
        else
            PartOf<QPushButton>(&d, "Button2")->click();
        EXPECT_FALSE(d.isVisible());
        // The marker is found only if closing put Store back on the settings key, whichever way
        // the dialog was closed.
        EXPECT_EQ(Store.ReadText("Marker"), "on the settings key");
        const std::vector<std::string> stored = StoredAlarms();
        ASSERT_EQ(TheSession->Alarms().AlarmCount(), int(stored.size()));
        EXPECT_EQ(TheSession->Alarms().AlarmEntries(), stored);
    }
    // Two alarms stored at the start and one added in each pass, so the one from the close box
    // pass is the fourth, at index 3.
    EXPECT_EQ(TheSession->Alarms().AlarmEntries()[3], "11/11/1/-1/0//m/b.mp3");
}

TEST_F(AlarmsTest, TheToolButtonAndTheMenuOpenTheEditorModally) {
    StoreAlarms({"01/00/0/-1/0//m/1.mp3"});
    for (const bool menu : {false, true}) {
        SCOPED_TRACE(menu ? "menu" : "tool button");
        QString title;
        // A value no list can have: if the editor never opens, the check for one line fails.
        int lines = -1;
        // Registered before the click, because a modal dialog holds up the code that opens it
        // until it is closed. The handler looks at the editor and then closes it with OK, which
        // lets the click return.
        OnNextModal([&](QWidget* modal) {
            auto* editor = qobject_cast<TAlarms*>(modal);
            ASSERT_NE(editor, nullptr);
            title = editor->windowTitle();
            lines = PartOf<QListWidget>(editor, "ListBox1")->count();
            PartOf<QPushButton>(editor, "Button2")->click();
        });
        if (menu)
            MainPart<QAction>("mnuAlarms")->trigger();
        else
            MainPart<QToolButton>("SpeedButton20")->click();
        EXPECT_EQ(title, "Alarm Setup");
        EXPECT_EQ(lines, 1);
        // The session was given no entries by this test, so this one came from the store when the
        // editor closed.
        EXPECT_EQ(TheSession->Alarms().AlarmCount(), 1);
        EXPECT_EQ(TheSession->Alarms().AlarmEntries()[0], "01/00/0/-1/0//m/1.mp3");
    }
    EXPECT_TRUE(Dialogs.Messages.empty());
}

TEST_F(AlarmsTest, AnAlarmWhoseFileIsGoneStartsNothing) {
    // From here the session's alarm check reads the test's clock and not the computer's.
    TheSession->UseAlarmClock(Clock);
    Clock.Now = At(Wednesday, 7, 30);
    // Both alarms are due at this minute and neither file exists: one is a track and one a
    // playlist, so both kinds of missing file are tried.
    TheSession->Alarms().SetAlarmEntries(
        {"07/30/0/-1/0/" + Music("gone.mp3"), "07/30/0/-1/0/" + Music("gone.m3u")});
    TheSession->CheckAlarms();
    EXPECT_FALSE(TheSession->Playback().Play().Playing);
    EXPECT_EQ(MainPart<TStatusBar>("StatusBar1")->PanelText(3), "Stopped");
    // Zero means that no player process is there, so the missing files did not even cause one to
    // be started.
    EXPECT_EQ(Channel->InstanceProcess(), 0u);
    EXPECT_TRUE(Dialogs.Messages.empty());
}

// ---- Alarms falling due, with the real player ----

namespace {

// Adds a started application and its player to the fixture. A test sets entries and clock, calls
// CheckAlarms itself and reads the result from the status bar.
class AlarmPlaybackTest : public AlarmsTest {
protected:
    void SetUp() override {
        AlarmsTest::SetUp();
        // Before the startup, so that an alarm check made while starting already sees the test's
        // clock.
        TheSession->UseAlarmClock(Clock);
        // Has to be in the settings before RunStartup reads them. With the flag off, no remembered
        // playlist takes part in the tests.
        StoreLaterRun([](TSettingsStore& s) { s.WriteFlag("RememberPlaylist", false); });
        RunStartup(*MainForm, *Console);
        ASSERT_TRUE(Channel->InstanceReports());
        // Timer3 drives the alarm check. Left running, it could start or use up an alarm between
        // two lines of a test.
        MainPart<QTimer>("Timer3")->stop(); // the tests tick themselves
    }
    QString NowPlaying() const { return MainPart<TStatusBar>("StatusBar1")->PanelText(3); }
    // Polls until the status panel shows exactly this text and gives up at the limit, returning
    // false.
    bool WaitFor(const QString& text) {
        return WaitUntil([&] { return NowPlaying() == text; }, 10000);
    }
    // The status text is already there when CheckAlarms returns, so it cannot tell that playback
    // is under way. The tests wait for Timer2 to run before they press Stop.
    bool WaitForClock() {
        return WaitUntil([] { return MainPart<QTimer>("Timer2")->isActive(); });
    }
    // Presses Stop and waits for the status to follow, since the player is a process of its own
    // and answers later.
    void StopAndWait() {
        MainPart<QToolButton>("SpeedButton7")->click();
        ASSERT_TRUE(WaitFor("Stopped")) << NowPlaying().toStdString();
    }
};

// A track has to last beyond the checks made on it, or it would end by itself and "Stopped" would
// prove nothing about the Stop button.
constexpr int Long = 4000; // about two seconds at the tests' pace

} // namespace

TEST_F(AlarmPlaybackTest, ADueAlarmPlaysItsOwnTrackOnceAndStopSilencesIt) {
    const std::string earlier = Music("earlier.mp3"), wake = Music("wake up.mp3");
    WriteSilentMp3(earlier, Long, Id3v1{.Song = "Earlier Song", .Artist = "Someone"});
    WriteSilentMp3(wake, Long, Id3v1{.Song = "Wake Up", .Artist = "Rooster"});
    TheSession->PlayFile(earlier); // the track read before
    ASSERT_TRUE(WaitForClock());
    StopAndWait();

    TheSession->Alarms().SetAlarmEntries({"07/30/0/-1/0/" + wake});
    // Two seconds into the minute: an alarm is due during its minute and not just at second 0.
    Clock.Now = At(Wednesday, 7, 30, 2);
    TheSession->CheckAlarms();
    EXPECT_EQ(NowPlaying(), "Playing... Wake Up");
    // Title and artist must be those of the alarm's track, not the ones left from the track played
    // before.
    EXPECT_EQ(ConsolePart<QLabel>("lblSongName")->text(), "Wake Up");
    EXPECT_EQ(ConsolePart<QLabel>("lblArtist")->text(), "Rooster");
    EXPECT_TRUE(TheSession->Playback().Play().Playing);
    // What stops and pauses it is on.
    for (QToolButton* b : {MainPart<QToolButton>("SpeedButton6"), MainPart<QToolButton>("SpeedButton7")})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    for (QAction* a : {MainPart<QAction>("mnuplayPause"), MainPart<QAction>("mnuplayStop")})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    ASSERT_TRUE(WaitForClock());
    // Kept to show later that the same player process is still in use.
    const uint32_t player = Channel->InstanceProcess();

    StopAndWait();
    // The clock is still in the alarm's minute. An alarm that has started once must not start
    // again in it, or Stop would silence it only until the next check.
    for (const int second : {7, 30, 59}) {
        Clock.Now = At(Wednesday, 7, 30, second);
        TheSession->CheckAlarms();
        EXPECT_EQ(NowPlaying(), "Stopped") << second;
        EXPECT_FALSE(TheSession->Playback().Play().Playing) << second;
    }
    EXPECT_EQ(Channel->InstanceProcess(), player) << "no player started again";

    // The next day the timer itself starts it again.
    Clock.Now = At(Wednesday + 1, 7, 30, 0, 16);
    // The timer ticks every 10 ms while the clock stands at 7:30, so many checks see the alarm
    // due; it is stopped again as soon as the track plays.
    MainPart<QTimer>("Timer3")->start(10);
    EXPECT_TRUE(WaitFor("Playing... Wake Up")) << NowPlaying().toStdString();
    MainPart<QTimer>("Timer3")->stop();
    ASSERT_TRUE(WaitForClock());
    StopAndWait();
    EXPECT_TRUE(Dialogs.Messages.empty());
}

TEST_F(AlarmPlaybackTest, AnAlarmDueWhilePlayingIsPassedOver) {
    const std::string song = Music("song.mp3"), wake = Music("wake.mp3");
    WriteSilentMp3(song, Long, Id3v1{.Song = "Song", .Artist = "Band"});
    WriteSilentMp3(wake, Long, Id3v1{.Song = "Wake", .Artist = "Rooster"});
    TheSession->Alarms().SetAlarmEntries({"07/30/0/-1/0/" + wake});
    TheSession->PlayFile(song);
    ASSERT_TRUE(WaitForClock());
    // The alarm falls due while the song plays, and the song goes on.
    Clock.Now = At(Wednesday, 7, 30, 1);
    TheSession->CheckAlarms();
    EXPECT_EQ(NowPlaying(), "Playing... Song");
    StopAndWait();
    // Still the same minute, now with nothing playing. The alarm stays silent, so being passed
    // over uses it up; it is not put off until the player is free.
    Clock.Now = At(Wednesday, 7, 30, 6);
    TheSession->CheckAlarms();
    EXPECT_EQ(NowPlaying(), "Stopped");
}

TEST_F(AlarmPlaybackTest, APlaylistAlarmShowsItsPlaylistUnlessThatWouldLoseChanges) {
    const std::string alpha = Music("alpha.mp3"), beta = Music("beta.mp3"), list = Music("wake.m3u");
    WriteSilentMp3(alpha, Long, Id3v1{.Song = "Alpha", .Artist = "Band"});
    WriteSilentMp3(beta, Long, Id3v1{.Song = "Beta", .Artist = "Band"});
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the alarm reads it. Binary mode keeps the line ends as written. The blank first line
    // must be skipped: the first track is still Alpha.
    std::ofstream(list, std::ios::binary) << "\r\n" << alpha << "\r\n" << beta << "\r\n";
    TheSession->Alarms().SetAlarmEntries({"07/30/0/-1/0/" + list});

    // An unchanged playlist gives way: the alarm's playlist is shown and plays from its first track.
    Clock.Now = At(Wednesday, 7, 30);
    TheSession->CheckAlarms();
    // The track number shows that the row of a shown playlist is playing. In the second half of
    // the test the same song plays alone and has no number.
    EXPECT_EQ(NowPlaying(), "Playing... Alpha (Track 1)");
    EXPECT_EQ(MainPart<QTabWidget>("PageControl1")->tabText(0), "Current Playlist - wake.m3u");
    EXPECT_EQ(TheSession->Playlist().PlaylistPaths(), (std::vector<std::string>{alpha, beta}));
    EXPECT_FALSE(TheSession->Playlist().PlaylistModified());
    ASSERT_TRUE(WaitForClock());
    StopAndWait();

    // Unsaved changes stay: no question, and the alarm playlist's first track plays alone.
    const std::string own = Music("own.mp3");
    WriteSilentMp3(own, Long, Id3v1{.Song = "Own", .Artist = "Band"});
    // Replaces the alarm's playlist with an empty one; the file added next is the unsaved change
    // that must survive.
    TheSession->EditRows([](PlaylistModel& rows, PlayState& play) { return rows.NewPlaylist(play); });
    TheSession->Playlist().AddFiles({own});
    ASSERT_TRUE(TheSession->Playlist().PlaylistModified());
    // A new day, since the alarm has already had its turn on the 15th.
    Clock.Now = At(Wednesday + 1, 7, 30, 0, 16);
    TheSession->CheckAlarms();
    EXPECT_EQ(NowPlaying(), "Playing... Alpha");
    // The user's own row is still there and still unsaved, although a track from another list is
    // playing.
    EXPECT_EQ(TheSession->Playlist().PlaylistPaths(), (std::vector<std::string>{own}));
    EXPECT_TRUE(TheSession->Playlist().PlaylistModified());
    EXPECT_TRUE(Dialogs.Messages.empty());
    ASSERT_TRUE(WaitForClock());
    StopAndWait();
}

TEST_F(AlarmPlaybackTest, AnAlarmFallingDueWhileTheEditorIsOpenStartsWithoutAnError) {
    const std::string wake = Music("wake.mp3");
    WriteSilentMp3(wake, Long, Id3v1{.Song = "Wake", .Artist = "Rooster"});
    // Given to the session alone and not stored. Closing the editor replaces the session's entries
    // with the stored ones, so the check has to run while the dialog is open.
    TheSession->Alarms().SetAlarmEntries({"07/30/0/-1/0/" + wake});
    Clock.Now = At(Wednesday, 7, 30);
    QString shownWhileOpen;
    OnNextModal([&](QWidget* modal) {
        RunGuarded([] { TheSession->CheckAlarms(); });
        // Kept in a variable, because the comparison is made only after the dialog has closed.
        shownWhileOpen = NowPlaying();
        PartOf<QPushButton>(static_cast<TAlarms*>(modal), "Button2")->click();
    });
    MainPart<QToolButton>("SpeedButton20")->click();
    EXPECT_EQ(shownWhileOpen, "Playing... Wake");
    // The text after << is evaluated only when the check fails, and then there is at least one
    // message to show.
    EXPECT_TRUE(Dialogs.Messages.empty()) << Dialogs.Messages[0].Text;
    // Read after the editor has closed: the main window's settings must still be found although an
    // alarm started while the editor was at work.
    EXPECT_TRUE(MainForm->Settings().ReadFlag("ShowConsole"));
    ASSERT_TRUE(WaitForClock());
    StopAndWait();
}
