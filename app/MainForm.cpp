/*
 * Builds the main window in code, with pixel positions, and shows in it what the session reports.
 * The constructor makes menus, toolbar, playlist, file pane, info box, status bar and timers, then
 * wires commands, registers the session's observers and creates the layer window whose messages
 * arrive through WindowProc and Dispatch. Clicks go out to handlers or straight to session
 * commands, and state comes back through the Show methods, which touch the widgets but decide
 * nothing. Every widget pointer is unset until its Build method has run, so the order of the
 * constructor's steps matters. Closing runs through closeEvent, and the destructor takes the
 * observers off the session, which outlives the window.
 */
#include "app/MainForm.h"

#include "app/CaptionFit.h"
#include "app/CoverImage.h"
#include "app/ErrorBox.h"
#include "app/FindBar.h"
#include "app/FormFont.h"
#include "app/LibraryTab.h"
#include "app/PlaylistItemModel.h"
#include "app/ScreenReaders.h"
#include "app/StatusBar.h"
#include "filepane/FileBoxes.h"
#include "mpris/MprisService.h"
#include "notify/DesktopNotices.h"
#include "platform/QtGlue.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>

namespace {

// Size of the central widget alone; the menu bar adds its own height above it. The fixed positions
// below are measured inside this area: the group boxes end at y 374 and the status bar fills the
// last 22 pixels, from 376 to 398.
constexpr int ClientWidth = 618;
constexpr int ClientHeight = 398;

// The playlist's title as the model keeps it (and the HTML export writes it), in the chosen language.
QString ShownPlaylistTitle(const std::string& title) {
    // The untitled caption is compared whole and translated whole, before the prefix is looked at.
    if (title == UntitledPlaylistTitle)
        return QCoreApplication::translate("Playlist", UntitledPlaylistTitle);
    // Only the prefix is translated; the rest is the file's name and is shown as it is.
    // translate() reads data() as a C string, so PlaylistTitlePrefix must stay null-terminated.
    if (title.starts_with(PlaylistTitlePrefix))
        return QCoreApplication::translate("Playlist", PlaylistTitlePrefix.data()) +
               QString::fromStdString(title.substr(PlaylistTitlePrefix.size()));
    // A title of neither form passes through untranslated.
    return QString::fromStdString(title);
}

// The caption changes with the language, so the object name is the fixed handle by which an item
// can be found.
QAction* MenuItem(QMenu* menu, const char* name, const QString& caption, bool enabled = true) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    action->setEnabled(enabled);
    return action;
}

void Separator(QMenu* menu, const char* name) {
    menu->addSeparator()->setObjectName(QString::fromLatin1(name));
}

} // namespace

