/*
 * Connects a search box, a result table and a scan line to the library's commands. Nothing is
 * opened until Start, which opens the model's database, creates the searcher, attaches the tab as
 * the library's view and runs the first search. Each change of the text or of the tracks goes
 * through Search; its results come back by way of Post, are put into the model and then counted.
 * Scan reports arrive through the LibraryView methods and affect the status line, the progress bar
 * and the button, which serves as both Scan and Cancel.
 */
#include "app/LibraryTab.h"

#include "app/LibraryItemModel.h"
#include "app/UserDialogs.h"
#include "mp3info/TextEncoding.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <set>

namespace {

QString Number(int64_t n) {
    return QLocale().toString(qlonglong(n)); // the chosen language's digits
}

} // namespace

// Builds the widgets without touching the database, so the tab can exist long before the library
// is opened. The Scan button stays disabled until Start has attached the view that shows a scan's
// progress.
TLibraryTab::TLibraryTab(LibraryCommands& library, QWidget* parent) : QWidget(parent), library_(library) {
    setObjectName("TabLibrary");
    search_ = new QLineEdit(this);
    search_->setObjectName("LibrarySearch");
    search_->setPlaceholderText(tr("Search the library"));
    search_->setClearButtonEnabled(true);
    search_->setGeometry(2, 2, 300, 22);
    count_ = new QLabel(this);
    count_->setObjectName("LibraryCount");
    count_->setGeometry(310, 4, 294, 18);

    list_ = new QTableView(this);
    list_->setObjectName("LibraryList");
    model_ = new TLibraryItemModel(list_);
    model_->setObjectName("LibraryModel");
    list_->setModel(model_);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setShowGrid(false);
    list_->setWordWrap(false);
    list_->setDragEnabled(true);
    list_->setDragDropMode(QAbstractItemView::DragOnly);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    list_->verticalHeader()->hide();
    // One height for every row: the view lays out a million rows without asking for them.
    list_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 4);
    list_->horizontalHeader()->setHighlightSections(false);
    list_->horizontalHeader()->setStretchLastSection(true);
    // Widths for the first five columns; the sixth, the file name, takes the rest because the last
    // section stretches.
    const int widths[] = {150, 110, 110, 40, 40};
    for (int c = 0; c < 5; ++c)
        list_->setColumnWidth(c, widths[c]);
    list_->setGeometry(2, 28, 604, 104);
    // Both widgets send their key presses through eventFilter, which lets Enter play a track from
    // either and Down lead from the box to the list.
    list_->installEventFilter(this);
    search_->installEventFilter(this);

    status_ = new QLabel(this);
    status_->setObjectName("LibraryStatus");
    status_->setGeometry(2, 136, 380, 18);
    progress_ = new QProgressBar(this);
    progress_->setObjectName("LibraryProgress");
    progress_->setGeometry(386, 135, 140, 18);
    progress_->setTextVisible(false);
    progress_->hide();
    scanButton_ = new QPushButton(tr("Scan"), this);
    scanButton_->setObjectName("LibraryScanButton");
    scanButton_->setGeometry(532, 133, 74, 22);
    scanButton_->setEnabled(false);

    popup_ = new QMenu(this);
    popup_->setObjectName("LibraryPopup");
    QAction* play = popup_->addAction(tr("Play"));
    play->setObjectName("mnuLibraryPlay");
    QAction* add = popup_->addAction(tr("Add to Playlist"));
    add->setObjectName("mnuLibraryAdd");
    add->setShortcut(QKeySequence(Qt::Key_Insert));

    connect(search_, &QLineEdit::textChanged, this, [this] { Search(); });
    connect(list_, &QTableView::doubleClicked, this, [this] { PlayCurrent(); });
    connect(list_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popup_->popup(list_->viewport()->mapToGlobal(at)); });
    connect(play, &QAction::triggered, this, [this] { PlayCurrent(); });
    connect(add, &QAction::triggered, this, [this] { AddSelected(); });
    // The library's own state decides what a click does, not the button's text, which changes when
    // a progress report comes in.
    connect(scanButton_, &QPushButton::clicked, this, [this] {
        if (library_.Scanning())
            library_.CancelScan();
        else
            library_.Scan();
    });
    count_->setText(tr("The library is not open yet."));
}

TLibraryTab::~TLibraryTab() {
    // The searcher's callback uses this tab, so it goes first, while the tab's members and child
    // widgets still exist.
    searcher_.reset();
}

// Runs once: started_ is set before anything can fail, so later calls return at once even after an
// error. Attach precedes the library's Start so that a scan begun there has a view to report to.
// An error from either opening is put in the status line and the remaining steps still run.
void TLibraryTab::Start() {
    if (started_)
        return;
    started_ = true;
    try {
        model_->Open(library_.Database());
    } catch (const LibraryError& error) {
        // The scan opens the database too and says why it cannot; the list stays empty meanwhile.
        status_->setText(QString::fromStdString(ShownText(error.what())));
    }
    QPointer<TLibraryTab> self(this);
    searcher_ = std::make_unique<LibrarySearcher>(
        library_.Database(), [this](uint64_t generation, std::vector<int64_t> ids, const std::string& error) {
            // The callback does not touch the widgets itself; Post moves the work to the tab's
            // event loop.
            Post([this, generation, ids = std::move(ids), error]() mutable {
                // Results of an overtaken search are dropped: if generation 4 arrives when
                // Latest() is already 5, the list waits for 5. Without this, a slow search for a
                // shorter text could replace the results of the text now in the box.
                if (!searcher_ || generation != searcher_->Latest())
                    return;
                model_->SetResults(std::move(ids));
                if (!error.empty())
                    status_->setText(QString::fromStdString(ShownText(error)));
                ShowCount();
            });
        });
    library_.Attach(*this);
    scanButton_->setEnabled(true);
    try {
        library_.Start();
    } catch (const std::exception& error) {
        // No settings to read the folders from (they could not be opened): the tab still searches.
        status_->setText(QString::fromStdString(ShownText(error.what())));
    }
    // Fills the list for whatever is in the box, including text typed before the searcher existed,
    // when Search did nothing.
    Search();
}

void TLibraryTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Opening is put off until the event loop runs again, so the show event is finished first. If
    // the tab is shown twice before that, the second call finds started_ set and returns.
    if (!started_)
        QTimer::singleShot(0, this, [this] { Start(); });
}

void TLibraryTab::Search() {
    if (!searcher_)
        return;
    // Remembered because ShowCount words its line by the query that was sent.
    shownQuery_ = search_->text();
    searcher_->Search(shownQuery_.toStdString());
}

void TLibraryTab::ShowCount() {
    const int64_t n = model_->rowCount();
    // Text without any search words counts as no query, so the line speaks of the whole library
    // instead of matches. One track has a text of its own because English runs without a
    // catalogue, and "%Ln tracks" would then read "1 tracks".
    if (LibraryQueryWords(shownQuery_.toStdString()).empty())
        count_->setText(n == 1 ? tr("1 track in the library")
                               : tr("%Ln tracks in the library", nullptr, int(n)));
    else if (n == 0)
        count_->setText(tr("No track matches"));
    else
        count_->setText(n == 1 ? tr("1 track matches") : tr("%Ln tracks match", nullptr, int(n)));
}

std::vector<std::string> TLibraryTab::SelectedPaths() const {
    // The selection may list rows in the order they were picked; the set sorts them, so rows
    // picked as 7, 2, 5 give their paths as 2, 5, 7.
    std::set<int> rows;
    for (const QModelIndex& index : list_->selectionModel()->selectedRows())
        rows.insert(index.row());
    std::vector<std::string> paths;
    for (const int row : rows)
        if (std::string path = model_->PathAt(row); !path.empty())
            paths.push_back(std::move(path));
    return paths;
}

void TLibraryTab::PlayCurrent() {
    // With no current row the first one is meant, so Enter in the search box plays the top match:
    // new results reset the model and leave nothing current. On an empty list row 0 is not below
    // the count of 0, and nothing plays.
    int row = list_->currentIndex().isValid() ? list_->currentIndex().row() : 0;
    if (row >= model_->rowCount())
        return;
    if (const std::string path = model_->PathAt(row); !path.empty())
        library_.Play(path);
}

void TLibraryTab::AddSelected() {
    const std::vector<std::string> paths = SelectedPaths();
    if (!paths.empty())
        library_.AddToPlaylist(paths);
}

// Returning true keeps a handled key from the widget it was sent to; other keys and events go on
// as usual.
bool TLibraryTab::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            PlayCurrent();
            return true;
        }
        if (watched == list_ && key == Qt::Key_Insert) {
            AddSelected();
            return true;
        }
        if (watched == search_ && key == Qt::Key_Down && model_->rowCount() > 0) {
            list_->setFocus();
            // A list without a current row reports row -1, which max turns into 0, so Down selects
            // the first match; otherwise it returns to the current row.
            list_->selectRow(std::max(0, list_->currentIndex().row()));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Queued even when called from the tab's own thread: the task runs later, from the event loop,
// never inside the call. Qt discards it if the tab is destroyed before then.
void TLibraryTab::Post(std::function<void()> task) {
    QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}

void TLibraryTab::ScanProgress(const LibraryScanProgress& p) {
    progress_->show();
    scanButton_->setText(tr("Cancel"));
    // While the folders are still being walked the total is unknown; a range of 0 to 0 makes the
    // bar show activity instead of a share.
    if (!p.Walked) {
        progress_->setRange(0, 0);
        status_->setText(tr("Looking for files: %1 found").arg(Number(p.Found)));
    } else {
        // The counts are 64-bit but the bar takes int, so larger values stop at INT32_MAX; the
        // text beside it still gives the full numbers.
        progress_->setRange(0, int(std::min<int64_t>(p.ToRead, INT32_MAX)));
        progress_->setValue(int(std::min<int64_t>(p.Read, INT32_MAX)));
        status_->setText(tr("Reading %1 of %2 new or changed files").arg(Number(p.Read), Number(p.ToRead)));
    }
}

// Puts the button and bar back however the scan ended. A cancelled scan still reports the counts
// it returned, while an error takes the place of both texts.
void TLibraryTab::ScanEnded(const LibraryScanResult& result) {
    progress_->hide();
    scanButton_->setText(tr("Scan"));
    const LibraryScanCounts& c = result.Counts;
    const QString counts = tr("%1 added, %2 changed, %3 removed, %4 skipped")
                               .arg(Number(c.Added), Number(c.Changed), Number(c.Removed), Number(c.Skipped));
    QString text = result.Cancelled ? tr("Scan cancelled: %1").arg(counts) : counts;
    if (!result.Error.empty())
        text = QString::fromStdString(ShownText(result.Error));
    status_->setText(text);
    // The label has a fixed width, so a long error or count line can be read in full from the
    // tooltip.
    status_->setToolTip(text);
}

// Runs the box's text again, as the ids shown may no longer match. The new results also empty the
// model's cache, so rows that stay are read anew.
void TLibraryTab::TracksChanged() {
    Search();
}

void TLibraryTab::Notice(const std::string& text) {
    UserDialogs().MessageBox(window(), QString::fromStdString(ShownText(text)), tr("Library"),
                             TMsgIcon::Information, TMsgButtons::Ok);
}
