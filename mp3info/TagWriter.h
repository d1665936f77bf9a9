// Writes the tag fields of a TTrackInfo into an MP3 file as an ID3v1 tag.
#pragma once

#include "mp3info/TrackInfo.h"

// How the writer tells the user of a failure (the application shows a message box).
// The library itself shows nothing; with no reporter installed the failure is silent.
using TagErrorReporter = void (*)(const char* text, const char* caption);
void SetTagErrorReporter(TagErrorReporter reporter);

// Overwrites the file's tag in place, or appends one, and flushes it to the disk. Returns 1 when written,
// 3 when the file could not be written (reported through the reporter, file unchanged): "Unable to open
// MP3 file for write!" when it cannot be opened, else a text naming the file and the system's reason.
int WriteTrackTag(const TTrackInfo& info, const char* path);
