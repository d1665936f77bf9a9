/*
 * Builds the console's widgets and carries traffic both ways between them and the program. Clicks,
 * slider moves, arrow keys and drags on the progress bar go out through commands_, which may be
 * null; news comes back through ShowPlayback, ShowTracks, ShowVolume and ShowSleepTimer, which
 * write straight into the widgets. Positions are pixels for the design width, and ResizeConsole
 * shifts them for a wider window. A layer window with a handle of its own stands for the widget
 * where code works with HWNDs, and its close message ends in the same closeEvent as the close box.
 */
#include "app/Console.h"

#include "app/CaptionFit.h"
#include "app/CoverImage.h"
#include "app/FormFont.h"
#include "app/ScreenReaders.h"
#include "app/StatusBar.h"
#include "platform/QtGlue.h"
#include "session/Session.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>

#include <QToolButton>
#include <algorithm>

// Neither the constructor nor the destructor touches this pointer, so it does not follow a
// console's life by itself.
TConsole* Console = nullptr;

namespace {

// The status bar's height: the design's, or more where its texts need taller lines (a CJK face);
// the bar's own margins and the panels' frames take 7 pixels.
constexpr int DesignBarHeight = 20;
// Takes the tallest panel text in the bar's own font. A 13-pixel line gives 20, the design's
// height; a 17-pixel line gives 24. The panels must already hold their texts when this is called.
int BarHeight(const TStatusBar* bar) {
    int line = 0;
    for (int i = 0; i < bar->PanelCount(); ++i)
        line = std::max(line, bar->fontMetrics().size(0, bar->PanelText(i)).height());
    return std::max(DesignBarHeight, line + 7);
}

QFrame* Shape(QWidget* parent, const char* name, const QColor& colour, QRect at) {
    auto* shape = new QFrame(parent);
    shape->setObjectName(QString::fromLatin1(name));
    // A plain child widget paints no background of its own; without this the palette colour set
    // below would not show.
    shape->setAutoFillBackground(true);
    QPalette palette = shape->palette();
    palette.setColor(QPalette::Window, colour);
    shape->setPalette(palette);
    shape->setGeometry(at);
    return shape;
}

QLabel* LimeLabel(QWidget* parent, const char* name, const QString& text, QRect at, int pointSize) {
    auto* label = new ElidingLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    // Titles and artists come from files; as plain text, one that contains angle brackets is shown
    // as written and not read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setProperty("tunariaData", true); // the track playing and its time
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 255, 0));
    label->setPalette(palette);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSize(pointSize);
    label->setFont(font);
    label->setGeometry(at);
    return label;
}

} // namespace