// The widget members are raw pointers without initial values, so a step may use only what an
// earlier step has made. Nothing here may call a Show method before the status bar and the info
// box exist.
TMainForm::TMainForm(Session& session, QWidget* parent) : QMainWindow(parent), session_(session) {
    setObjectName("MainForm");
    // Comes before any child is built: children take the form's font, and BuildPlaylist measures
    // column captions in the header's font.
    UseFormFont(this);
    setWindowTitle(tr("Tunaria v0.91 Beta"));
    appIcon_ = QIcon(":/mainicon.png");
    setWindowIcon(appIcon_);
    // Fixed size, minimise box only, above other windows.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    move(67, 75);

    auto* central = new QWidget(this);
    central->setFixedSize(ClientWidth, ClientHeight);
    setCentralWidget(central);

    // The menus come first because BuildFilePane hands mnuFileRefresh to the file box, and the
    // context menus of both lists open the pop-ups made here.
    BuildMenus();
    BuildToolbar(central);
    BuildPlaylist(central);
    BuildFilePane(central);
    BuildInfo(central);

    // The panels are addressed by position elsewhere: 0 file size, 1 track time and 2 playlist
    // time in ShowStatus, 3 the play state in ShowPlayback. Inserting a panel in front shifts
    // those indexes. The widths add up to 135 + 110 + 110 + 250 = 605 of the 618 pixels.
    StatusBar1 =
        new TStatusBar(central, {{135, tr(" File Size: 0 bytes")},
                                 {110, QCoreApplication::translate("Playback", "Track Time: 0:00")},
                                 {110, QCoreApplication::translate("Playback", "Playlist Time: 00:00")},
                                 {250, QCoreApplication::translate("Playback", "Stopped")}});
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setGeometry(0, ClientHeight - 22, ClientWidth, 22);
    SleepPanel = StatusBar1->AddSidePanel("SleepPanel", 100);

    // Made but not started: ShowPlayback runs this timer through its Ticking field, and
    // PlayerWatch below through Watching.
    Timer2 = new QTimer(this);
    Timer2->setObjectName("Timer2");
    Timer2->setInterval(1000);
    Timer3 = new QTimer(this);
    Timer3->setObjectName("Timer3");
    Timer3->setInterval(Session::AlarmCheckMs);
    // The only one of the five timers that is started here.
    Timer3->start();
    PlayerWatch = new QTimer(this);
    PlayerWatch->setObjectName("PlayerWatch");
    PlayerWatch->setInterval(500); // runs while the sequencer has something to notice
    // Started only while a fade or the sleep timer runs.
    FadeTimer = new QTimer(this);
    FadeTimer->setObjectName("FadeTimer");
    FadeTimer->setInterval(VolumeFade::StepMs);
    SleepCountdown = new QTimer(this);
    SleepCountdown->setObjectName("SleepCountdown");
    SleepCountdown->setInterval(1000);
    // The wiring follows the building because connect() needs live objects: the buttons, actions
    // and timers must all have been made by now.
    WirePlayerCommands();
    WirePlaylistCommands();
    WireFileCommands();
    WireAlarmCommands();
    Mpris = new MprisService(MprisPort, this);
    Mpris->setObjectName("Mpris");
    Mpris->Start(); // without a session bus Tunaria runs as before
    MprisPort.Announce(Mpris);
    // Observers are registered once the window's parts exist, since a notification may change any
    // of them at once. Each one added here needs its RemoveObserver in the destructor.
    session_.AddObserver(PlaybackView);
    session_.AddObserver(MprisPort);
    Notices = new DesktopNotices(this);
    Notices->setObjectName("Notices");
    trackNotices_.emplace(session_, *Notices,
                          [this](const std::string& track) { return noticeCovers_.For(track); });
    // The session is given the object inside the optional, and the destructor takes that same
    // object off. Emplacing trackNotices_ again in between would leave the session with a
    // destroyed observer.
    session_.AddObserver(*trackNotices_);
    // From here on the session can ask its questions and show its results through this form.
    // PlaylistWindows is a private base, so the conversion works only from inside the class.
    session_.AttachWindows(*this);

    // Ties the window to its layout's size hint, which is the fixed central widget plus the menu
    // bar, so the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    FitCaptions(this); // a translation may need more room than the English text
    // The form itself is handed over as the window's user data, which WindowProc reads back.
    // CreateForm raises this window, so it has to exist first.
    layerHandle_ = platform::qt::CreateWidgetWindow(this, "TMainForm", &TMainForm::WindowProc, this);
    NameIconButtonsByTheirTips(this);
    CreateForm();
}

TMainForm::~TMainForm() {
    // The session lives on after the window, so the three observers come off here, in the reverse
    // of the order they were added. One left behind would be called after its destruction.
    session_.RemoveObserver(*trackNotices_);
    delete LibraryTab; // its searches end before the library's commands go
    library_.reset();
    session_.RemoveObserver(MprisPort);
    session_.RemoveObserver(PlaybackView);
    // Deleted while the form's members still exist, not later by the base class with the remaining
    // children. ListModel is the view's child and goes with it.
    delete ListView1;
    // The window's user data points to this form, so it must not stay behind to receive messages
    // for a destroyed object.
    if (layerHandle_ != nullptr)
        DestroyWindow(layerHandle_);
}

// ---- Building the window ----

