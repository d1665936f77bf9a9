/*
 * Appends named monotonic timestamps to the file that an environment variable names, and does
 * nothing when it is unset or the file cannot be opened. MarkStartup writes a line at once, while
 * MarkFirstPaint installs a FirstPaint filter that calls it at the window's first paint event.
 */
#include "app/StartupMarks.h"

#include <QEvent>
#include <QWidget>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

int MarksFile() {
    // The variable is read and the file opened on the first call only; later calls reuse the
    // descriptor, or the -1.
    static const int fd = [] {
        const char* path = std::getenv("TUNARIA_STARTUP_MARKS");
        return path == nullptr || path[0] == '\0'
                   ? -1
                   : open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    }();
    return fd;
}

// The window is its parent, so a filter whose window never paints goes with it. The name is kept
// as a pointer and must outlive the filter, as a literal does.
class FirstPaint : public QObject {
public:
    FirstPaint(QWidget& window, const char* name) : QObject(&window), name_(name) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            MarkStartup(name_);
            watched->removeEventFilter(this);
            // Deferred, because the object is still running its own eventFilter. Returning false
            // lets the window paint as usual.
            deleteLater();
        }
        return false;
    }

private:
    const char* name_;
};

} // namespace

void MarkStartup(const char* name) {
    const int fd = MarksFile();
    if (fd < 0)
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[128];
    const int n = std::snprintf(line, sizeof line, "%s %lld\n", name,
                                (long long)now.tv_sec * 1'000'000'000LL + now.tv_nsec);
    if (n > 0 && write(fd, line, size_t(n)) < 0)
        return; // a reader that went away loses the marks, nothing else
}

void MarkFirstPaint(QWidget& window, const char* name) {
    if (MarksFile() >= 0)
        new FirstPaint(window, name);
}
