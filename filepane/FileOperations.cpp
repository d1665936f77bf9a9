/*
 * Turns a track record into the texts the tag editor shows, puts edited texts back into the
 * record's fixed-size fields, and renames a file inside its folder. The two tag directions mirror
 * each other: a record becomes UTF-8 texts and a genre number, and edits return through PutEdited
 * with the same range check on the genre. The rename refuses bad names first, then builds the
 * target path and leaves the move to MoveWithoutReplacing, whose errno becomes the message.
 */
#include "filepane/FileOperations.h"

#include "base/Localized.h"

#include "mp3info/TextEncoding.h"
#include "mp3info/TextHelpers.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// Stores `edited` into a record field of N - 1 bytes and its NUL.
template <size_t N> void PutEdited(char (&field)[N], const std::string& edited) {
    // The field's old text is an input here, so this must run before the memset wipes it.
    const std::string bytes = EditedFieldBytes(edited, FieldText(field), N - 1);
    std::memset(field, 0, N);
    // At most N - 1 bytes are copied, so the last byte stays the zero that the memset put there.
    std::memcpy(field, bytes.data(), std::min(bytes.size(), N - 1));
}

// Moves `from` to `to` unless `to` exists; errno tells why not.
bool MoveWithoutReplacing(const char* from, const char* to) {
    // The kernel checks and moves in one step, so a file that appears at `to` in the meantime is
    // not overwritten.
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return true;
    // These two errors mean the flag or the call is not supported. Any other, such as EEXIST, is
    // the real answer and stays in errno for the caller.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: check, then move (the gap is the user's own folder).
    struct stat st {};
    // lstat does not follow links, so a dangling link at `to` counts as an existing entry too.
    if (lstat(to, &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return rename(from, to) == 0;
}

} // namespace

std::string TagEditorSizeText(int32_t fileSize) {
    char megabytes[64];
    // 3145728 bytes divided by 1048576 shows as "3.00".
    std::snprintf(megabytes, sizeof megabytes, "%.02f", double(fileSize) / 1048576);
    return Substitute(Localized("TagEditor", "%1MB (%2 bytes)"), {megabytes, FormatThousands(fileSize)});
}

TagEditorView MakeTagEditorView(const std::string& path, int result, const TTrackInfo& info) {
    TagEditorView view;
    view.FileName = ShownText(FileNameOfPath(path.c_str()));
    view.Location = ShownText(FolderOfPath(path.c_str()));
    view.Size = TagEditorSizeText(info.FileSize);
    view.Bitrate = Substitute(Localized("TagEditor", "%1 kBit"), {std::to_string(info.Bitrate)});
    // Name, folder, size and bit rate are filled for every result; without a tag the other texts
    // stay empty and Genre stays -1.
    if (result != tiTagFound)
        return view;
    view.HasTag = true;
    view.SongName = ShownText(FieldText(info.SongName));
    view.Artist = ShownText(FieldText(info.Artist));
    view.Album = ShownText(FieldText(info.Album));
    view.Year = ShownText(FieldText(info.Year));
    view.Comments = ShownText(FieldText(info.Comments));
    view.Genre = info.GenreIndex >= 0 && info.GenreIndex < GenreCount ? int(info.GenreIndex) : -1;
    return view;
}

void ApplyTagEdits(TTrackInfo& info, const TagEdits& edits) {
    PutEdited(info.SongName, edits.SongName);
    PutEdited(info.Artist, edits.Artist);
    PutEdited(info.Album, edits.Album);
    PutEdited(info.Year, edits.Year);
    PutEdited(info.Comments, edits.Comments);
    info.GenreIndex = edits.Genre >= 0 && edits.Genre < GenreCount ? edits.Genre : -1;
}

bool YearKeyAllowed(char32_t key) {
    return (key >= U'0' && key <= U'9') || key == U'?' || key == U'\b';
}

std::string GenreListEntry(int index) {
    return index >= 0 && index < GenreCount ? GenreText(GenreNames[index]) : std::string();
}

std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find_first_of("\r\n"));
}

RenameOutcome RenameInFolder(const std::string& path, const std::string& newName) {
    RenameOutcome outcome;
    if (newName.empty()) {
        outcome.Message = Localized("Rename", "Please type the new name of the file.");
        return outcome;
    }
    // c_str() ends at the first NUL, so a name with one inside would reach the system cut short.
    if (newName.find('/') != std::string::npos || newName.find('\0') != std::string::npos) {
        outcome.Message =
            Localized("Rename", "A file name cannot contain \"/\": a file is renamed within its folder.");
        return outcome;
    }
    if (newName == "." || newName == "..") {
        outcome.Message = Substitute(Localized("Rename", "\"%1\" is not a file name."), {newName});
        return outcome;
    }
    // The folder by the whole path: the text helpers cut long paths, which must never move a file.
    const size_t slash = path.find_last_of('/');
    // The slash is kept: "/music/a.mp3" and "b.mp3" give "/music/b.mp3". A path without a slash is
    // relative, and so is its target.
    const std::string target = slash == std::string::npos ? newName : path.substr(0, slash + 1) + newName;
    if (!MoveWithoutReplacing(path.c_str(), target.c_str())) {
        outcome.Message = std::strerror(errno);
        return outcome;
    }
    outcome.Renamed = true;
    outcome.NewPath = target;
    return outcome;
}
