// Files, error texts and time.
#include "platform/Internal.h"
#include "platform/System.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using platform::detail::SetErrorCode;

namespace {

bool Fail(int error) {
    SetErrorCode(error);
    return false;
}

// Copies a regular file to a new name that must not exist, then removes the original.
bool MoveAcross(const char* from, const char* to) {
    struct stat st {};
    if (lstat(from, &st) != 0) {
        return Fail(errno);
    }
    if (!S_ISREG(st.st_mode)) {
        return Fail(EXDEV);
    }
    int in = open(from, O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        return Fail(errno);
    }
    int out = open(to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
    if (out < 0) {
        int error = errno;
        close(in);
        return Fail(error);
    }
    char buffer[65536];
    int error = 0; // of the first step that failed
    for (;;) {
        ssize_t n = read(in, buffer, sizeof buffer);
        if (n == 0) {
            break;
        }
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = errno;
            break;
        }
        for (ssize_t done = 0; done < n;) {
            ssize_t w = write(out, buffer + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) {
                continue;
            }
            if (w <= 0) {
                error = w < 0 ? errno : ENOSPC;
                break;
            }
            done += w;
        }
        if (error != 0) {
            break;
        }
    }
    if (error == 0 && fsync(out) != 0) {
        error = errno;
    }
    if (close(out) != 0 && error == 0) {
        error = errno;
    }
    close(in);
    if (error != 0) {
        unlink(to); // the original stays whole
        return Fail(error);
    }
    if (unlink(from) != 0) {
        return Fail(errno);
    }
    return true;
}

void FillSystemTime(const tm& t, long nanoseconds, SYSTEMTIME* time) {
    time->wYear = static_cast<WORD>(t.tm_year + 1900);
    time->wMonth = static_cast<WORD>(t.tm_mon + 1);
    time->wDayOfWeek = static_cast<WORD>(t.tm_wday);
    time->wDay = static_cast<WORD>(t.tm_mday);
    time->wHour = static_cast<WORD>(t.tm_hour);
    time->wMinute = static_cast<WORD>(t.tm_min);
    time->wSecond = static_cast<WORD>(t.tm_sec > 59 ? 59 : t.tm_sec);
    time->wMilliseconds = static_cast<WORD>(nanoseconds / 1000000);
}

// The current time, broken down by gmtime_r or localtime_r.
void FillNow(tm* (*breakDown)(const time_t*, tm*), LPSYSTEMTIME time) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm t{};
    breakDown(&now.tv_sec, &t);
    FillSystemTime(t, now.tv_nsec, time);
}

} // namespace

DWORD FormatMessageA(DWORD flags, const void* /*source*/, DWORD messageId, DWORD /*languageId*/, LPSTR buffer,
                     DWORD size, va_list* /*arguments*/) {
    if ((flags & FORMAT_MESSAGE_FROM_SYSTEM) == 0 || buffer == nullptr || size == 0) {
        SetErrorCode(EINVAL);
        return 0;
    }
    char text[512];
    const char* message = strerror_r(static_cast<int>(messageId), text, sizeof text);
    size_t length = std::strlen(message);
    if (length >= size) {
        length = size - 1;
    }
    std::memcpy(buffer, message, length);
    buffer[length] = '\0';
    return static_cast<DWORD>(length);
}

DWORD GetShortPathNameA(LPCSTR longPath, LPSTR shortPath, DWORD bufferLength) {
    struct stat st {};
    if (longPath == nullptr || stat(longPath, &st) != 0) {
        SetErrorCode(longPath == nullptr ? EINVAL : errno);
        return 0;
    }
    size_t length = std::strlen(longPath);
    if (shortPath == nullptr || length + 1 > bufferLength) {
        return static_cast<DWORD>(length + 1);
    }
    std::memmove(shortPath, longPath, length + 1);
    return static_cast<DWORD>(length);
}

