// Every caption of every form shows its whole text. Each visible label, check box, radio button, button
// with text, group box title, combo box item and tab is measured against its text at its own font, with
// the style's indicator, spacing and margins. Widgets that show data (file names, tag texts, times,
// mount points, track lists) carry the property "tunariaData", which covers their children too, and are
// left out. ctest runs the forms a second time with QT_SCALE_FACTOR=1.5, and at 100 % and 150 % in each
// shipped language (TUNARIA_LANGUAGE); those runs also render every form to
// <build>/screenshots/<form>[-<language>]-<scale>.png.
#include "FormsFixture.h"

#include "app/About.h"
#include "app/Alarms.h"
#include "app/Preferences.h"
#include "app/RenameDialog.h"
#include "app/SleepDialog.h"
#include "app/Splash.h"
#include "app/TagEditor.h"
#include "filepane/FileBoxes.h"
#include "player/PlaybackSequencer.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>

namespace {

// Key of the dynamic property a form sets on a widget that shows data. A widget that never had it
// set answers with an invalid QVariant, whose toBool() is false, so it is measured.
constexpr const char* DataProperty = "tunariaData";

// Walks a shown form and collects every caption that does not fit its widget.
class CaptionRoom {
public:
    // All the work is done here, so the object must be made after the form is shown: isVisible()
    // is false for every child of a form still hidden, and nothing would be measured.
    // findChildren() goes down through all levels but does not return the form itself.
    explicit CaptionRoom(const QWidget* form) : Form(form) {
        for (const QWidget* widget : form->findChildren<QWidget*>())
            if (widget->isVisible() && !ShowsData(widget) && !InMenus(widget))
                Measure(widget);
    }
    // One line of text per fault, not per caption. A single caption can add several: too narrow,
    // too low and reaching outside its parent.
    std::vector<std::string> Misfits;
    int Measured = 0; // captions looked at

private:
    // Picks the measuring method by the widget's class; the first cast that succeeds wins, and
    // classes derived from these Qt ones are caught too. Any other widget, such as a line edit, is
    // passed over without being counted.
    void Measure(const QWidget* widget) {
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            MeasureLabel(label);
        else if (const auto* box = qobject_cast<const QCheckBox*>(widget))
            MeasureIndicator(box, QStyle::PM_IndicatorWidth, QStyle::PM_IndicatorHeight,
                             QStyle::PM_CheckBoxLabelSpacing);
        else if (const auto* radio = qobject_cast<const QRadioButton*>(widget))
            MeasureIndicator(radio, QStyle::PM_ExclusiveIndicatorWidth, QStyle::PM_ExclusiveIndicatorHeight,
                             QStyle::PM_RadioButtonLabelSpacing);
        else if (const auto* button = qobject_cast<const QPushButton*>(widget))
            MeasurePushButton(button);
        else if (const auto* tool = qobject_cast<const QToolButton*>(widget))
            MeasureToolButton(tool);
        else if (const auto* group = qobject_cast<const QGroupBox*>(widget))
            MeasureGroupBox(group);
        else if (const auto* combo = qobject_cast<const QComboBox*>(widget))
            MeasureComboBox(combo);
        else if (const auto* tabs = qobject_cast<const QTabBar*>(widget))
            MeasureTabBar(tabs);
    }

    // Looks at the widget and then at each parent in turn, so marking a container covers what is
    // inside it. The walk ends before the form, which means the property set on the form itself
    // has no effect.
    bool ShowsData(const QWidget* widget) const {
        for (const QWidget* w = widget; w != nullptr && w != Form; w = w->parentWidget())
            if (w->property(DataProperty).toBool())
                return true;
        return false;
    }

    // The same walk as in ShowsData, here to leave out the widgets Qt places inside a menu bar.
    bool InMenus(const QWidget* widget) const {
        for (const QWidget* w = widget; w != nullptr && w != Form; w = w->parentWidget())
            if (qobject_cast<const QMenuBar*>(w) != nullptr)
                return true;
        return false;
    }

    // The form's name, then the object names down to the widget; unnamed ones by their class.
    std::string NameOf(const QWidget* widget) const {
        QStringList parts;
        for (const QWidget* w = widget; w != nullptr && w != Form; w = w->parentWidget())
            parts.prepend(w->objectName().isEmpty() ? QStringLiteral("(%1)").arg(w->metaObject()->className())
                                                    : w->objectName());
        // The form's name goes in last because parts are prepended from the widget upwards. An
        // unnamed check box on a form called "Form" comes out as "Form/(QCheckBox)"; for the form
        // itself the loop does not run and only its name is left.
        parts.prepend(Form->objectName());
        return parts.join('/').toStdString();
    }

