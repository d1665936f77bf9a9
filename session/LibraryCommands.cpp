/*
 * Runs library scans on one worker thread at a time and takes every decision about them on the
 * window's thread. Scan starts the thread, which sends its progress and, last, its result through
 * Post; ScanDone then joins it and either scans again or starts the watcher if one is due.
 * Requests made meanwhile are noted in again_ and watchAfterScan_. A view must be attached before
 * the first scan, as Post drops tasks without one and ScanDone would not run.
 */
#include "session/LibraryCommands.h"

#include "session/Session.h"

#include <chrono>

namespace {

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

LibraryCommands::LibraryCommands(Session& session, std::string database)
    : session_(session), database_(std::move(database)) {}

// Must run on the window's thread, where posted tasks test alive_. Tasks still queued are shut off
// first; cancel_ is set before the join, which could otherwise last as long as the whole scan.
LibraryCommands::~LibraryCommands() {
    *alive_ = false;
    cancel_ = true;
    if (scan_.joinable())
        scan_.join();
    watcher_.reset();
}

std::vector<std::string> LibraryCommands::Folders() {
    SettingsStorePort& settings = session_.Settings();
    PositionOnSettingsKey(settings, true);
    return ReadLibraryFolders(settings);
}

bool LibraryCommands::SetFolders(const std::vector<std::string>& folders) {
    SettingsStorePort& settings = session_.Settings();
    PositionOnSettingsKey(settings, true);
    if (!WriteLibraryFolders(settings, folders))
        return false;
    // The watcher was made with the old folders, so it goes now and ScanDone makes one with the
    // new list.
    if (watcher_) {
        StopWatching();
        watchAfterScan_ = true;
    }
    Scan();
    return true;
}

bool LibraryCommands::Watching() {
    SettingsStorePort& settings = session_.Settings();
    PositionOnSettingsKey(settings, true);
    return Read(settings, WatchLibrarySetting);
}

void LibraryCommands::SetWatching(bool watch) {
    SettingsStorePort& settings = session_.Settings();
    PositionOnSettingsKey(settings, true);
    Write(settings, WatchLibrarySetting, watch);
    if (!watch)
        StopWatching();
    else if (!watcher_ && !Scanning())
        StartWatching();
    else
        watchAfterScan_ = true;
}

void LibraryCommands::Start() {
    watchAfterScan_ = Watching();
    Scan();
}

// Runs `task` on the window's thread, unless these commands are gone by then.
void LibraryCommands::Post(std::function<void()> task) {
    if (view_ == nullptr)
        return;
    std::weak_ptr<bool> alive = alive_;
    view_->Post([alive, task = std::move(task)] {
        if (const std::shared_ptr<bool> still = alive.lock(); still && *still)
            task();
    });
}

void LibraryCommands::Scan() {
    // True until ScanDone has joined the thread, even if its work has ended. However many requests
    // come in that time, they lead to one more scan.
    if (Scanning()) {
        again_ = true;
        return;
    }
    again_ = false;
    // Left set by an earlier cancel, it would tell the new scan to stop at once.
    cancel_ = false;
    std::vector<std::string> folders = Folders();
    scan_ = std::thread([this, folders = std::move(folders)] {
        LibraryScanResult result;
        try {
            LibraryStore store(database_);
            if (!store.SetAside().empty())
                Post([this, text = store.SetAside()] {
                    if (view_ != nullptr)
                        view_->Notice(text);
                });
            LibraryScanOptions options;
            options.Cancel = &cancel_;
            int64_t shown = 0;
            bool walked = false;
            options.Progress = [&](const LibraryScanProgress& progress) {
                const int64_t now = NowMs();
                // After a report shown at 400 ms, one at 440 is dropped and one at 500 is shown; a
                // change of Walked is shown whatever the time.
                if (now - shown < ProgressEveryMs && progress.Walked == walked)
                    return;
                shown = now;
                walked = progress.Walked;
                Post([this, progress] {
                    if (view_ != nullptr)
                        view_->ScanProgress(progress);
                });
            };
            result = ScanLibrary(store, folders, options);
        } catch (const LibraryError& error) {
            result.Error = error.what();
        }
        Post([this, result] { ScanDone(result); });
    });
}

void LibraryCommands::ScanDone(const LibraryScanResult& result) {
    // Makes Scanning() false and lets Scan assign a new thread: assigning over a joinable one
    // would end the program.
    if (scan_.joinable())
        scan_.join();
    if (view_ != nullptr) {
        view_->ScanEnded(result);
        view_->TracksChanged();
    }
    if (again_) {
        Scan();
        return;
    }
    if (watchAfterScan_ && !watcher_) {
        watchAfterScan_ = false;
        StartWatching();
    }
}

void LibraryCommands::CancelScan() {
    // A request noted during the scan would otherwise start another as soon as the cancelled one
    // ends.
    again_ = false;
    cancel_ = true;
}

void LibraryCommands::StartWatching() {
    LibraryWatcher::Events events;
    events.Changed = [this] {
        Post([this] {
            if (view_ != nullptr)
                view_->TracksChanged();
        });
    };
    events.Stopped = [this](const std::string& why) {
        Post([this, why] {
            if (view_ != nullptr && !watchLimitSaid_)
                view_->Notice(why);
            // Touched on the window's thread alone and kept when watching restarts, so the reason
            // is told once.
            watchLimitSaid_ = true;
        });
    };
    watcher_ = std::make_unique<LibraryWatcher>(database_, Folders(), std::move(events));
}

void LibraryCommands::StopWatching() {
    watcher_.reset();
}

void LibraryCommands::Play(const std::string& path) {
    session_.PlayFile(path);
}

void LibraryCommands::AddToPlaylist(const std::vector<std::string>& paths) {
    session_.Playlists().AddFiles(paths);
}