BOOL DeleteFileA(LPCSTR fileName) {
    if (fileName == nullptr) {
        return Fail(EINVAL);
    }
    struct stat st {};
    if (lstat(fileName, &st) == 0 && S_ISDIR(st.st_mode)) {
        return Fail(EISDIR);
    }
    return unlink(fileName) == 0 ? TRUE : Fail(errno);
}

BOOL MoveFileA(LPCSTR existingName, LPCSTR newName) {
    if (existingName == nullptr || newName == nullptr) {
        return Fail(EINVAL);
    }
    if (renameat2(AT_FDCWD, existingName, AT_FDCWD, newName, RENAME_NOREPLACE) == 0) {
        return TRUE;
    }
    int error = errno;
    if (error == EINVAL || error == ENOSYS) {
        // A file system without no-replace renames: a hard link fails on an existing name, too.
        if (link(existingName, newName) == 0) {
            return unlink(existingName) == 0 ? TRUE : Fail(errno);
        }
        error = errno;
        if (error == EPERM || error == ENOTSUP) {
            struct stat st {};
            if (lstat(newName, &st) == 0) {
                return Fail(EEXIST);
            }
            return rename(existingName, newName) == 0 ? TRUE : Fail(errno);
        }
    }
    if (error == EXDEV) {
        return MoveAcross(existingName, newName) ? TRUE : FALSE;
    }
    return Fail(error);
}

void Sleep(DWORD milliseconds) {
    timespec wait{static_cast<time_t>(milliseconds / 1000),
                  static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

void GetSystemTime(LPSYSTEMTIME time) {
    FillNow(gmtime_r, time);
}

void GetLocalTime(LPSYSTEMTIME time) {
    FillNow(localtime_r, time);
}

int GetTimeFormatA(LCID /*locale*/, DWORD /*flags*/, const SYSTEMTIME* time, LPCSTR picture, LPSTR buffer,
                   int size) {
    SYSTEMTIME now{};
    if (time == nullptr) {
        GetLocalTime(&now);
        time = &now;
    }
    if (time->wHour > 23 || time->wMinute > 59 || time->wSecond > 59 || size < 0 ||
        (size > 0 && buffer == nullptr)) {
        SetErrorCode(EINVAL);
        return 0;
    }
    std::string format = picture != nullptr ? picture : "h:mm:ss tt";
    std::string out;
    auto number = [&](int value, bool twoDigits) {
        if (twoDigits && value < 10) {
            out += '0';
        }
        out += std::to_string(value);
    };
    for (size_t i = 0; i < format.size();) {
        char c = format[i];
        size_t run = 1;
        while (i + run < format.size() && format[i + run] == c) {
            ++run;
        }
        switch (c) {
        case 'h': {
            int hour = time->wHour % 12;
            number(hour == 0 ? 12 : hour, run >= 2);
            break;
        }
        case 'H':
            number(time->wHour, run >= 2);
            break;
        case 'm':
            number(time->wMinute, run >= 2);
            break;
        case 's':
            number(time->wSecond, run >= 2);
            break;
        case 't':
            out += time->wHour < 12 ? 'A' : 'P';
            if (run >= 2) {
                out += 'M';
            }
            break;
        case '\'': {
            // Quoted text; two quotes in a row inside it stand for one.
            size_t j = i + 1;
            for (;;) {
                if (j >= format.size()) {
                    SetErrorCode(EINVAL);
                    return 0;
                }
                if (format[j] == '\'') {
                    if (j + 1 < format.size() && format[j + 1] == '\'') {
                        out += '\'';
                        j += 2;
                        continue;
                    }
                    break;
                }
                out += format[j++];
            }
            i = j + 1;
            continue;
        }
        default:
            out.append(run, c);
            break;
        }
        i += run;
    }
    int needed = static_cast<int>(out.size()) + 1;
    if (size == 0) {
        return needed;
    }
    if (needed > size) {
        SetErrorCode(ERANGE);
        return 0;
    }
    std::memcpy(buffer, out.c_str(), out.size() + 1);
    return needed;
}