    // Counts the caption once, then compares width and height separately, so both can be reported.
    // A size exactly equal to the needed one fits. A needed width or height of 0 switches off the
    // check on that side, which MeasureComboBox uses for the height.
    void Need(const QWidget* widget, const QString& text, QSize needed, QSize has) {
        ++Measured;
        auto report = [&](const char* side, int need, int got) {
            Misfits.push_back(NameOf(widget) + " \"" + text.toStdString() + "\" needs " +
                              std::to_string(need) + " px " + side + ", has " + std::to_string(got));
        };
        if (needed.width() > has.width())
            report("wide", needed.width(), has.width());
        if (needed.height() > has.height())
            report("high", needed.height(), has.height());
    }

    // A caption is cut by its parent as much as by its own size.
    void WithinParent(const QWidget* widget, const QString& text) {
        const QWidget* parent = widget->parentWidget();
        // geometry() is in the parent's coordinates and rect() starts at 0,0, so the two can be
        // compared directly. Only the direct parent is looked at, not the ones above it. A
        // top-level widget has no parent and passes.
        if (parent != nullptr && !parent->rect().contains(widget->geometry()))
            Misfits.push_back(NameOf(widget) + " \"" + text.toStdString() + "\" reaches outside " +
                              NameOf(parent));
    }

    void MeasureLabel(const QLabel* label) {
        const QString text = label->text();
        // A label without text, for instance one that only shows a picture, is neither measured
        // nor counted.
        if (text.isEmpty())
            return;
        const QFontMetrics metrics = label->fontMetrics();
        const int margin = label->margin();
        // contentsRect() already leaves out the frame and the contents margins; the label's own
        // margin() is a separate setting and has to be taken off on all four sides.
        QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
        // The indent applies on the side the text is aligned to; none when it is centred.
        const int indent =
            label->indent() >= 0
                ? label->indent()
                : (label->frameWidth() > 0 ? metrics.horizontalAdvance(QLatin1Char('x')) / 2 : 0);
        if (label->alignment() & (Qt::AlignLeft | Qt::AlignRight))
            room.setWidth(room.width() - indent);
        // A wrapping label keeps its width and may grow downwards: the text is laid out in the
        // room's width with 1 << 20 px of height, so that nothing but the real text limits the
        // result. What usually fails then is the height, but a single word wider than the room
        // still shows up as too wide. Without wrapping, the text's own line breaks decide the
        // size.
        const QSize needed =
            label->wordWrap()
                ? metrics.boundingRect(QRect(0, 0, room.width(), 1 << 20), Qt::TextWordWrap, text).size()
                : metrics.size(0, text);
        Need(label, text, needed, room.size());
        WithinParent(label, text);
    }

    // Shared by check boxes and radio buttons, which differ only in the three metrics passed in.
    // Indicator, spacing and text stand side by side, so their widths add up, while the height is
    // that of the taller of text and indicator.
    void MeasureIndicator(const QAbstractButton* button, QStyle::PixelMetric width,
                          QStyle::PixelMetric height, QStyle::PixelMetric spacing) {
        const QString text = button->text();
        if (text.isEmpty())
            return;
        QStyleOptionButton option;
        // Gives the style the widget's state, font metrics and rectangle, so that its answers hold
        // for this very button.
        option.initFrom(button);
        const QStyle* style = button->style();
        // With TextShowMnemonic the & that marks a shortcut letter takes no width: "&Browse"
        // measures like "Browse". Without the flag, captions with a shortcut would seem longer
        // than they are drawn.
        const QSize textSize = button->fontMetrics().size(Qt::TextShowMnemonic, text);
        const QSize needed(style->pixelMetric(width, &option, button) +
                               style->pixelMetric(spacing, &option, button) + textSize.width(),
                           std::max(textSize.height(), style->pixelMetric(height, &option, button)));
        Need(button, text, needed, button->size());
        WithinParent(button, text);
    }

