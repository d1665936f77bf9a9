// What the tag editor, rename and delete decide, without any window: the texts the tag editor shows,
// the record its OK writes, the path a command works on, and the rename itself.
#pragma once

#include "mp3info/TrackInfo.h"

#include <string>

// "%.02fMB (%s bytes)": the size in megabytes and in bytes with thousands separators.
std::string TagEditorSizeText(int32_t fileSize);

// What the tag editor shows for a file read with `result` into `info`. All texts are UTF-8.
struct TagEditorView {
    std::string FileName, Location, Size, Bitrate;
    bool HasTag = false; // the edit boxes and the genre are filled only then
    std::string SongName, Artist, Album, Year, Comments;
    int Genre = -1; // the genre list's entry, -1 for none (also for a byte outside the 44 names)
};
TagEditorView MakeTagEditorView(const std::string& path, int result, const TTrackInfo& info);

// The edited texts (UTF-8) and the chosen genre, -1 for none.
struct TagEdits {
    std::string SongName, Artist, Album, Year, Comments;
    int Genre = -1;
};
// Puts the edits into the record's tag fields, each cut to its field (30 bytes, 4 for the year) in
// the tag text encoding; a field whose text was not changed keeps the bytes it had. GenreName and
// the other fields stay as they are.
void ApplyTagEdits(TTrackInfo& info, const TagEdits& edits);

// The year box takes digits, "?" and backspace only.
bool YearKeyAllowed(char32_t key);

// The genre list's entries: the 44 names as the user reads them ("R&B").
std::string GenreListEntry(int index);

// The first line of a multi-line text.
std::string FirstLine(const std::string& text);

struct RenameOutcome {
    bool Renamed = false;
    std::string NewPath; // the file's path afterwards, when renamed
    std::string Message; // why not, for the failure box
};
// Gives the file at `path` the name `newName` in its own folder. A name that would leave the folder
// ("/" in it, ".", "..") or is empty is refused before anything happens; an existing file of that name
// is never replaced. A failure of the system comes with the system's message.
RenameOutcome RenameInFolder(const std::string& path, const std::string& newName);