void TMainForm::BuildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName("MainMenu1");
    // Guarded wraps the handler, so an error thrown in it does not escape into Qt's event loop.
    // Only some items are connected in this method; the Wire methods called later in the
    // constructor see to playlist, file, player and alarm commands.
    auto wire = [this](QAction* action, void (TMainForm::*handler)()) {
        connect(action, &QAction::triggered, this, Guarded(this, handler));
    };

    File1 = bar->addMenu(tr("&File"));
    File1->setObjectName("File1");
    mnufileNew = MenuItem(File1, "mnufileNew", tr("&New"));
    mnufileOpen = MenuItem(File1, "mnufileOpen", tr("&Open..."));
    mnufileSave = MenuItem(File1, "mnufileSave", tr("&Save Playlist"));
    mnufileSaveAs = MenuItem(File1, "mnufileSaveAs", tr("Save Playlist As..."));
    Separator(File1, "N5");
    mnuImportMuse = MenuItem(File1, "mnuImportMuse", tr("&Import museArc Playlist..."));
    mnumuseArc = MenuItem(File1, "mnumuseArc", tr("Export to &museArc Playlist..."));
    mnufileHTML = MenuItem(File1, "mnufileHTML", tr("Export to &HTML Table..."));
    Separator(File1, "N9");
    mnufileExit = MenuItem(File1, "mnufileExit", tr("&Exit"));
    wire(mnufileExit, &TMainForm::ExitClick);

    Edit1 = bar->addMenu(tr("&Edit"));
    Edit1->setObjectName("Edit1");
    mnueditAdd = MenuItem(Edit1, "mnueditAdd", tr("Add"));
    mnueditRemove = MenuItem(Edit1, "mnueditRemove", tr("Remove"));
    removeDuplicatesItem_ = MenuItem(Edit1, "mnueditRemoveDuplicates", tr("Remove Duplicates"));
    removeMissingItem_ = MenuItem(Edit1, "mnueditRemoveMissing", tr("Remove Missing Files"));
    Separator(Edit1, "N13");
    findItem_ = MenuItem(Edit1, "mnueditFind", tr("Find..."));
    findItem_->setShortcut(QKeySequence::Find);
    findNextItem_ = MenuItem(Edit1, "mnueditFindNext", tr("Find Next"));
    findNextItem_->setShortcut(QKeySequence(Qt::Key_F3));
    findPreviousItem_ = MenuItem(Edit1, "mnueditFindPrevious", tr("Find Previous"));
    findPreviousItem_->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
    Separator(Edit1, "N6");
    mnueditProp = MenuItem(Edit1, "mnueditProp", tr("Properties..."), false);
    wire(findItem_, &TMainForm::FindClick);
    wire(findNextItem_, &TMainForm::FindNextClick);
    wire(findPreviousItem_, &TMainForm::FindPreviousClick);
    connect(removeDuplicatesItem_, &QAction::triggered, this, [this] { session_.RemoveDuplicates(); });
    connect(removeMissingItem_, &QAction::triggered, this, [this] { session_.RemoveMissingFiles(); });

    Options1 = bar->addMenu(tr("&Options"));
    Options1->setObjectName("Options1");
    mnuPrefs = MenuItem(Options1, "mnuPrefs", tr("Preferences..."));
    Separator(Options1, "N11");
    mnuAlarms = MenuItem(Options1, "mnuAlarms", tr("Edit Alarms..."));
    mnuLibraryFolders = MenuItem(Options1, "mnuLibraryFolders", tr("Library Folders..."));
    wire(mnuPrefs, &TMainForm::PreferencesClick);
    wire(mnuLibraryFolders, &TMainForm::LibraryFoldersClick);

    WinPlay31 = bar->addMenu(tr("&WinPlay3"));
    WinPlay31->setObjectName("WinPlay31");
    mnuplayPlay = MenuItem(WinPlay31, "mnuplayPlay", tr("Play"));
    // Pause, Stop and the two track skips start disabled, as do their toolbar buttons.
    // ShowPlayback later sets each item and its button together.
    mnuplayPause = MenuItem(WinPlay31, "mnuplayPause", tr("Pause"), false);
    mnuplayStop = MenuItem(WinPlay31, "mnuplayStop", tr("Stop"), false);
    mnuplayRW = MenuItem(WinPlay31, "mnuplayRW", tr("Previous Track"), false);
    mnuplayFF = MenuItem(WinPlay31, "mnuplayFF", tr("Next Track"), false);
    Separator(WinPlay31, "N14");
    mnuSleepTimer = MenuItem(WinPlay31, "mnuSleepTimer", tr("Sleep Timer..."));
    Separator(WinPlay31, "N7");
    HideShowWinPlay31 = MenuItem(WinPlay31, "HideShowWinPlay31", tr("Show WinPlay3"));
    // A click flips the check mark by itself, before the command has run; ShowPlayerVisible sets
    // it to the real state.
    HideShowWinPlay31->setCheckable(true);

    Help1 = bar->addMenu(tr("&Help"));
    Help1->setObjectName("Help1");
    mnuhelpReadMe = MenuItem(Help1, "mnuhelpReadMe", tr("Readme.txt"));
    Separator(Help1, "N8");
    mnuhelpAbout = MenuItem(Help1, "mnuhelpAbout", tr("About..."));
    wire(mnuhelpReadMe, &TMainForm::mnuhelpReadmeClick);
    wire(mnuhelpAbout, &TMainForm::mnuhelpAboutClick);

    FilePopup1 = new QMenu(this);
    FilePopup1->setObjectName("FilePopup1");
    mnuPlay = MenuItem(FilePopup1, "mnuPlay", tr("Play"));
    Separator(FilePopup1, "N1");
    mnuAdd = MenuItem(FilePopup1, "mnuAdd", tr("Add to Playlist"));
    Separator(FilePopup1, "N2");
    mnuDelete = MenuItem(FilePopup1, "mnuDelete", tr("Delete File"));
    mnuRename = MenuItem(FilePopup1, "mnuRename", tr("Rename File"));
    mnuFileRefresh = MenuItem(FilePopup1, "mnuFileRefresh", tr("Refresh"));
    mnuFileRefresh->setShortcut(QKeySequence(Qt::Key_F5));
    Separator(FilePopup1, "N3");
    mnuProperties = MenuItem(FilePopup1, "mnuProperties", tr("Properties..."));
    wire(mnuFileRefresh, &TMainForm::FileRefresh);

    ListPopup1 = new QMenu(this);
    ListPopup1->setObjectName("ListPopup1");
    mnuPlay1 = MenuItem(ListPopup1, "mnuPlay1", tr("Play"));
    mnuPlaylist = MenuItem(ListPopup1, "mnuPlaylist", tr("Play Current Playlist"));
    Separator(ListPopup1, "RemoveFromPlaylist1");
    mnuRemove = MenuItem(ListPopup1, "mnuRemove", tr("Remove From Playlist"));
    Separator(ListPopup1, "N4");
    mnuShuffle = MenuItem(ListPopup1, "mnuShuffle", tr("Shuffle Playlist"));
    mnuMoveUp = MenuItem(ListPopup1, "mnuMoveUp", tr("Move Up"));
    mnuMoveDown = MenuItem(ListPopup1, "mnuMoveDown", tr("Move Down"));
    mnuRefresh = MenuItem(ListPopup1, "mnuRefresh", tr("Refresh"));
    Separator(ListPopup1, "N10");
    mnuProperties1 = MenuItem(ListPopup1, "mnuProperties1", tr("Properties..."));

    TrayPopup1 = new QMenu(this);
    TrayPopup1->setObjectName("TrayPopup1");
    mnuShowMainForm = MenuItem(TrayPopup1, "mnuShowMainForm", tr("Show Tunaria"));
    mnuConsole = MenuItem(TrayPopup1, "mnuConsole", tr("Show Console"));
    Separator(TrayPopup1, "N12");
    mnuTrayPlay = MenuItem(TrayPopup1, "mnuTrayPlay", tr("Play"));
    mnuTrayPause = MenuItem(TrayPopup1, "mnuTrayPause", tr("Pause"));
    mnuTrayStop = MenuItem(TrayPopup1, "mnuTrayStop", tr("Stop"));
    mnuTrayRW = MenuItem(TrayPopup1, "mnuTrayRW", tr("Previous Track"));
    mnuTrayFF = MenuItem(TrayPopup1, "mnuTrayFF", tr("Next Track"));
    Separator(TrayPopup1, "N15");
    mnuTraySleepTimer = MenuItem(TrayPopup1, "mnuTraySleepTimer", tr("Sleep Timer..."));
    Separator(TrayPopup1, "ExitTunaria1");
    mnuTrayExit = MenuItem(TrayPopup1, "mnuTrayExit", tr("Exit Tunaria"));
    wire(mnuTrayExit, &TMainForm::ExitClick);
}