    // The style's own margins around the text; its preferred least width for buttons is no part of fitting.
    void MeasurePushButton(const QPushButton* button) {
        const QString text = button->text();
        if (text.isEmpty())
            return;
        QStyleOptionButton option;
        option.initFrom(button);
        const QStyle* style = button->style();
        // PM_ButtonMargin is added once, as the sum of both sides, while the frame and the default
        // indicator count once per side and are therefore doubled. Were the style to answer 6, 1
        // and 1 for an auto-default button, the margin would be 6 + 2 + 2 = 10 px, added to the
        // text's width and to its height.
        const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, &option, button) +
                           2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button) +
                           (button->autoDefault() || button->isDefault()
                                ? 2 * style->pixelMetric(QStyle::PM_ButtonDefaultIndicator, &option, button)
                                : 0);
        QSize needed = button->fontMetrics().size(Qt::TextShowMnemonic, text) + QSize(margin, margin);
        // An icon only widens the need. Its height is not compared, since the check is about the
        // caption.
        if (!button->icon().isNull())
            needed.rwidth() += button->iconSize().width() + 4;
        Need(button, text, needed, button->size());
        WithinParent(button, text);
    }

    void MeasureToolButton(const QToolButton* button) {
        const QString text = button->text();
        // Icon-only is the default style of a tool button, and its text is then not drawn on the
        // button, so there is nothing that could be cut.
        if (text.isEmpty() || button->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return;
        QStyleOptionToolButton option;
        option.initFrom(button);
        // initFrom() copies only what every QWidget has. Text, style and icon belong to the tool
        // button and must be set by hand before the style is asked for a size.
        option.text = text;
        option.toolButtonStyle = button->toolButtonStyle();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        const QSize textSize = button->fontMetrics().size(Qt::TextShowMnemonic, text);
        const QSize needed =
            button->style()->sizeFromContents(QStyle::CT_ToolButton, &option, textSize, button);
        Need(button, text, needed, button->size());
        WithinParent(button, text);
    }

    // Here the style is asked where it would draw the title in the box at its present size, and
    // the far corner of that place is what the box must reach.
    void MeasureGroupBox(const QGroupBox* group) {
        const QString title = group->title();
        if (title.isEmpty())
            return;
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = title;
        option.lineWidth = 1;
        option.textAlignment = group->alignment();
        // The title is laid out together with the frame, so both are named as parts of the box.
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (group->isFlat())
            option.features |= QStyleOptionFrame::Flat;
        const QRect label =
            group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
        // right() and bottom() of a QRect are the last pixels inside it, hence the + 1. A title
        // that starts at x = 8 and is 100 px wide has right() = 107 and needs a box 108 px wide.
        Need(group, title, QSize(label.right() + 1, label.bottom() + 1), group->size());
        WithinParent(group, title);
    }

    // The box shows one item at a time; each must fit beside the drop-down arrow.
    void MeasureComboBox(const QComboBox* combo) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.frame = combo->hasFrame();
        const QFontMetrics metrics = combo->fontMetrics();
        // Every item is counted and measured, not only the current one, so a long item further
        // down the list is found as well. A box without items adds nothing to Measured.
        for (int i = 0; i < combo->count(); ++i) {
            const QString text = combo->itemText(i);
            QSize content(metrics.horizontalAdvance(text), metrics.height());
            if (!combo->itemIcon(i).isNull())
                content.rwidth() += combo->iconSize().width() + 4;
            // The style adds its frame and the arrow around the bare item, which makes the result
            // comparable with the size of the whole box.
            const QSize needed =
                combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, content, combo);
            // The height is passed as 0 so that only the width is judged.
            Need(combo, text, QSize(needed.width(), 0), combo->size());
            WithinParent(combo, text);
        }
    }

    // Each tab is held against its own rectangle and not against the bar, because a bar can be
    // wide enough as a whole while one tab is too narrow for its text.
    void MeasureTabBar(const QTabBar* tabs) {
        const QFontMetrics metrics = tabs->fontMetrics();
        QStyleOptionTab option;
        option.initFrom(tabs);
        const int space = tabs->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &option, tabs);
        for (int i = 0; i < tabs->count(); ++i) {
            const QString text = tabs->tabText(i);
            const QRect tab = tabs->tabRect(i);
            QSize needed = metrics.size(Qt::TextShowMnemonic, text) + QSize(space, 0);
            if (!tabs->tabIcon(i).isNull())
                needed.rwidth() += tabs->iconSize().width() + 4;
            Need(tabs, text, needed, tab.size());
            // Tabs are placed in the bar's coordinates. One that fits its text can still lie
            // partly beyond the end of the bar, and this finds it.
            if (!tabs->rect().contains(tab))
                Misfits.push_back(NameOf(tabs) + " \"" + text.toStdString() + "\" reaches outside its bar");
        }
        // The bar's own place is checked once for all its tabs, under the first tab's text. For a
        // bar without tabs tabText(0) is an empty string.
        WithinParent(tabs, tabs->tabText(0));
    }

    // Where the walks up the parents end, and the first part of every reported name. It is not
    // owned and is used only while the constructor runs; Misfits holds finished strings and stays
    // usable after the form is gone.
    const QWidget* Form;
};

// ---- The measuring itself: one small form per case ----

struct MeasureCase {
    // Printed when the case fails, as the only hint to which row it was.
    const char* Name;
    std::function<void(QWidget*)> Build; // puts one widget on a 300 x 200 form
    // Whether Misfits must stay empty. That is also expected where the caption is too long but
    // must be passed over: marked as data, hidden, or on an icon-only button.
    bool Fits;
};

// Works for classes with a constructor taking text and parent. QComboBox and QToolButton have
// none, so their cases below are built by hand. The parent owns the new widget; the pointer is
// returned so that a case can go on setting it up.
template <typename T> T* Placed(QWidget* parent, const QString& text, QRect at) {
    auto* widget = new T(text, parent);
    widget->setGeometry(at);
    return widget;
}