TConsole::TConsole(ConsoleCommands* commands, QWidget* parent) : QWidget(parent), commands_(commands) {
    setObjectName("Console");
    UseFormFont(this);
    setWindowTitle(tr("Tunaria Console"));
    setWindowIcon(QIcon(":/mainicon.png"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAutoFillBackground(true);
    // The console keeps its own silver under any desktop palette, so its text is black on it.
    QPalette silver = palette();
    silver.setColor(QPalette::Window, QColor(192, 192, 192));
    silver.setColor(QPalette::WindowText, Qt::black);
    setPalette(silver);

    Panel1 = Shape(this, "Panel1", Qt::black, QRect(2, 2, 201, 58));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Sunken);
    // The left-hand texts end at x = 142 (4 + 138), two pixels before the time and bitrate column
    // at 144. ShowPlayback keeps that edge when a cover pushes them right.
    lblSongName = LimeLabel(Panel1, "lblSongName", {}, QRect(4, 4, 138, 16), 8);
    lblArtist = LimeLabel(Panel1, "lblArtist", {}, QRect(4, 22, 138, 16), 8);
    lblTime = LimeLabel(Panel1, "lblTime", "0:00", QRect(144, 4, 56, 24), 14);
    lblBitrate = LimeLabel(Panel1, "lblBitrate", {}, QRect(144, 36, 56, 16), 7);
    // LimeLabel made the font bold; a fresh font of the same family drops that for the bitrate
    // alone.
    lblBitrate->setFont(QFont(lblBitrate->font().family(), 7));
    lblSleep = LimeLabel(Panel1, "lblSleep", {}, QRect(4, 40, 138, 16), 7);
    lblSleep->hide();
    imgCover = new QLabel(Panel1);
    imgCover->setObjectName("imgCover");
    imgCover->setGeometry(4, 4, 50, 50);
    imgCover->setAlignment(Qt::AlignCenter);
    imgCover->hide();

    Shape1 = Shape(this, "Shape1", Qt::black, QRect(2, 62, 201, 7));
    // Lies over Shape1 as a later sibling at the same place. Its width is the progress shown: 0 at
    // first, Shape1's width at the end.
    shpStatus = Shape(this, "shpStatus", QColor(0, 255, 0), QRect(2, 62, 0, 7));
    // A click or drag on the bar moves within the track.
    Shape1->installEventFilter(this);
    // The lime part covers Shape1 and gets the clicks on what has been played, so both need the
    // filter.
    shpStatus->installEventFilter(this);

    cmbTrack = new QComboBox(this);
    cmbTrack->setObjectName("cmbTrack");
    cmbTrack->setAccessibleName(tr("Track"));
    cmbTrack->setProperty("tunariaData", true);
    cmbTrack->setGeometry(2, 72, 201, 22);
    // Only a choice of the user's plays: filling and selecting from code does not.
    connect(cmbTrack, &QComboBox::activated, this, &TConsole::ChangeTrack);

    TrackBar1 = new QSlider(Qt::Horizontal, this);
    TrackBar1->setObjectName("TrackBar1");
    TrackBar1->setAccessibleName(tr("Volume"));
    TrackBar1->setRange(0, 32);
    TrackBar1->setValue(32);
    TrackBar1->setTickPosition(QSlider::NoTicks);
    TrackBar1->setGeometry(208, 60, 95, 22);
    // Connected after the range and first value are set, so building the console sends no
    // SetVolume.
    connect(TrackBar1, &QSlider::valueChanged, this, &TConsole::TrackBar1Change);

    const QStyle* style = QApplication::style();
    auto button = [&](const char* name, const QString& hint, QStyle::StandardPixmap glyph, QRect at) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        b->setIcon(style->standardIcon(glyph));
        b->setGeometry(at);
        return b;
    };
    btnPlay = button("btnPlay", tr("Play the track"), QStyle::SP_MediaPlay, QRect(210, 4, 23, 22));
    btnPause =
        button("btnPause", tr("Pause the current track"), QStyle::SP_MediaPause, QRect(250, 4, 23, 22));
    btnStop = button("btnStop", tr("Stop the current track"), QStyle::SP_MediaStop, QRect(273, 4, 23, 22));
    btnRW = button("btnRW", tr("Go back one track"), QStyle::SP_MediaSkipBackward, QRect(210, 30, 23, 22));
    btnFF = button("btnFF", tr("Skip ahead one track"), QStyle::SP_MediaSkipForward, QRect(233, 30, 23, 22));
    BitBtn1 = button("BitBtn1", tr("Open the Main Window"), QStyle::SP_TitleBarNormalButton,
                     QRect(273, 30, 23, 22));
    BitBtn1->setIcon(QIcon(":/logoicon.png"));
    // Previous and Next stay disabled until ShowPlayback brings a Commands value that allows them.
    btnRW->setEnabled(false);
    btnFF->setEnabled(false);
    connect(BitBtn1, &QToolButton::clicked, this, &TConsole::BitBtn1Click);
    NameIconButtonsByTheirTips(this);
    // The transport buttons ask for the main window's operations of the same name.
    auto forward = [this](QToolButton* button, void (ConsoleCommands::*command)()) {
        // commands_ is tested at the click, not here. The member pointer is to a virtual method,
        // so the call reaches the override of the object commands_ points to.
        connect(button, &QToolButton::clicked, this, [this, command] {
            if (commands_ != nullptr)
                (commands_->*command)();
        });
    };
    forward(btnPause, &ConsoleCommands::Pause);
    forward(btnStop, &ConsoleCommands::Stop);
    forward(btnRW, &ConsoleCommands::Previous);
    forward(btnFF, &ConsoleCommands::Next);
    connect(btnPlay, &QToolButton::clicked, this, &TConsole::PlayPlaylist);
    // The shortcuts belong to the whole window, so the arrows seek whichever of its controls has
    // the focus. Left passes the same step as Right, negated.
    for (const auto& [key, ms] : {std::pair{Qt::Key_Left, -SeekStepMs}, std::pair{Qt::Key_Right, SeekStepMs}})
        connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, this, [this, ms] {
            if (commands_ != nullptr)
                commands_->SeekBy(ms);
        });

    // The order fixes the panel indexes ShowPlayback writes to: 0 playlist time, 1 track time, 2
    // status.
    StatusBar1 = new TStatusBar(this, {{110, tr("Playlist Time:  00:00")},
                                       {110, tr("Track Time:  0:00")},
                                       {50, QCoreApplication::translate("Playback", "Stopped")}});
    StatusBar1->setObjectName("StatusBar1");

    // The design height already includes a 20-pixel bar, so only the excess is added: a 24-pixel
    // bar makes the window 137 high. StatusBar1 has to exist by now, as BarHeight reads its texts.
    resize(DesignWidth, DesignHeight + BarHeight(StatusBar1) - DesignBarHeight);
    WMGetMinMaxInfo();
    // A hidden widget gets its resize event only when it is about to be shown, so the layout is
    // done here by hand.
    ResizeConsole();
    FitCaptions(this); // a translation may need more room than the English text
    // The last argument comes back in WindowProc as the window's user data.
    layerHandle_ = platform::qt::CreateWidgetWindow(this, "TConsole", &TConsole::WindowProc, this);
}

