/*
 * Turns inotify events on the library's folder tree into database changes, on one thread that
 * lives as long as the object. Work opens the store, has WatchTree place the watches, then sleeps
 * in poll and passes each filled buffer to Handle, which writes it as one transaction. folders_
 * links the two: WatchTree records each watch's path there, and Handle needs it because an event
 * carries only a watch number and a bare name. The thread alone touches folders_, stopped_ and
 * store_, so of the shared state only watches_ is atomic.
 */
#include "library/LibraryWatcher.h"

#include "library/LibraryScan.h"

#include <dirent.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>

namespace {

// IN_CREATE is there for new folders: Handle ignores it for plain files, since a file just made
// may still be empty, and waits for IN_CLOSE_WRITE.
constexpr uint32_t Mask =
    IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_CREATE | IN_EXCL_UNLINK;

// stat follows links, so a symbolic link to a folder counts as one.
bool IsFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

// Both descriptors must exist before the thread starts, as Work reads them at once. The folder
// list is captured by copy, because the caller's may be gone by the time the thread runs.
LibraryWatcher::LibraryWatcher(std::string database, const std::vector<std::string>& folders, Events events)
    : database_(std::move(database)), events_(std::move(events)) {
    inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    stop_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    thread_ = std::thread([this, folders] { Work(folders); });
}

LibraryWatcher::~LibraryWatcher() {
    const uint64_t one = 1;
    if (stop_ >= 0 && write(stop_, &one, sizeof one) < 0) {
        // The thread still ends with the descriptor closed below; nothing else to do.
    }
    // Joined before the descriptors are closed, as the thread polls and reads them. A batch being
    // handled is finished first.
    thread_.join();
    if (inotify_ >= 0)
        close(inotify_);
    if (stop_ >= 0)
        close(stop_);
}

// Runs on the watcher's thread. The first reason wins: later calls return at once, so Stopped is
// called no more than once. Setting stopped_ also ends the loop in Work.
void LibraryWatcher::Stop(const std::string& why) {
    if (stopped_)
        return;
    stopped_ = true;
    for (const auto& [wd, folder] : folders_)
        inotify_rm_watch(inotify_, wd);
    folders_.clear();
    watches_ = 0;
    if (events_.Stopped)
        events_.Stopped(why);
}

// Walks the tree with a stack of its own instead of recursion. The set of device and inode pairs
// ends loops made by links that point back up the tree.
bool LibraryWatcher::WatchTree(const std::string& top, std::vector<std::string>* files) {
    std::vector<std::string> pending{top};
    std::set<std::pair<dev_t, ino_t>> seen;
    while (!pending.empty()) {
        const std::string folder = std::move(pending.back());
        pending.pop_back();
        struct stat st {};
        if (stat(folder.c_str(), &st) != 0 || !seen.insert({st.st_dev, st.st_ino}).second)
            continue;
        // A limit set in the events is reported as ENOSPC, so it takes the same path as the
        // kernel's own limit.
        const int wd = folders_.size() < events_.WatchLimit
                           ? inotify_add_watch(inotify_, folder.c_str(), Mask)
                           : (errno = ENOSPC, -1);
        if (wd < 0) {
            if (errno == ENOSPC) {
                Stop("The library's folders are more than the system lets one program watch (the inotify "
                     "watch limit), so changes to them are no longer seen while Tunaria runs; they are "
                     "found by the scan at the next start.");
                return false;
            }
            continue; // unreadable: skipped
        }
        // The kernel gives one inode the same watch number again, so a folder renamed inside the
        // library has its old path overwritten here. The watch comes before the listing: a file
        // that arrives in between is seen in one or the other, or both.
        folders_[wd] = folder;
        watches_ = folders_.size();
        DIR* dir = opendir(folder.c_str());
        if (dir == nullptr)
            continue;
        while (const dirent* entry = readdir(dir)) {
            const std::string_view name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            const std::string path = folder + "/" + std::string(name);
            // Some file systems leave d_type unknown, so those entries, like links, cost a stat.
            if (entry->d_type == DT_DIR ||
                ((entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) && IsFolder(path))) {
                const std::string real = entry->d_type == DT_DIR ? path : RealFolder(path);
                if (!real.empty())
                    pending.push_back(real);
            } else if (files != nullptr && HasMp3Name(name)) {
                files->push_back(path);
            }
        }
        closedir(dir);
    }
    return true;
}

void LibraryWatcher::Work(std::vector<std::string> folders) {
    if (inotify_ < 0 || stop_ < 0) {
        Stop(std::string("Changes to the library's folders cannot be watched: ") + std::strerror(errno));
        return;
    }
    try {
        store_ = std::make_unique<LibraryStore>(database_);
    } catch (const LibraryError& error) {
        Stop(error.what());
        return;
    }
    // No file list is asked for: files already there are left to the scan.
    for (const std::string& folder : folders) {
        const std::string real = RealFolder(folder);
        if (!real.empty() && !WatchTree(real, nullptr))
            break;
    }
    alignas(inotify_event) char buffer[64 * 1024];
    while (!stopped_) {
        // Without a timeout, only file events or the destructor's write wake the thread; the stop
        // descriptor is looked at first.
        pollfd fds[2] = {{inotify_, POLLIN, 0}, {stop_, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[1].revents != 0)
            break;
        const ssize_t length = read(inotify_, buffer, sizeof buffer);
        if (length > 0) {
            try {
                Handle(buffer, size_t(length));
            } catch (const LibraryError& error) {
                store_->Rollback();
                Stop(error.what());
            }
        }
    }
    store_.reset();
}

// Gathers the buffer into sets before writing, so a file saved five times is read once. The last
// event on a file decides: deleted and then written again, it ends up only in stored.
void LibraryWatcher::Handle(const char* buffer, size_t length) {
    std::set<std::string> stored, removed, removedFolders;
    for (size_t at = 0; at + sizeof(inotify_event) <= length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        // Events vary in length, as the name is padded: "a.mp3" takes 16 bytes after a 16-byte
        // header, so the next event starts at 32.
        at += sizeof(inotify_event) + event->len;
        if (event->mask & IN_Q_OVERFLOW)
            continue; // too many at once: the next start's scan finds them
        // The kernel has dropped this watch, for instance because the folder was deleted, so its
        // number must no longer lead to a path.
        if (event->mask & IN_IGNORED) {
            folders_.erase(event->wd);
            watches_ = folders_.size();
            continue;
        }
        const auto folder = folders_.find(event->wd);
        if (folder == folders_.end() || event->len == 0)
            continue;
        const std::string name = event->name;
        const std::string path = folder->second + "/" + name;
        if (event->mask & IN_ISDIR) {
            if (event->mask & (IN_CREATE | IN_MOVED_TO)) {
                std::vector<std::string> files;
                if (!WatchTree(path, &files))
                    return;
                stored.insert(files.begin(), files.end());
            } else if (event->mask & (IN_DELETE | IN_MOVED_FROM)) {
                removedFolders.insert(path);
            }
        } else if (HasMp3Name(name)) {
            if (event->mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) {
                stored.insert(path);
                removed.erase(path);
            } else if (event->mask & (IN_DELETE | IN_MOVED_FROM)) {
                removed.insert(path);
                stored.erase(path);
            }
        }
    }
    if (stored.empty() && removed.empty() && removedFolders.empty())
        return;
    // Removals go before additions: a folder deleted and made again in one batch first loses its
    // old tracks, then gets the files found in it now.
    store_->Begin();
    for (const std::string& path : removed)
        store_->Remove(path);
    for (const std::string& folder : removedFolders)
        store_->RemoveUnder(folder);
    for (const std::string& path : stored) {
        // The file may have changed or gone since its event, so it is looked at afresh; one that
        // yields no track is removed instead.
        const std::optional<LibraryStamp> stamp = LibraryStampOf(path);
        const std::string real = stamp ? RealFolder(path) : std::string();
        std::optional<StoredTrack> track = real.empty() ? std::nullopt : ReadLibraryTrack(real, *stamp);
        if (track)
            store_->Put(*track);
        else
            store_->Remove(path);
    }
    store_->Commit();
    if (events_.Changed)
        events_.Changed();
}