// The cases mostly come in pairs, one too small and one large enough, so that a measurement that
// reports everything fails just as one that reports nothing does.
TEST(CaptionRoomTest, ReportsEachKindOfCaptionCutShortAndLeavesDataAndHiddenOnesAlone) {
    const QString longText = "Show console during playback";
    const QString sentence = "This program requires a player that is found beside it or named here.";
    const MeasureCase cases[] = {
        {"check box too narrow",
         [&](QWidget* f) {
             Placed<QCheckBox>(f, longText, {0, 0, 60, 20});
         },
         false},
        {"check box wide enough",
         [&](QWidget* f) {
             Placed<QCheckBox>(f, longText, {0, 0, 290, 20});
         },
         true},
        {"check box too low",
         [&](QWidget* f) {
             // Wide enough, but 5 px high, so only the height can be reported.
             Placed<QCheckBox>(f, longText, {0, 0, 290, 5});
         },
         false},
        {"check box outside its form",
         [&](QWidget* f) {
             // As large as the check box that fits, so its own size is no fault. It starts at x =
             // 100 and is 290 px wide, which ends at 390 on a form of 300: only WithinParent can
             // find this one.
             Placed<QCheckBox>(f, longText, {100, 0, 290, 20});
         },
         false},
        {"radio button too narrow",
         [](QWidget* f) {
             Placed<QRadioButton>(f, "Play Selected File", {0, 0, 40, 20});
         },
         false},
        {"radio button wide enough",
         [](QWidget* f) {
             Placed<QRadioButton>(f, "Play Selected File", {0, 0, 200, 20});
         },
         true},
        {"label too narrow",
         [](QWidget* f) {
             Placed<QLabel>(f, "Volume:", {0, 0, 12, 16});
         },
         false},
        {"label wide enough",
         [](QWidget* f) {
             Placed<QLabel>(f, "Volume:", {0, 0, 120, 16});
         },
         true},
        {"data label too narrow",
         [](QWidget* f) {
             Placed<QLabel>(f, "A Very Long Song Name", {0, 0, 12, 16})->setProperty(DataProperty, true);
         },
         true},
        {"hidden label too narrow",
         [](QWidget* f) {
             // A widget hidden explicitly stays hidden when its parent is shown later, so the
             // form's show() does not bring it back.
             Placed<QLabel>(f, "Volume:", {0, 0, 12, 16})->hide();
         },
         true},
        {"wrapping label too low",
         [&](QWidget* f) {
             // The 16 px suffice for a single line, but at a width of 120 px the sentence wraps
             // onto several.
             Placed<QLabel>(f, sentence, {0, 0, 120, 16})->setWordWrap(true);
         },
         false},
        {"wrapping label high enough",
         [&](QWidget* f) {
             Placed<QLabel>(f, sentence, {0, 0, 120, 190})->setWordWrap(true);
         },
         true},
        {"push button too narrow",
         [](QWidget* f) {
             Placed<QPushButton>(f, "Browse...", {0, 0, 20, 25});
         },
         false},
        {"push button wide enough",
         [](QWidget* f) {
             Placed<QPushButton>(f, "Browse...", {0, 0, 120, 25});
         },
         true},
        {"group box title too long",
         [](QWidget* f) {
             Placed<QGroupBox>(f, "General Tunaria Options:", {0, 0, 40, 100});
         },
         false},
        {"group box title fits",
         [](QWidget* f) {
             Placed<QGroupBox>(f, "General Tunaria Options:", {0, 0, 290, 100});
         },
         true},
        {"combo box item too long",
         [](QWidget* f) {
             auto* combo = new QComboBox(f);
             // "AM" comes first and is the one shown. The case fails to fit only because
             // "Wednesday", which is not selected, is measured too.
             combo->addItems({"AM", "Wednesday"});
             combo->setGeometry(0, 0, 50, 22);
         },
         false},
        {"combo box items fit",
         [](QWidget* f) {
             auto* combo = new QComboBox(f);
             combo->addItems({"AM", "Wednesday"});
             combo->setGeometry(0, 0, 200, 22);
         },
         true},
        {"tool button with text too narrow",
         [](QWidget* f) {
             auto* tool = new QToolButton(f);
             tool->setText("Refresh Playlist");
             // Needed for the case to count at all: with the default style MeasureToolButton would
             // return before measuring, as the icon-only case below relies on.
             tool->setToolButtonStyle(Qt::ToolButtonTextOnly);
             tool->setGeometry(0, 0, 24, 24);
         },
         false},
        {"tool button with an icon only",
         [](QWidget* f) {
             auto* tool = new QToolButton(f);
             tool->setText("Refresh Playlist");
             tool->setGeometry(0, 0, 24, 24);
         },
         true},
    };
    for (const MeasureCase& c : cases) {
        QWidget form;
        form.setObjectName("Form");
        form.resize(300, 200);
        // The widget is added before show(), since a child added to a parent already on screen
        // stays hidden until it is shown itself.
        c.Build(&form);
        form.show();
        const CaptionRoom room(&form);
        // Only whether there is a misfit is compared, not which one. The first is printed, which
        // tells a wrong size from a wrong place.
        EXPECT_EQ(room.Misfits.empty(), c.Fits) << c.Name << (room.Misfits.empty() ? "" : ": ")
                                                << (room.Misfits.empty() ? "" : room.Misfits.front());
    }
}

// ---- Every form ----