TConsole::~TConsole() {
    // The layer window carries a pointer to this object, so it has to go no later than the object
    // does.
    if (layerHandle_ != nullptr)
        DestroyWindow(layerHandle_);
}

// Turns the layer window's WM_CLOSE into QWidget::close, which leads to closeEvent and CleanUp.
// Other messages, and those that arrive while no console is attached, are answered with 0 and
// otherwise ignored.
LRESULT CALLBACK TConsole::WindowProc(HWND hwnd, UINT message, WPARAM, LPARAM) {
    auto* console = static_cast<TConsole*>(platform::WindowUserData(hwnd));
    if (console != nullptr && message == WM_CLOSE)
        console->close();
    return 0;
}

// Equal minimum and maximum heights fix the height; the width has only a lower limit, so the
// window can be widened but not made taller.
void TConsole::WMGetMinMaxInfo() {
    const int height = DesignHeight + BarHeight(StatusBar1) - DesignBarHeight;
    setMinimumSize(DesignWidth, height);
    setMaximumHeight(height);
}

// Without commands MainWindow() is null and the console just hides.
void TConsole::BitBtn1Click() {
    if (HWND main = MainWindow(); main != nullptr)
        ShowWindow(main, SW_SHOW);
    ShowWindow(layerHandle_, SW_HIDE);
}

void TConsole::HideMain() {
    if (HWND main = MainWindow(); main != nullptr)
        ShowWindow(main, SW_HIDE);
}

// Each offset is the design width less the design position, so nothing moves at 305: Stop sits at
// 305 - 32 = 273 and the panel is 305 - 104 = 201 wide. At 400 they become 368 and 296. A button
// moved in the constructor needs its offset changed here too. shpStatus is left out because its
// width depends on the progress, which the console does not keep.
void TConsole::ResizeConsole() {
    const int w = width();
    btnStop->move(w - 32, btnStop->y());
    BitBtn1->move(w - 32, BitBtn1->y());
    btnPause->move(w - 55, btnPause->y());
    btnFF->move(w - 72, btnFF->y());
    btnPlay->move(w - 95, btnPlay->y());
    btnRW->move(w - 95, btnRW->y());
    TrackBar1->move(w - 97, TrackBar1->y());
    Panel1->resize(w - 104, Panel1->height());
    cmbTrack->resize(w - 104, cmbTrack->height());
    Shape1->resize(w - 104, Shape1->height());
    lblTime->move(w - 161, lblTime->y());
    lblBitrate->move(w - 161, lblBitrate->y());
    const int bar = BarHeight(StatusBar1);
    StatusBar1->setGeometry(0, height() - bar, w, bar);
}

void TConsole::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ResizeConsole();
}

bool TConsole::event(QEvent* event) {
    // Runs at each activation, not just when the console is first shown, so a main window that was
    // brought back hides again once the user returns to the console.
    if (event->type() == QEvent::WindowActivate)
        HideMain();
    return QWidget::event(event);
}