void TMainForm::BuildToolbar(QWidget* central) {
    Panel1 = new QWidget(central);
    Panel1->setObjectName("Panel1");
    Panel1->setGeometry(0, 0, 470, 30);

    const QStyle* style = QApplication::style();
    int x = 2;
    // Places buttons from left to right in the order of the calls. Each is 24 wide and advances x
    // by 25, plus gapAfter to set groups apart: the first three stand at 2, 27 and 52, and the gap
    // of 4 puts the fourth at 81. The eighteenth stands at 443 and ends at 467, so the 470 pixels
    // of Panel1 have no room for another.
    auto button = [&](const char* name, const QString& hint, QStyle::StandardPixmap glyph,
                      bool enabled = true, int gapAfter = 0) {
        auto* b = new QToolButton(Panel1);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        b->setIcon(style->standardIcon(glyph));
        b->setAutoRaise(true);
        b->setGeometry(x, 3, 24, 24);
        b->setEnabled(enabled);
        x += 25 + gapAfter;
        return b;
    };
    SpeedButton1 = button("SpeedButton1", tr("Create a new Playlist"), QStyle::SP_FileIcon);
    SpeedButton2 = button("SpeedButton2", tr("Open an existing Playlist"), QStyle::SP_DialogOpenButton);
    SpeedButton3 = button("SpeedButton3", tr("Save this Playlist"), QStyle::SP_DialogSaveButton, true, 4);
    SpeedButton4 = button("SpeedButton4", tr("Preferences"), QStyle::SP_FileDialogDetailedView);
    SpeedButton20 = button("SpeedButton20", tr("Open Alarms"), QStyle::SP_MessageBoxWarning, true, 4);
    SpeedButton15 = button("SpeedButton15", tr("Refresh Playlist"), QStyle::SP_BrowserReload);
    SpeedButton16 = button("SpeedButton16", tr("Shuffle Playlist"), QStyle::SP_FileDialogListView);
    SpeedButton17 = button("SpeedButton17", tr("Move Track Up"), QStyle::SP_ArrowUp);
    SpeedButton18 = button("SpeedButton18", tr("Move Track Down"), QStyle::SP_ArrowDown);
    SpeedButton21 = button("SpeedButton21", tr("Remove From List"), QStyle::SP_DialogDiscardButton, true, 4);
    btnRepeat = button("btnRepeat", tr("Repeat Play"), QStyle::SP_BrowserReload);
    btnRepeat->setCheckable(true);
    SpeedButton5 = button("SpeedButton5", tr("Play Current Playlist"), QStyle::SP_MediaPlay);
    SpeedButton6 = button("SpeedButton6", tr("Pause"), QStyle::SP_MediaPause, false);
    SpeedButton7 = button("SpeedButton7", tr("Stop"), QStyle::SP_MediaStop, false);
    SpeedButton8 = button("SpeedButton8", tr("Previous Track"), QStyle::SP_MediaSkipBackward, false);
    SpeedButton9 = button("SpeedButton9", tr("Next Track"), QStyle::SP_MediaSkipForward, false, 4);
    SpeedButton10 = button("SpeedButton10", tr("Show Console"), QStyle::SP_ComputerIcon);
    SpeedButton19 = button("SpeedButton19", tr("About Tunaria..."), QStyle::SP_MessageBoxInformation);

    auto wire = [this](QToolButton* b, void (TMainForm::*handler)()) {
        connect(b, &QToolButton::clicked, this, Guarded(this, handler));
    };
    wire(SpeedButton4, &TMainForm::PreferencesClick);
    wire(SpeedButton19, &TMainForm::mnuhelpAboutClick);

    Label7 = new QLabel(tr("Volume:"), central);
    Label7->setObjectName("Label7");
    Label7->setGeometry(472, 7, 48, 16);
    VolumeTrackBar1 = new QSlider(Qt::Horizontal, central);
    VolumeTrackBar1->setObjectName("VolumeTrackBar1");
    // The link tells assistive tools that this caption names the slider, which has no text of its
    // own.
    Label7->setBuddy(VolumeTrackBar1);
    // The volume runs from 0 to 32 and starts full. Range and value are set before the player
    // commands are wired, so this first change reaches no handler of theirs.
    VolumeTrackBar1->setRange(0, 32);
    VolumeTrackBar1->setValue(32);
    VolumeTrackBar1->setTickPosition(QSlider::NoTicks);
    VolumeTrackBar1->setToolTip(tr("Adjust Volume"));
    VolumeTrackBar1->setGeometry(520, 5, 94, 20);
}