class StandingClock : public Clock {
public:
    // The time stands still, so whatever the alarm form works out from this clock is the same at
    // every run and on every machine.
    LocalDateTime LocalNow() const override { return {2024, 5, 15, 3, 9, 41, 0}; }
    int64_t MonotonicMs() const override { return 0; }
};

// 64 characters, more than the 30 bytes an ID3v1 title field can hold, so a file keeps it whole
// only in an ID3v2 tag such as CoverTag makes.
const std::string LongTitle = "A very long modern title beyond thirty bytes, and then some more";

// An ID3v2.4 tag with a title, an artist and a front cover (a small PNG drawn here).
Bytes CoverTag(const std::string& title, const std::string& artist = "The Artist") {
    QImage image(120, 90, QImage::Format_RGB32);
    image.fill(QColor(40, 90, 160));
    // Squares of 15 px in a chequered pattern, with every second row left in the background
    // colour. The square at (0, 0) gives 0 + 0 and is painted; the next one at x = 15 gives 1 + 0
    // and is not.
    for (int x = 0; x < 120; ++x)
        for (int y = 0; y < 90; y += 2)
            if ((x / 15 + y / 15) % 2 == 0)
                image.setPixel(x, y, qRgb(230, 180, 40));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The head of an APIC frame, with the image following straight after its last zero. A reader
    // finds the start of the picture by walking over these fields, so their order and the closing
    // zeros must stay as they are.
    Bytes picture{0, 'i', 'm', 'a', 'g', 'e', '/', 'p', 'n', 'g', 0, 3, 0};
    picture.insert(picture.end(), png.begin(), png.end());
    return Id3v2Bytes({4,
                       {{"TIT2", TextBody(Id3v2Encoding::Utf8, title)},
                        {"TPE1", TextBody(Id3v2Encoding::Utf8, artist)},
                        {"APIC", picture}},
                       {},
                       512});
}

// Each test names one form. Open() prepares the files and settings and builds the form,
// ExpectEveryCaptionWhole() shows and measures it, and TearDown() takes it down before the
// fixture's windows.
class TextFitTest : public FormsTest {
protected:
    void TearDown() override {
        Owned.reset(); // the dialogs refer to the main window
        FormsTest::TearDown();
    }

    // The form as the user meets it, with a tagged file in the file box and the later run's settings.
    QWidget* Open(std::string_view name) {
        // The file is written first, so that it is there when the folder is set and its name can
        // be selected in the list below.
        WriteSilentMp3(Music("Shown Song.mp3"), 8289,
                       Id3v1{.Song = "Shown Song", .Artist = "The Artist", .Genre = 17});
        StoreLaterRun();
        Store.OpenPath("Software", true);
        Store.OpenPath("Tunaria", true);
        OpenMainSettings();
        MainPart<TDirectoryListBox>("DirectoryListBox1")->SetDirectory(MusicFolder().string());
        MainPart<TFileListBox>("FileListBox1")->SelectName("Shown Song.mp3");
        TheSession->Playlist().AddFiles({Music("Shown Song.mp3")});
        // The main window and the console are not owned here, so their names return early and
        // leave Owned empty. The names further down each put a new dialog into Owned.
        if (name == "main-window")
            return MainForm;
        if (name == "find-bar") { // the main window with the bar open and a count shown
            // Only stored here; ExpectEveryCaptionWhole() runs it after show() and before
            // measuring, so the opened bar is among the captions it looks at.
            AfterShown = [] {
                MainForm->findChild<QAction*>("mnueditFind")->trigger();
                QTest::keyClicks(MainForm->findChild<QLineEdit*>("txtFind"), "shown");
            };
            return MainForm;
        }
        if (name == "console")
            return Console;
        if (name == "main-window-cover" || name == "console-cover") {
            WriteFile(Music("Cover Song.mp3"), Join({CoverTag(LongTitle), Frames(Mpeg1At128, 100)}));
            // This file came after the folder had been listed, so the list is brought up to date
            // before the name is selected.
            MainPart<TFileListBox>("FileListBox1")->Update();
            MainPart<TFileListBox>("FileListBox1")->SelectName("Cover Song.mp3");
            MainForm->FileListBox1Change();
            if (name == "main-window-cover")
                return MainForm;
            // The console is handed its title, artist and cover directly, without any playback
            // having to run.
            PlaybackDisplay shown;
            shown.Title = LongTitle;
            shown.Artist = "The Artist";
            shown.Cover = Music("Cover Song.mp3");
            Console->ShowPlayback(shown);
            return Console;
        }
        if (name == "main-window-sleeping" || name == "console-sleeping") { // the longest time left shown
            TheSession->SetSleepTimer(1440, 30);
            // Both arms of the conditional need one common type. The cast to QWidget* provides it,
            // as the two windows are of different classes.
            return name == "console-sleeping" ? static_cast<QWidget*>(Console) : MainForm;
        }
        if (name == "options")
            Owned = std::make_unique<TPreferences>(Store);
        else if (name == "about")
            Owned = std::make_unique<TAbout>(DefaultHomePageAddress, DefaultContactAddress);
        else if (name == "splash") {
            Owned = std::make_unique<TSplash>(nullptr); // start-up is not this test's business
        } else if (name == "tag-editor")
            Owned = std::make_unique<TProperties>([] { return Music("Shown Song.mp3"); });
        else if (name == "tag-editor-several") { // several files, a long title, a cover
            // The two files share title and cover but differ in artist, so the editor meets values
            // that agree and one that does not.
            const Bytes tag = CoverTag(LongTitle);
            WriteFile(Music("Long One.mp3"), Join({tag, Frames(Mpeg1At128, 100)}));
            WriteFile(Music("Long Two.mp3"),
                      Join({CoverTag(LongTitle, "Other Artist"), Frames(Mpeg1At128, 90)}));
            Owned = std::make_unique<TProperties>(
                [] {
                    return std::vector<std::string>{Music("Long One.mp3"), Music("Long Two.mp3")};
                },
                TagWriteOptions{});
        } else if (name == "sleep-timer")
            Owned = std::make_unique<TSleepDialog>(SleepChoice{30, 30}, SleepState::Off, 0);
        else if (name == "sleep-timer-running")
            Owned = std::make_unique<TSleepDialog>(SleepChoice{1440, 600}, SleepState::Counting, 1440);
        else if (name == "rename")
            Owned = std::make_unique<TRename>(*MainPart<TFileListBox>("FileListBox1"));
        else if (name == "alarms") {
            PositionOnSettingsKey(Store, true);
            Owned = std::make_unique<TAlarms>(Store, Clock, TheSession->Alarms());
        }
        // Null for a name that no branch knows; the tests stop on that with ASSERT_NE instead of
        // passing without a form.
        return Owned.get();
    }

