// The find bar as a person uses it: Ctrl+F, typing, F3 and Shift+F3, the count, Enter and Escape,
// over rows in several scripts; and the bar's picture.
#include "FormsFixture.h"

#include "app/FindBar.h"
#include "app/StatusBar.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTreeView>

namespace {

class FindBarTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        StoreLaterRun([](TSettingsStore& s) { s.WriteFlag("RememberPlaylist", false); });
        RunStartup(*MainForm, *Console);
        // Rows 0 to 5, every one in the genre Blues (the tag's genre 0).
        MakePlaylist({"Alpha", "\xC3\x89mile Waltz", "\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE",
                      "\xE6\x9D\xB1\xE4\xBA\xAC\xE3\x82\xBF\xE3\x83\xAF\xE3\x83\xBC", "ALPHABET", "emile"},
                     40);
        MainForm->show();
        MainForm->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm)); // the menus' keys work in the active window
    }
    TFindBar* Bar() const { return MainForm->findChild<TFindBar*>("FindBar"); }
    QLineEdit* Box() const { return MainForm->findChild<QLineEdit*>("txtFind"); }
    QAction* Item(const char* name) const { return MainForm->findChild<QAction*>(name); }
    void Select(int row) const {
        MainPart<QTreeView>("ListView1")
            ->setCurrentIndex(MainPart<QTreeView>("ListView1")->model()->index(row, 0));
    }
    // Opens the bar with Ctrl+F and types `text` in place of what it held.
    void Find(const QString& text) const {
        QTest::keyClick(MainPart<QTreeView>("ListView1"), Qt::Key_F, Qt::ControlModifier);
        QTest::keyClick(Box(), Qt::Key_Delete); // the old text is selected
        for (const QChar c : text) {            // as a keyboard of any script types: key by key
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(Box(), &key);
        }
    }
};

TEST_F(FindBarTest, TheEditMenuCarriesFindAndItsKeys) {
    const struct {
        const char* Name;
        const char* Caption;
        QKeySequence Keys;
    } items[] = {
        {"mnueditFind", "Find...", QKeySequence(Qt::CTRL | Qt::Key_F)},
        {"mnueditFindNext", "Find Next", QKeySequence(Qt::Key_F3)},
        {"mnueditFindPrevious", "Find Previous", QKeySequence(Qt::SHIFT | Qt::Key_F3)},
    };
    for (const auto& i : items) {
        QAction* action = Item(i.Name);
        ASSERT_NE(action, nullptr) << i.Name;
        EXPECT_EQ(action->text(), i.Caption);
        EXPECT_EQ(action->shortcut(), i.Keys) << i.Name;
        EXPECT_TRUE(MainPart<QMenu>("Edit1")->actions().contains(action)) << i.Name;
    }
    EXPECT_FALSE(Bar()->isVisible());
}

TEST_F(FindBarTest, TypingF3AndShiftF3WalkTheMatchesWrappingBothWays) {
    struct Step {
        const char* Keys; // a text to type after Ctrl+F, or "F3" / "Shift+F3"
        int Row;          // the row selected afterwards
        const char* Count;
    };
    const struct {
        int SelectedFirst;
        std::vector<Step> Steps;
    } cases[] = {
        // From the selected row on, then round the end and back.
        {2,
         {{"alpha", 4, "2 of 2"},
          {"F3", 0, "1 of 2"},
          {"F3", 4, "2 of 2"},
          {"Shift+F3", 0, "1 of 2"},
          {"Shift+F3", 4, "2 of 2"}}},
        // Case and accents folded; Cyrillic and Japanese found by their own letters.
        {0, {{"EMILE", 1, "1 of 2"}, {"F3", 5, "2 of 2"}}},
        {0, {{"\xD0\xBA\xD0\xB8\xD0\xBD\xD0\xBE", 2, "1 of 1"}, {"F3", 2, "1 of 1"}}},
        {5, {{"\xE3\x82\xBF\xE3\x83\xAF", 3, "1 of 1"}}},
        // No match: the selection stays where it was.
        {1, {{"zebra", 1, "No matches"}, {"F3", 1, "No matches"}}},
    };
    for (const auto& c : cases) {
        Select(c.SelectedFirst);
        for (const Step& step : c.Steps) {
            const std::string keys = step.Keys;
            if (keys == "F3")
                QTest::keyClick(Box(), Qt::Key_F3);
            else if (keys == "Shift+F3")
                QTest::keyClick(Box(), Qt::Key_F3, Qt::ShiftModifier);
            else
                Find(QString::fromUtf8(step.Keys));
            ASSERT_TRUE(Bar()->isVisible()) << keys;
            EXPECT_EQ(MainForm->SelectedRow(), step.Row) << keys;
            EXPECT_EQ(Bar()->CountText(), step.Count) << keys;
        }
    }
    for (int row = 0; row < TheSession->Playlist().RowCount(); ++row)
        EXPECT_FALSE(MainPart<QTreeView>("ListView1")->isRowHidden(row, QModelIndex()))
            << row; // nothing hidden
}

TEST_F(FindBarTest, EscapeClosesTheBarAndLeavesTheSelectionEnterPlaysTheFoundRow) {
    Select(0);
    const int listHeight = MainPart<QTreeView>("ListView1")->height();
    Find("waltz");
    EXPECT_EQ(MainForm->SelectedRow(), 1);
    EXPECT_LT(MainPart<QTreeView>("ListView1")->height(),
              listHeight); // the bar takes room, the list keeps its rows
    QTest::keyClick(Box(), Qt::Key_Escape);
    EXPECT_FALSE(Bar()->isVisible());
    EXPECT_EQ(MainPart<QTreeView>("ListView1")->height(), listHeight);
    EXPECT_EQ(MainForm->SelectedRow(), 1);
    EXPECT_FALSE(TheSession->Playback().Play().Playing);

    // F3 with the bar closed searches on with the text it had.
    QTest::keyClick(MainPart<QTreeView>("ListView1"), Qt::Key_F3);
    EXPECT_TRUE(Bar()->isVisible());
    EXPECT_EQ(MainForm->SelectedRow(), 1);
    EXPECT_EQ(Bar()->CountText(), "1 of 1");

    Find("\xD0\x9A\xD0\x98\xD0\x9D\xD0\x9E"); // upper case Cyrillic
    QTest::keyClick(Box(), Qt::Key_Return);
    EXPECT_EQ(MainPart<TStatusBar>("StatusBar1")->PanelText(3),
              "Playing... \xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE");
}

TEST_F(FindBarTest, RowsAddedOrRemovedAreSearchedAnew) {
    Select(0);
    Find("alph");
    EXPECT_EQ(Bar()->CountText(), "1 of 2");
    MakePlaylist({"Alphorn"}, 40);
    QTest::keyClick(Box(), Qt::Key_F3);
    EXPECT_EQ(Bar()->CountText(), "2 of 3");
    QTest::keyClick(Box(), Qt::Key_F3);
    EXPECT_EQ(MainForm->SelectedRow(), 6);
    MainPart<QAction>("mnuRemove")->trigger(); // the selected row, "Alphorn"
    QTest::keyClick(Box(), Qt::Key_F3);
    EXPECT_EQ(Bar()->CountText(), "1 of 2");
    EXPECT_EQ(MainForm->SelectedRow(), 0);
}

TEST_F(FindBarTest, TheBarIsRenderedForReview) {
    Select(0);
    Find("emile");
    QTest::keyClick(Box(), Qt::Key_F3);
    ASSERT_EQ(Bar()->CountText(), "2 of 2");
    RenderForReview(*MainForm, "find-bar.png");
}

} // namespace