void TMainForm::BuildPlaylist(QWidget* central) {
    PageControl1 = new QTabWidget(central);
    PageControl1->setObjectName("PageControl1");
    PageControl1->setGeometry(2, 32, 614, 186);
    TabPlayList = new QWidget;
    TabPlayList->setObjectName("TabPlayList");
    PageControl1->addTab(TabPlayList, ShownPlaylistTitle(UntitledPlaylistTitle));

    ListView1 = new QTreeView(TabPlayList);
    ListView1->setObjectName("ListView1");
    ListView1->setAccessibleName(tr("Playlist"));
    // The model reads the session's playlist directly and belongs to the view.
    ListModel = new TPlaylistItemModel(session_.Playlist(), ListView1);
    ListModel->setObjectName("ListModel");
    ListView1->setModel(ListModel);
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true); // keeps long lists cheap to lay out
    ListView1->setItemsExpandable(false);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    // Columns keep their set widths instead of filling the view. Together they take 967 pixels,
    // more than the 604 of the list, so the list scrolls sideways.
    ListView1->header()->setStretchLastSection(false);
    ListView1->header()->setSectionsMovable(false);
    // In pixels, the view's own; widths kept from the last run replace them at start-up.
    constexpr std::array<int, PlaylistColumnCount> columnWidths{185, 164, 164, 60, 80, 164, 40, 50, 60};
    // A translated caption longer than the English one widens its column by the difference.
    const QFontMetrics header = ListView1->header()->fontMetrics();
    // A caption of 60 pixels whose translation needs 75 widens the first column from 185 to 200; a
    // shorter translation gives a negative difference, which counts as 0, so no column gets
    // narrower. A column added to PlaylistColumnCount needs its width in the array too, because a
    // missing entry is silently 0.
    for (int c = 0; c < PlaylistColumnCount; ++c) {
        const char* english = PlaylistColumns[size_t(c)].Caption;
        const int longer = header.horizontalAdvance(QCoreApplication::translate("Playlist", english)) -
                           header.horizontalAdvance(QString::fromLatin1(english));
        ListView1->setColumnWidth(c, columnWidths[size_t(c)] + std::max(longer, 0));
    }
    ListView1->setGeometry(2, 2, 604, 156);
    // Files and folders dropped from a file manager join the playlist; playlists open.
    ListView1->setAcceptDrops(true);
    ListView1->setDragDropMode(QAbstractItemView::DropOnly);
    ListView1->setDropIndicatorShown(false);
    // The queued call keeps its own copy of the paths, as the list passed in is only a reference.
    // With the form as its context, the call is dropped if the form is destroyed first.
    ListModel->Dropped = [this](const std::vector<std::string>& paths) {
        // After the drop has ended: opening may ask a question.
        QTimer::singleShot(0, this, [this, paths] { session_.OpenFiles(paths, false); });
    };
    // A scroll area reports the position relative to its viewport, so the viewport must do the
    // mapping; the view's own mapping would be off by the header's height.
    connect(ListView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { ListPopup1->popup(ListView1->viewport()->mapToGlobal(at)); });
    // setModel gives the view a new selection model, so this connection has to come after it. It
    // fires for mouse, keyboard and SelectFoundRow alike, when the current row changes.
    connect(ListView1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // The index is invalid when no row is current, for example once the list is
                // emptied; there is then no track to check.
                if (current.isValid())
                    session_.Playlists().CheckTrack(current.row());
            });
    BuildFindBar();
    BuildLibrary();
}