    // Shows the form, fails on every caption it cuts short and, at another scale, leaves its picture.
    void ExpectEveryCaptionWhole(const char* name) {
        QWidget* form = Open(name);
        ASSERT_NE(form, nullptr) << name;
        form->show();
        ASSERT_TRUE(form->isVisible());
        // An empty std::function tests as false, so this step is skipped for the forms that need
        // nothing more.
        if (AfterShown)
            AfterShown();

        const CaptionRoom room(form);
        // Without this a form whose captions were all passed over would succeed with an empty list
        // of misfits.
        EXPECT_GT(room.Measured, 0) << name;
        for (const std::string& misfit : room.Misfits)
            ADD_FAILURE() << misfit;

        const double scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                                 ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                                 : 1.0;
        // Proves that Qt took up the requested scale. Otherwise a run meant for 150 % could
        // measure at 100 % and still pass.
        EXPECT_DOUBLE_EQ(form->devicePixelRatio(), scale);
        const QString language = qEnvironmentVariable("TUNARIA_LANGUAGE");
        // The plain run, at 100 % and with no language set, ends here without a picture.
        if (scale == 1.0 && language.isEmpty())
            return;
        const QDir folder(QStringLiteral(TUNARIA_SCREENSHOT_DIR));
        ASSERT_TRUE(folder.mkpath("."));
        // With the language set to "de" and a scale of 1.5, "options" becomes options-de-150.png;
        // without a language the middle part is empty and the name is options-150.png.
        const QString path = folder.filePath(QStringLiteral("%1%2-%3.png")
                                                 .arg(name, language.isEmpty() ? QString() : "-" + language)
                                                 .arg(std::lround(scale * 100)));
        const QPixmap picture = form->grab();
        // grab() gives a picture in device pixels while width() is in logical ones: a form 300
        // wide must yield 450 at a scale of 1.5.
        EXPECT_EQ(picture.width(), std::lround(form->width() * scale)) << path.toStdString();
        EXPECT_TRUE(picture.save(path)) << path.toStdString();
    }

    // Store and Clock are handed to the dialogs and stand before Owned on purpose worth keeping:
    // members are destroyed in reverse order, so a dialog still held goes first.
    TSettingsStore Store;
    StandingClock Clock;
    // The dialog made by Open(), or empty when the form is the main window or the console.
    std::unique_ptr<QWidget> Owned;
    std::function<void()> AfterShown; // what the form shows once it is on screen
};