bool TConsole::eventFilter(QObject* watched, QEvent* event) {
    const bool press = event->type() == QEvent::MouseButtonPress;
    if ((press || event->type() == QEvent::MouseMove) && (watched == Shape1 || watched == shpStatus)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // buttons() is the state of all buttons; button() would be empty in a move event, and
        // drags would be lost. The width test keeps the division below from dividing by zero.
        if (commands_ != nullptr && (mouse->buttons() & Qt::LeftButton) && Shape1->width() > 0) {
            // The press may come from either bar, so the point is mapped to the console first and
            // then measured from Shape1's left edge. At design width, x = 69 gives (69 - 2) / 201,
            // a third of the track.
            const QPoint at = static_cast<QWidget*>(watched)->mapTo(this, mouse->position().toPoint());
            commands_->SeekToShare(double(at.x() - Shape1->x()) / double(Shape1->width()));
        }
        // Presses and moves on the bar end here, whichever button is down, and do not travel on to
        // the console.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TConsole::PlayPlaylist() {
    if (commands_ != nullptr)
        commands_->Play();
}

void TConsole::ChangeTrack() {
    // The box has already taken the new row when `activated` arrives. The signal also comes when
    // the user picks the current row again, so that asks for the track once more.
    if (commands_ != nullptr)
        commands_->ChooseTrack(cmbTrack->currentIndex());
}

void TConsole::TrackBar1Change() {
    if (commands_ != nullptr)
        commands_->SetVolume(TrackBar1->value());
}

void TConsole::ShowVolume(int bar) {
    // Without the blocker, setValue would run TrackBar1Change and send the volume straight back to
    // the program. It lifts when the method returns.
    const QSignalBlocker quiet(TrackBar1);
    TrackBar1->setValue(bar);
}

void TConsole::ShowSleepTimer(const QString& text) {
    lblSleep->setText(text);
    lblSleep->setVisible(!text.isEmpty());
}

// Each field is optional: one without a value leaves its widget as it is, while an empty string
// that is present clears the text. The pointers lead into `d` and are used only during this call.
void TConsole::ShowPlayback(const PlaybackDisplay& d) {
    const std::pair<QLabel*, const std::optional<std::string>*> labels[] = {
        {lblSongName, &d.Title}, {lblArtist, &d.Artist}, {lblBitrate, &d.Bitrate}, {lblTime, &d.Elapsed}};
    // The cover comes before the texts because it sets the labels' widths, and SetElidedText
    // measures against those. With a cover the labels start at 58 and are 84 wide, without one at
    // 4 and 138 wide.
    if (d.Cover) {
        const QPixmap cover = CoverPixmap(*d.Cover, imgCover->size(), imgCover);
        imgCover->setPixmap(cover);
        imgCover->setVisible(!cover.isNull());
        // The texts move right of the cover and keep their right edge.
        const int left = cover.isNull() ? 4 : 58;
        for (QLabel* label : {lblSongName, lblArtist, lblSleep})
            label->setGeometry(left, label->y(), 142 - left, label->height());
        // The title and artist may be absent from this update, yet their room has changed, so
        // their tooltips are decided anew from the text they hold.
        for (QLabel* label : {lblSongName, lblArtist})
            SetElidedText(label, label->text());
    }
    for (const auto& [label, text] : labels)
        if (*text) {
            if (label == lblSongName || label == lblArtist)
                SetElidedText(label, QString::fromStdString(**text));
            else
                label->setText(QString::fromStdString(**text));
        }
    // The bar is full at the track's end; a wider console gets a longer bar from the next tick on.
    if (d.Progress) {
        const int full = Shape1->width();
        // Cut down to whole pixels: half of 201 is 100.5 and draws 100. From 1.0 on the full width
        // is taken directly, so the bar never runs past Shape1.
        const double share = *d.Progress * double(full);
        shpStatus->resize(*d.Progress >= 1.0 ? full : int(share), shpStatus->height());
    }
    const std::optional<std::string>* panels[] = {&d.PlaylistTime, &d.TrackTime, &d.PlayStatus};
    for (int i = 0; i < 3; ++i)
        if (*panels[i])
            StatusBar1->SetPanelText(i, QString::fromStdString(**panels[i]));
    // Clearing precedes selecting, so a row sent along with Clear is checked against the empty
    // list and becomes -1, no selection.
    if (d.Tracks == TrackListChange::Clear)
        cmbTrack->clear();
    if (d.SelectTrack)
        cmbTrack->setCurrentIndex(*d.SelectTrack < cmbTrack->count() ? *d.SelectTrack : -1);
    if (d.Commands) {
        btnRW->setEnabled(d.Commands->ConsoleSkip);
        btnFF->setEnabled(d.Commands->ConsoleSkip);
    }
}

void TConsole::ShowTracks(const std::vector<std::string>& captions, int selected) {
    QStringList items;
    items.reserve(int(captions.size()));
    for (const std::string& caption : captions)
        items << QString::fromStdString(caption);
    cmbTrack->clear();
    cmbTrack->addItems(items);
    // Filling an empty box makes Qt select its first row, so the wanted row is set last; -1 leaves
    // none selected.
    cmbTrack->setCurrentIndex(selected);
}

void TConsole::CleanUp() {
    if (commands_ != nullptr)
        commands_->Closing();
}

void TConsole::closeEvent(QCloseEvent* event) {
    // Closing() is called before the base class handles the event, while the window is still open.
    CleanUp();
    QWidget::closeEvent(event);
}