void TMainForm::BuildFindBar() {
    findBar_ = new TFindBar(session_.Playlist(), TabPlayList);
    findBar_->setGeometry(2, 132, 604, 26);
    findBar_->hide();
    // The bar only reports what it found or what was asked for; this form moves the selection.
    // Next and previous come back through the same handlers as F3 and Shift+F3, so both ways
    // search from the selected row.
    connect(findBar_, &TFindBar::Found, this, &TMainForm::SelectFoundRow);
    connect(findBar_, &TFindBar::Activated, this, Guarded(this, &TMainForm::ListDblClick));
    connect(findBar_, &TFindBar::NextWanted, this, Guarded(this, &TMainForm::FindNextClick));
    connect(findBar_, &TFindBar::PreviousWanted, this, Guarded(this, &TMainForm::FindPreviousClick));
    // Focus goes back to the list explicitly, because the bar that held it is now hidden.
    connect(findBar_, &TFindBar::Closed, this, [this] {
        ShowFindBar(false);
        ListView1->setFocus();
    });
}

void TMainForm::ShowFindBar(bool shown) {
    // The list normally ends at y 158 (2 + 156). With the bar shown it ends at 130, which leaves 2
    // pixels before the bar at 132, whose 26 pixels end at 158 again. A change to the bar's
    // geometry must be matched here.
    ListView1->setGeometry(2, 2, 604, shown ? 128 : 156);
    findBar_->setVisible(shown);
}

void TMainForm::FindClick() {
    ShowFindBar(true);
    // The bar is given the selected row as its starting point, or -1 when no row is selected.
    findBar_->Open(SelectedRow());
}

void TMainForm::FindNextClick() {
    ShowFindBar(true);
    findBar_->FindNext(SelectedRow());
}

void TMainForm::FindPreviousClick() {
    ShowFindBar(true);
    findBar_->FindPrevious(SelectedRow());
}

void TMainForm::SelectFoundRow(int row) {
    const QModelIndex index = ListModel->index(row, 0);
    // Sets the current row and the selection in one step. SelectedRow then returns the found row,
    // so the next search goes on from it, and the change of row checks the track just as a click
    // does.
    ListView1->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                            QItemSelectionModel::Rows);
    ListView1->scrollTo(index);
}