// One test per name rather than a loop, so each form gets a fresh fixture and a failed ASSERT in
// one does not keep the others from running. The string must match a branch in Open().
TEST_F(TextFitTest, TheMainWindow) {
    ExpectEveryCaptionWhole("main-window");
}
TEST_F(TextFitTest, TheConsole) {
    ExpectEveryCaptionWhole("console");
}
TEST_F(TextFitTest, TheMainWindowWithACover) {
    ExpectEveryCaptionWhole("main-window-cover");
}
TEST_F(TextFitTest, TheConsoleWithACover) {
    ExpectEveryCaptionWhole("console-cover");
}
TEST_F(TextFitTest, TheOptions) {
    ExpectEveryCaptionWhole("options");
}
TEST_F(TextFitTest, TheAboutBox) {
    ExpectEveryCaptionWhole("about");
}
TEST_F(TextFitTest, TheSplash) {
    ExpectEveryCaptionWhole("splash");
}
TEST_F(TextFitTest, TheTagEditor) {
    ExpectEveryCaptionWhole("tag-editor");
}
TEST_F(TextFitTest, TheFindBar) {
    ExpectEveryCaptionWhole("find-bar");
}
TEST_F(TextFitTest, TheTagEditorWithSeveralFilesALongTitleAndACover) {
    ExpectEveryCaptionWhole("tag-editor-several");
}
TEST_F(TextFitTest, TheRenameDialog) {
    ExpectEveryCaptionWhole("rename");
}
TEST_F(TextFitTest, TheAlarmSetup) {
    ExpectEveryCaptionWhole("alarms");
}
TEST_F(TextFitTest, TheSleepTimer) {
    ExpectEveryCaptionWhole("sleep-timer");
}
// The same dialog as in the test before, but opened in the counting state and with far larger
// numbers.
TEST_F(TextFitTest, TheSleepTimerWhileItRuns) {
    ExpectEveryCaptionWhole("sleep-timer-running");
}
TEST_F(TextFitTest, TheMainWindowWithTheSleepTimer) {
    ExpectEveryCaptionWhole("main-window-sleeping");
}
TEST_F(TextFitTest, TheConsoleWithTheSleepTimer) {
    ExpectEveryCaptionWhole("console-sleeping");
}

// ---- Every form under a dark desktop palette, and as a screen reader meets it ----

// A dark palette as a desktop's platform theme gives one.
QPalette DarkPalette() {
    QPalette dark;
    const QColor window(45, 45, 48), base(30, 30, 32), text(235, 235, 235), dim(130, 130, 130);
    for (const auto& [role, colour] : std::initializer_list<std::pair<QPalette::ColorRole, QColor>>{
             {QPalette::Window, window},
             {QPalette::WindowText, text},
             {QPalette::Base, base},
             {QPalette::AlternateBase, window},
             {QPalette::Text, text},
             {QPalette::Button, window},
             {QPalette::ButtonText, text},
             {QPalette::BrightText, Qt::white},
             {QPalette::Highlight, QColor(42, 130, 218)},
             {QPalette::HighlightedText, Qt::white},
             {QPalette::Link, QColor(120, 180, 255)},
             {QPalette::ToolTipBase, base},
             {QPalette::ToolTipText, text},
             {QPalette::PlaceholderText, dim},
             {QPalette::Light, QColor(80, 80, 84)},
             {QPalette::Midlight, QColor(62, 62, 66)},
             {QPalette::Mid, QColor(38, 38, 40)},
             {QPalette::Dark, QColor(20, 20, 22)},
             {QPalette::Shadow, Qt::black}})
        dark.setColor(role, colour);
    // Must come after the loop: setColor() without a group sets the active, inactive and disabled
    // colours alike and would overwrite the dimmed ones.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(QPalette::Disabled, role, dim);
    return dark;
}

// WCAG's contrast ratio of two colours, 1 to 21.
double Contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        // Turns a gamma-encoded sRGB channel between 0 and 1 into linear light; only linear values
        // may be weighted and added up.
        const auto linear = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double x = luminance(a), y = luminance(b);
    // The lighter colour always goes on top, so the order of the arguments does not matter. White
    // on black gives 1.05 / 0.05 = 21, two equal colours give 1.
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// The texts a form shows that cannot be read: drawn in the palette's text colour on a background that
// some widget fills with a colour of its own, or coloured by a style sheet that ignores the palette.
std::vector<std::string> UnreadableTexts(const QWidget* form) {
    std::vector<std::string> found;
    for (const QWidget* widget : form->findChildren<QWidget*>()) {
        // Disabled texts are dim by intent and would fail: the dark palette's dim grey on its
        // window colour reaches only about 3.6.
        if (!widget->isVisible() || !widget->isEnabled())
            continue;
        QString text;
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            text = label->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            text = button->text();
        else if (const auto* group = qobject_cast<const QGroupBox*>(widget))
            text = group->title();
        if (text.isEmpty())
            continue;
        const QString sheet = widget->styleSheet();
        // A plain search in the widget's own sheet, not in those of its parents.
        // "background-color:" matches as well, and a single palette( anywhere in the sheet is
        // enough to pass.
        if (sheet.contains("color:") && !sheet.contains("palette("))
            found.push_back(widget->objectName().toStdString() +
                            " sets its own colour: " + sheet.toStdString());
        // Most widgets draw no background and show that of a parent. The loop climbs to the
        // nearest widget that fills its own, or to the window if none does, and that one supplies
        // the colour behind the text.
        const QWidget* filler = widget;
        while (filler->parentWidget() != nullptr && !filler->autoFillBackground() && !filler->isWindow())
            filler = filler->parentWidget();
        const QColor fore = widget->palette().color(widget->foregroundRole());
        const QColor back = filler->palette().color(filler->backgroundRole());
        // 4.5 is WCAG's least contrast for text of normal size at level AA. The dark palette's
        // light text on its window colour reaches about 11.5, whereas black left over from a light
        // design would get about 1.5.
        if (Contrast(fore, back) < 4.5)
            found.push_back(widget->objectName().toStdString() + " \"" + text.toStdString() +
                            "\": " + fore.name().toStdString() + " on " + back.name().toStdString());
    }
    return found;
}

