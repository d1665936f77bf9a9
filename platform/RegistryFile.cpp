// The registry file's tree in memory, and the file itself: read whole, written atomically, and the
// temporary files a killed writer left cleared away. The text form is RegistryText.cpp.
#include "platform/RegistryFile.h"

#include "base/AtomicFile.h"
#include "platform/Registry.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Keeps a tree of registry keys in memory and reads and writes the file that stores it. Each key
// pairs an ordered list of values, and one of sub-keys, with a map from folded name to list
// position; every lookup folds the name first, and every insertion or removal must update list and
// map together. The file functions deal only in raw text and know nothing of the tree. They report
// failure through a return code and a message for the user, not by throwing on a failed system
// call.
char FoldChar(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Describe(const char* step, int err) {
    return std::string(step) + ": " + std::strerror(err);
}

// What the registry's message says of each step of the write.
const char* StepText(AtomicWriteStep step) {
    switch (step) {
    case AtomicWriteStep::CreateTemporary:
        return "cannot create a temporary file beside it";
    case AtomicWriteStep::Write:
        return "cannot write the temporary file";
    case AtomicWriteStep::Flush:
        return "cannot flush the temporary file";
    case AtomicWriteStep::Rename:
        return "cannot rename the temporary file over it";
    case AtomicWriteStep::FlushFolder:
        return "cannot flush its folder";
    case AtomicWriteStep::SetMode:
    case AtomicWriteStep::None:
        break;
    }
    return "cannot write it";
}

} // namespace

// The key under which both index maps store a name. "WinPlay3" and "WINPLAY3" both give
// "winplay3", while bytes outside A to Z, such as UTF-8 sequences, must match exactly.
std::string FoldRegName(std::string_view name) {
    std::string folded(name);
    for (char& c : folded)
        c = FoldChar(c);
    return folded;
}

// The size limit counts bytes, not characters. A ']' is allowed, because the key line parser
// strips just the last one of the line.
bool IsValidRegKeyName(std::string_view name) {
    if (name.empty() || name.size() > REG_MAX_KEY_NAME)
        return false;
    for (char c : name) {
        // Plain char may be signed; without the cast, bytes from 0x80 up could be negative and be
        // refused as control bytes.
        auto u = static_cast<unsigned char>(c);
        if (c == '\\' || u < 0x20 || u == 0x7f)
            return false;
    }
    return true;
}

const TRegValue* TRegKey::FindValue(std::string_view name) const {
    auto it = valueIndex_.find(FoldRegName(name));
    return it == valueIndex_.end() ? nullptr : &valueList_[it->second];
}

// Overwrites in place when the folded name exists, so the value keeps its position and first
// spelling; otherwise appends it.
void TRegKey::SetValue(std::string_view name, DWORD type, std::string data) {
    std::string folded = FoldRegName(name);
    auto it = valueIndex_.find(folded);
    if (it != valueIndex_.end()) {
        TRegValue& value = valueList_[it->second];
        value.Type = type;
        value.Data = std::move(data);
        return;
    }
    // The size before the push is the position the new value is about to take, so the index entry
    // must be made first.
    valueIndex_.emplace(std::move(folded), valueList_.size());
    valueList_.push_back(TRegValue{std::string(name), type, std::move(data)});
}

// Returns false and changes nothing when the name is absent. The cost grows with the number of
// values, as later positions have to be renumbered.
bool TRegKey::RemoveValue(std::string_view name) {
    auto it = valueIndex_.find(FoldRegName(name));
    if (it == valueIndex_.end())
        return false;
    // Copied out first, since erasing the entry invalidates the iterator.
    size_t position = it->second;
    valueIndex_.erase(it);
    valueList_.erase(valueList_.begin() + static_cast<std::ptrdiff_t>(position));
    // Erasing from the list moved later values down by one. With A, B, C at 0, 1, 2, removing B
    // leaves C at 1, so its entry goes from 2 to 1.
    for (auto& entry : valueIndex_)
        if (entry.second > position)
            --entry.second;
    return true;
}

const TRegKey* TRegKey::FindSubKey(std::string_view name) const {
    auto it = subKeyIndex_.find(FoldRegName(name));
    return it == subKeyIndex_.end() ? nullptr : &subKeyList_[it->second];
}

TRegKey* TRegKey::FindSubKey(std::string_view name) {
    auto it = subKeyIndex_.find(FoldRegName(name));
    return it == subKeyIndex_.end() ? nullptr : &subKeyList_[it->second];
}

// Returns the existing sub-key whatever the case of the name, so adding twice is harmless. The
// name is not checked here; callers taking names from outside use IsValidRegKeyName first.
TRegKey& TRegKey::AddSubKey(std::string_view name) {
    std::string folded = FoldRegName(name);
    auto it = subKeyIndex_.find(folded);
    if (it != subKeyIndex_.end())
        return subKeyList_[it->second];
    subKeyIndex_.emplace(std::move(folded), subKeyList_.size());
    subKeyList_.emplace_back();
    subKeyList_.back().Name = std::string(name);
    return subKeyList_.back();
}

// Compares whole subtrees, with order and exact spelling counting. The index maps are left out
// because they follow from the lists.
bool TRegKey::operator==(const TRegKey& other) const {
    return Name == other.Name && valueList_ == other.valueList_ && subKeyList_ == other.subKeyList_;
}

TRegFileRead ReadRegistryFile(const std::string& path, std::string& text, std::string& error) {
    text.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file or folder is an ordinary state with its own result, and `error` is left
        // as it was.
        if (errno == ENOENT || errno == ENOTDIR)
            return TRegFileRead::Missing;
        error = std::strerror(errno);
        return TRegFileRead::Failed;
    }
    struct stat st {};
    // A folder can be opened read-only too, so the type has to be checked on the open descriptor.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "it is not a regular file";
        ::close(fd);
        return TRegFileRead::Failed;
    }
    // Read to the end rather than trusting the size: the file may be replaced, not changed in place,
    // but an editor may still be writing it.
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // The message is taken before close, which may change errno.
            error = std::strerror(errno);
            ::close(fd);
            return TRegFileRead::Failed;
        }
        if (n == 0)
            break;
        // Checked before appending, so `text` never grows past the limit; a file of exactly 16 MiB
        // still passes.
        if (text.size() + static_cast<size_t>(n) > RegMaxFileBytes) {
            error = "it is larger than 16 MiB";
            ::close(fd);
            return TRegFileRead::Failed;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return TRegFileRead::Ok;
}

int WriteRegistryFile(int folderFd, const std::string& path, std::string_view text, std::string& error) {
    AtomicWriteOptions options;
    options.CreateMode = 0600; // the settings are the user's own
    options.FolderFd = folderFd;
    // The file's former content matters only to the caller: `text` replaces all of it. On success
    // `error` is not touched.
    const AtomicWriteResult result = WriteFileAtomic(path, text, options);
    if (result.Error != 0)
        error = Describe(StepText(result.FailedStep), result.Error);
    return result.Error;
}
