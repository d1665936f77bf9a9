// Writes the tag fields of a TTrackInfo into an MP3 file as an ID3v1 tag.
#pragma once

#include "mp3info/TrackInfo.h"

// How the writer tells the user of a failure (the application shows a message box).
// The library itself shows nothing; with no reporter installed the failure is silent.
using TagErrorReporter = void (*)(const char* text, const char* caption);
void SetTagErrorReporter(TagErrorReporter reporter);

// Gives the file the tag: the last 128 bytes replaced, or 128 appended; nothing else changes. The file is
// replaced atomically by a copy with the new tag (base/AtomicFile.h), so a crash or a kill leaves the old
// file or the new one; where a copy cannot be made (a folder the user may not write, a file with other
// names, another owner's file, a full disk for a tag that needs no new room) the tag is written in place
// and flushed, and a failure part way puts the old bytes back. Returns 1 when written, 3 when not
// (reported through the reporter, file unchanged): "Unable to open MP3 file for write!" when it cannot be
// opened, else "Unable to write the tag of MP3 file "; the file's name and the system's reason follow
// (FileProblemText).
int WriteTrackTag(const TTrackInfo& info, const char* path);
