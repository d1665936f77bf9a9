// Loading rows: the files of a load are read by the loader's workers while this thread builds the
// rows in order. A short load holds the window as any command does; a long one lets it repaint and
// shows its progress, with Cancel.
#include "app/MainForm.h"

#include "app/ErrorBox.h"
#include "app/StatusBar.h"
#include "app/WaitCursor.h"
#include "playlist/TrackInfoCache.h"

#include <QApplication>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <malloc.h>

#include <optional>
#include <utility>

// The load that takes events, as CancelLoad and closing the window see it.
struct TMainForm::RunningLoad {
    ParallelLoad& Run;
    std::string PlaylistFile; // the M3U file it opens, if any
    bool Cancelled = false;
};

namespace {

// A load builds its rows in many small pieces, partly on the workers' own heaps, and the rows it
// replaced go at once: without giving the freed pages back, a big playlist opened and closed leaves
// the program that much larger for the rest of its life.
PlaylistResult ReturningFreedMemory(PlaylistResult result) {
    malloc_trim(0);
    return result;
}

// Rows built between two looks at the window's events: a few milliseconds of work.
constexpr size_t RowsPerPass = 2000;
// Reads are heard of in batches (TrackReads::Batch); this tick shows those that trickle in from a
// slow disk.
constexpr int ProgressTickMs = 100;

// While a load takes events, the main window's input reaches nothing but Cancel; Escape cancels.
// Other windows (the console, dialogs, the tray menu) are left alone.
class LoadInputFilter : public QObject {
public:
    LoadInputFilter(QWidget& window, QWidget* cancelButton, std::function<void()> cancel)
        : window_(window), cancelButton_(cancelButton), cancel_(std::move(cancel)) {
        qApp->installEventFilter(this);
    }
    ~LoadInputFilter() override { qApp->removeEventFilter(this); }
    LoadInputFilter(const LoadInputFilter&) = delete;
    LoadInputFilter& operator=(const LoadInputFilter&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr || widget->window() != &window_ || widget == cancelButton_)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                cancel_();
            return true;
        case QEvent::ShortcutOverride:
            event->accept(); // taken here, so no shortcut fires
            return true;
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            event->ignore();
            return true;
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::ContextMenu:
            return true;
        default:
            return false;
        }
    }

private:
    QWidget& window_;
    QWidget* cancelButton_;
    std::function<void()> cancel_;
};

} // namespace

TrackInfoLoader& TMainForm::Loader() {
    if (!trackLoader_) // a reader put in by a test reads every time; the program's own remembers
        trackLoader_ =
            LoadReader
                ? std::make_unique<TrackInfoLoader>(LoadReader)
                : CachedTrackInfoLoader(std::make_shared<TrackInfoCache>(TrackInfoCache::DefaultFile()));
    return *trackLoader_;
}

PlaylistResult TMainForm::RunLoad(PlaylistLoad load, int quietMs) {
    if (load.Count() == 0) // nothing to read, or the playlist file could not be read
        return session_.Playlist().Finish(std::move(load));
    CancelLoad(); // a load still taking events is overtaken by this one
    ParallelLoad run(Loader(), std::move(load));
    return RunStarted(run, quietMs);
}

void TMainForm::AdoptEarlyLoad(std::unique_ptr<TrackInfoLoader> loader, std::unique_ptr<EarlyLoad> load) {
    earlyLoad_.reset(); // its reads go before the loader they run on
    if (loader)
        trackLoader_ = std::move(loader);
    earlyLoad_ = std::move(load);
}

std::optional<PlaylistResult> TMainForm::RunEarlyLoad(const std::string& path) {
    const std::unique_ptr<EarlyLoad> early = std::move(earlyLoad_);
    // A playlist changed meanwhile would abandon it: the usual load runs instead.
    if (!early || early->PlaylistFileName() != path || !session_.Playlist().Unchanged())
        return std::nullopt;
    const std::unique_ptr<ParallelLoad> run = early->TakeOver();
    if (!run)
        return std::nullopt;
    CancelLoad();
    return RunStarted(*run, 0);
}

PlaylistResult TMainForm::RunStarted(ParallelLoad& run, int quietMs) {
    const int64_t started = session_.SystemTime().MonotonicMs();
    std::optional<TWaitCursor> wait; // not for a load whose reads are all in (one read ahead)
    for (;;) {
        run.Step();
        if (run.Complete())
            return ReturningFreedMemory(session_.Playlist().Finish(run.TakeLoad()));
        if (!wait)
            wait.emplace();
        const int64_t left = started + quietMs - session_.SystemTime().MonotonicMs();
        if (left <= 0)
            break;
        run.WaitReady(std::chrono::milliseconds(left));
    }
    if (!FollowLoad(run, started, run.PlaylistFileName())) {
        PlaylistResult abandoned;
        abandoned.Outcome = PlaylistOutcome::Abandoned;
        return abandoned;
    }
    return ReturningFreedMemory(session_.Playlist().Finish(run.TakeLoad()));
}

bool TMainForm::FollowLoad(ParallelLoad& run, int64_t started, const std::string& playlistFile) {
    RunningLoad self{run, playlistFile};
    // Put back on every way out, also when a handler run from the events throws.
    struct Scope {
        TMainForm& Form;
        ParallelLoad& Run;
        RunningLoad* Outer;
        ~Scope() {
            Run.SetWake({});
            Form.StatusBar1->HideProgress();
            Form.runningLoad_ = Outer;
            Form.session_.LoadEnds(); // the commands that waited for it follow
        }
    } scope{*this, run, runningLoad_};
    runningLoad_ = &self;
    session_.LoadBegins();

    LoadInputFilter filter(*this, StatusBar1->btnCancel, [this] { CancelLoad(); });
    QObject cancelContext; // the Cancel button's connection ends with this load
    connect(StatusBar1->btnCancel, &QPushButton::clicked, &cancelContext, [this] { CancelLoad(); });
    QTimer reveal;
    reveal.setSingleShot(true);
    connect(&reveal, &QTimer::timeout, &cancelContext,
            [this, &run] { StatusBar1->ShowProgress(int(run.Built()), int(run.Count())); });
    reveal.start(
        int(std::max<int64_t>(0, started + LoadProgressDelayMs - session_.SystemTime().MonotonicMs())));
    QTimer tick;
    connect(&tick, &QTimer::timeout, &cancelContext, [] {});
    tick.start(ProgressTickMs);
    // A worker posts an empty call when reads come in: it ends the wait for events below.
    const auto readsIn = [] {};
    run.SetWake([this, readsIn] { QMetaObject::invokeMethod(this, readsIn, Qt::QueuedConnection); });

    while (!self.Cancelled && !run.Complete()) {
        const size_t built = run.Step(RowsPerPass);
        if (StatusBar1->ProgressShown())
            StatusBar1->ShowProgress(int(run.Built()), int(run.Count()));
        if (run.Complete())
            break;
        // After a full pass more reads may be in, which bring no wake of their own.
        QCoreApplication::processEvents(built == RowsPerPass ? QEventLoop::AllEvents
                                                             : QEventLoop::WaitForMoreEvents);
    }
    return !self.Cancelled;
}

void TMainForm::CancelLoad() {
    if (runningLoad_ == nullptr)
        return;
    runningLoad_->Cancelled = true;
    runningLoad_->Run.Cancel(); // its workers turn to other reads at once
}

void TMainForm::EndLoadsForClosing() {
    if (runningLoad_ != nullptr)
        interruptedPlaylist_ = runningLoad_->PlaylistFile;
    CancelLoad();
    session_.DropWaitingCommands();
}