void TMainForm::BuildFilePane(QWidget* central) {
    grpFile = new QGroupBox(tr("MP3 File Section:"), central);
    grpFile->setObjectName("grpFile");
    grpFile->setGeometry(2, 220, 300, 154);

    DriveComboBox1 = new TDriveComboBox(grpFile);
    DriveComboBox1->setObjectName("DriveComboBox1");
    DriveComboBox1->setProperty("tunariaData", true); // mount points, not captions
    DriveComboBox1->setGeometry(6, 18, 140, 22);
    DirectoryListBox1 = new TDirectoryListBox(grpFile);
    DirectoryListBox1->setObjectName("DirectoryListBox1");
    DirectoryListBox1->setAccessibleName(tr("Folders"));
    DirectoryListBox1->setGeometry(6, 44, 140, 104);
    FileListBox1 = new TFileListBox(grpFile);
    FileListBox1->setObjectName("FileListBox1");
    FileListBox1->setAccessibleName(tr("Files"));
    FileListBox1->setGeometry(150, 18, 144, 130);
    FileListBox1->SetMask("*.mp3");
    FileListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The file box's pop-up carries F5; it works while the file box has the focus.
    FileListBox1->addAction(mnuFileRefresh);
    mnuFileRefresh->setShortcutContext(Qt::WidgetShortcut);
    connect(FileListBox1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { FilePopup1->popup(FileListBox1->viewport()->mapToGlobal(at)); });

    // Connected after the boxes are set up, so signals from the set-up reach no handler. BuildInfo
    // has not run yet, and the information labels are still unset pointers at this point.
    connect(DriveComboBox1, &TDriveComboBox::Changed, this, Guarded(this, &TMainForm::DriveComboBox1Change));
    connect(DirectoryListBox1, &TDirectoryListBox::Changed, this,
            Guarded(this, &TMainForm::DirectoryListBox1Change));
    connect(FileListBox1, &TFileListBox::Changed, this, Guarded(this, &TMainForm::FileListBox1Change));
    connect(FileListBox1, &QListWidget::itemDoubleClicked, this, Guarded(this, &TMainForm::CheckDblClick));

    const QStyle* style = QApplication::style();
    // These buttons belong to the central widget, not to the group box: they fill the strip
    // between grpFile, which ends at x 302, and grpInfo, which starts at 334. Steps of 32 leave 6
    // pixels between them.
    auto button = [&](const char* name, const QString& hint, QStyle::StandardPixmap glyph, int y) {
        auto* b = new QToolButton(central);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        b->setIcon(style->standardIcon(glyph));
        b->setGeometry(305, y, 26, 26);
        // All four start disabled, since no file is selected while the window is being built.
        b->setEnabled(false);
        return b;
    };
    SpeedButton11 = button("SpeedButton11", tr("Play Selected File"), QStyle::SP_MediaPlay, 240);
    SpeedButton12 =
        button("SpeedButton12", tr("Add File(s) to Playlist"), QStyle::SP_FileDialogNewFolder, 272);
    SpeedButton13 = button("SpeedButton13", tr("Delete File"), QStyle::SP_TrashIcon, 304);
    SpeedButton14 =
        button("SpeedButton14", tr("Edit ID3 Tag Information"), QStyle::SP_FileDialogInfoView, 336);
}

void TMainForm::BuildInfo(QWidget* central) {
    grpInfo = new QGroupBox(tr("MP3 Information:"), central);
    grpInfo->setObjectName("grpInfo");
    grpInfo->setGeometry(334, 220, 282, 154);
    // The captions, object names and member pointers are matched by position, and the loop's count
    // of 7 is written out. A new row must be added to all three lists at the same place and to the
    // count.
    const QString captions[] = {tr("Song Name:"), tr("Artist Name:"), tr("Album:"),  tr("Genre:"),
                                tr("Year:"),      tr("Comment:"),     tr("Bitrate:")};
    const char* names[] = {"lblSongName", "lblArtist",  "lblAlbum",  "lblGenre",
                           "lblYear",     "lblComment", "lblBitrate"};
    QLabel** values[] = {&lblSongName, &lblArtist, &lblAlbum, &lblGenre, &lblYear, &lblComment, &lblBitrate};
    for (int i = 0; i < 7; ++i) {
        auto* caption = new QLabel(captions[i], grpInfo);
        caption->setGeometry(8, 20 + i * 18, 74, 16);
        auto* value = new ElidingLabel(grpInfo);
        value->setObjectName(QString::fromLatin1(names[i]));
        // Without this a label guesses the format, and a tag text that looks like markup would be
        // rendered instead of shown letter for letter.
        value->setTextFormat(Qt::PlainText);
        // The text comes from the file, so it is marked as data in the same way as the drive box.
        value->setProperty("tunariaData", true);
        value->setGeometry(84, 20 + i * 18, 192, 16);
        *values[i] = value;
    }
    // Beside the shorter texts of the lower rows; shown only for a file with a cover.
    imgCover = new QLabel(grpInfo);
    imgCover->setObjectName("imgCover");
    // Spans x 204 to 276, over the right end of the value labels, and y 76 to 148, beside the rows
    // from Genre (y 74) to Bitrate (ending at 144). It is made after the labels and therefore lies
    // on top of them.
    imgCover->setGeometry(204, 76, 72, 72);
    imgCover->setAlignment(Qt::AlignCenter);
    imgCover->hide();
}

// ---- Messages ----

LRESULT CALLBACK TMainForm::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The window procedure is static, so the form comes from the window's user data. Without a
    // form the message is answered with 0.
    auto* form = static_cast<TMainForm*>(platform::WindowUserData(hwnd));
    if (form == nullptr)
        return 0;
    TMessage m{message, wParam, lParam, 0};
    // An exception must not pass through the window procedure into its caller. If a handler
    // throws, the answer is whatever it had stored in Result so far, 0 at the start.
    RunGuarded([&] { form->Dispatch(m); });
    return m.Result;
}