// Every control the keyboard reaches, as the accessibility tree shows it, without a name or a role. A
// widget that hands its focus on (a tab widget to its tabs) is no stop of its own; the editor inside a
// spin box or combo box is named by its box.
void NamelessControls(QAccessibleInterface* node, std::vector<std::string>& found, int depth = 0) {
    // The depth limit puts an end to the recursion however deep the tree of interfaces goes.
    if (node == nullptr || !node->isValid() || depth > 40)
        return;
    // Some nodes, such as single tabs or list items, have no object behind them. The cast then
    // gives null and the node is not judged, but its children are still visited.
    const QWidget* widget = qobject_cast<const QWidget*>(node->object());
    if (widget != nullptr && widget->isVisible() && widget->isEnabled() &&
        (widget->focusPolicy() & Qt::TabFocus) && widget->focusProxy() == nullptr &&
        !node->state().invisible) {
        const QWidget* owner = widget->parentWidget();
        // For an editor inside a spin box or combo box the name is asked of the box. The
        // const_cast is there because queryAccessibleInterface() takes a non-const object.
        QAccessibleInterface* named = owner != nullptr && (qobject_cast<const QAbstractSpinBox*>(owner) ||
                                                           qobject_cast<const QComboBox*>(owner))
                                          ? QAccessible::queryAccessibleInterface(const_cast<QWidget*>(owner))
                                          : node;
        // A name of blanks alone counts as none. Client is the general role Qt gives a widget that
        // states no better one, so it tells a screen reader nothing about the control.
        if (named->text(QAccessible::Name).trimmed().isEmpty() || named->role() == QAccessible::NoRole ||
            named->role() == QAccessible::Client)
            found.push_back(named->object()->metaObject()->className() + std::string(" ") +
                            named->object()->objectName().toStdString());
    }
    // Runs for every valid node, including those not judged above, since a container that takes no
    // focus can hold controls that do.
    for (int i = 0; i < node->childCount(); ++i)
        NamelessControls(node->child(i), found, depth + 1);
}

// Runs its tests once per form name and reuses Open() from TextFitTest. WithParamInterface adds
// the parameter to a fixture that already is a test class.
class FormMannersTest : public TextFitTest, public testing::WithParamInterface<const char*> {
protected:
    // The desktop's palette is there before the first window, as at a start.
    void SetUp() override {
        // The palette belongs to the whole application, so it is kept here and put back in
        // TearDown(); otherwise the dark colours would carry over into later tests of the same
        // process.
        before_ = QApplication::palette();
        // The dark palette depends on the test's name. With parameters the name reads like
        // "ReadableUnderADarkPalette/main_window", so its beginning is compared. A test renamed to
        // begin otherwise would run under the normal palette without any failure to show it.
        if (std::string_view(testing::UnitTest::GetInstance()->current_test_info()->name())
                .starts_with("Readable"))
            QApplication::setPalette(DarkPalette());
        TextFitTest::SetUp();
    }
    void TearDown() override {
        TextFitTest::TearDown();
        // Put back only after the forms have been taken down, so none of them has to react to the
        // change.
        QApplication::setPalette(before_);
    }

private:
    QPalette before_;
};

TEST_P(FormMannersTest, ReadableUnderADarkPalette) {
    QWidget* form = Open(GetParam());
    ASSERT_NE(form, nullptr);
    form->show();
    // ADD_FAILURE does not end the test, so one run lists every unreadable text of the form.
    for (const std::string& text : UnreadableTexts(form))
        ADD_FAILURE() << text;
    RenderForReview(*form, QStringLiteral("%1-dark.png").arg(GetParam()));
}

TEST_P(FormMannersTest, EveryControlTheKeyboardReachesHasANameAndARole) {
    QWidget* form = Open(GetParam());
    ASSERT_NE(form, nullptr);
    form->show();
    std::vector<std::string> nameless;
    // Starts at the form's own interface and gathers the findings of the whole tree in one list.
    NamelessControls(QAccessible::queryAccessibleInterface(form), nameless);
    for (const std::string& control : nameless)
        ADD_FAILURE() << control << " has no accessible name";
}

// Both tests run for each name listed. A new name also needs a branch in Open(), or it ends at the
// null check.
INSTANTIATE_TEST_SUITE_P(EveryForm, FormMannersTest,
                         testing::Values("main-window", "console", "options", "about", "tag-editor", "rename",
                                         "alarms", "sleep-timer", "find-bar"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // GoogleTest allows only letters, digits and underscores in a
                             // parameter's name, so "main-window" is turned into "main_window".
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
