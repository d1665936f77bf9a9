// The music library's commands: its folders and the option to watch them (both in the settings), a
// scan on a thread of its own with progress and Cancel, the live updates while the program runs, and
// what the Library tab does with a track (play it as the file box's Play does, add it to the
// playlist). The tab renders what these tell it through LibraryView and never waits for a scan.
#pragma once

#include "library/LibraryScan.h"
#include "library/LibraryWatcher.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class Session;

// What the library needs of the window showing it. Post is called from any thread; the rest on the
// window's thread, from a posted task.
class LibraryView {
public:
    virtual ~LibraryView() = default;
    // Runs `task` on the window's thread soon.
    virtual void Post(std::function<void()> task) = 0;
    virtual void ScanProgress(const LibraryScanProgress& progress) = 0;
    virtual void ScanEnded(const LibraryScanResult& result) = 0;
    // Tracks were stored or removed: the search shown is run again.
    virtual void TracksChanged() = 0;
    // A fact the user is told once: a database set aside, the watch limit reached, a failure.
    virtual void Notice(const std::string& text) = 0;
};

class LibraryCommands {
public:
    // Progress is shown at most this often (milliseconds).
    static constexpr int ProgressEveryMs = 100;

    LibraryCommands(Session& session, std::string database);
    // Cancels a scan, stops watching and waits for both.
    ~LibraryCommands();
    LibraryCommands(const LibraryCommands&) = delete;
    LibraryCommands& operator=(const LibraryCommands&) = delete;

    void Attach(LibraryView& view) { view_ = &view; }
    const std::string& Database() const { return database_; }

    // The folders, as the settings keep them (the music folder until some are chosen).
    std::vector<std::string> Folders();
    // Keeps `folders`: tracks of folders taken out go at once, and a scan reads new ones. False when a
    // folder cannot be kept (its name holds a line end).
    bool SetFolders(const std::vector<std::string>& folders);
    bool Watching();
    void SetWatching(bool watch);

    // At start: a scan of the folders (what changed while the program was not running), then watching
    // them when the option says so.
    void Start();
    // A scan on its own thread; nothing when one runs.
    void Scan();
    void CancelScan();
    bool Scanning() const { return scan_.joinable(); }

    // The tab's commands on its tracks.
    void Play(const std::string& path);
    void AddToPlaylist(const std::vector<std::string>& paths);

private:
    void Post(std::function<void()> task);
    void ScanDone(const LibraryScanResult& result);
    void StartWatching();
    void StopWatching();

    Session& session_;
    const std::string database_;
    LibraryView* view_ = nullptr;
    std::thread scan_;
    std::atomic<bool> cancel_{false};
    std::unique_ptr<LibraryWatcher> watcher_;
    bool watchLimitSaid_ = false;
    bool again_ = false;          // the folders changed while a scan ran: scan again
    bool watchAfterScan_ = false; // watch once the scan running has ended
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