// The message is passed by reference because a handler answers by writing to Result, which
// WindowProc returns.
void TMainForm::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case WM_TRAYICON:
        TrayIconMessage(message);
        break;
    case WM_COPYDATA:
        CopyDataMessage(message);
        break;
    default:
        InheritedDispatch(message);
        break;
    }
}

void TMainForm::InheritedDispatch(TMessage& message) {
    // A close request to the layer window becomes a close of the Qt window, so it passes through
    // closeEvent and its question. Other messages are dropped with Result unchanged.
    if (message.Msg == WM_CLOSE)
        close();
}

// ---- Creation ----

void TMainForm::CreateForm() {
    // The handle is null when no layer window was made; the file selection is cleared in either
    // case.
    if (layerHandle_ != nullptr)
        SetForegroundWindow(layerHandle_);
    ClearFileSelection();
}

void TMainForm::ClearFileSelection() {
    FileListBox1->SetItemIndex(-1);
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // Starts as true so that an error while asking does not keep the window open; only a clear
    // refusal does.
    bool canClose = true;
    RunGuarded([&] { canClose = session_.Playlists().ConfirmDiscard(); });
    if (!canClose) {
        event->ignore();
        return;
    }
    // Loads are ended only after the user has agreed to close, so a refused close leaves a running
    // load alone. They end before the clean-up, which must not compete with rows still coming in.
    EndLoadsForClosing();
    // Guarded on its own, so an error in the clean-up is reported and the program still quits.
    RunGuarded([this] { CleanupForm(); });
    event->accept();
    QApplication::quit();
}

void TMainForm::ExitClick() {
    // Goes through close() instead of quitting directly, so the menu's and the tray's Exit also
    // ask about unsaved changes.
    close();
}

int TMainForm::SelectedRow() const {
    const QModelIndexList rows = ListView1->selectionModel()->selectedRows();
    // The view allows a single selection, so the first row is the only one.
    return rows.isEmpty() ? -1 : rows.first().row();
}

// Each text is optional, and an absent one leaves its panel as it was.
void TMainForm::ShowStatus(const StatusTexts& status) {
    if (status.FileSize)
        StatusBar1->SetPanelText(0, QString::fromStdString(*status.FileSize));
    if (status.TrackTime)
        StatusBar1->SetPanelText(1, QString::fromStdString(*status.TrackTime));
    if (status.PlaylistTime)
        StatusBar1->SetPanelText(2, QString::fromStdString(*status.PlaylistTime));
    // The text itself is not shown here. The session is told that the track moved, and the panel
    // gets its words through ShowPlayback.
    if (status.PlayStatus)
        session_.TrackMoved();
}

void TMainForm::ShowPlaylistCaption() {
    // The playlist's page is the first one added in BuildPlaylist, before the library is built, so
    // its index is 0.
    PageControl1->setTabText(0, ShownPlaylistTitle(session_.Playlist().PlaylistTitle()));
}

void TMainForm::RunTimer(QTimer* timer, bool run) {
    if (run)
        timer->start();
    else
        timer->stop();
}

// Carries only what changed: an empty field leaves its widget or timer alone, which also avoids
// restarting a running timer without need.
void TMainForm::ShowPlayback(const PlaybackDisplay& d) {
    if (d.NowPlaying)
        StatusBar1->SetPanelText(3, QString::fromStdString(*d.NowPlaying));
    if (d.Ticking)
        RunTimer(Timer2, *d.Ticking);
    if (d.Watching)
        RunTimer(PlayerWatch, *d.Watching);
    if (d.Commands) {
        mnuplayPause->setEnabled(d.Commands->Pause);
        SpeedButton6->setEnabled(d.Commands->Pause);
        mnuplayStop->setEnabled(d.Commands->Stop);
        SpeedButton7->setEnabled(d.Commands->Stop);
        // One flag governs both directions, so previous and next are enabled or disabled together.
        for (QAction* a : {mnuplayRW, mnuplayFF})
            a->setEnabled(d.Commands->Skip);
        for (QToolButton* b : {SpeedButton8, SpeedButton9})
            b->setEnabled(d.Commands->Skip);
    }
}

void TMainForm::ShowVolume(int bar) {
    // With its signals blocked the slider does not report this value as a move by the user, which
    // could send the volume back to the session that has just announced it. The block ends with
    // the method.
    const QSignalBlocker quiet(VolumeTrackBar1);
    VolumeTrackBar1->setValue(bar);
}

void TMainForm::ShowRepeat(bool repeat) {
    // Setting the state in code emits toggled but not clicked, so a handler connected to clicked
    // does not take it for the user's click.
    btnRepeat->setChecked(repeat);
}

void TMainForm::ShowPlayerVisible(bool shown) {
    // Likewise emits toggled but not triggered, so showing the state does not run the menu
    // command.
    HideShowWinPlay31->setChecked(shown);
}
