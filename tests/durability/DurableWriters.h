// Every write of the program that replaces a file the user keeps, as one row each: the kill harness
// (KillHarnessTest.cpp, through durability_writer) and the failure tests run every row. A new writer is a
// new row in DurableWriters.cpp.
#pragma once

#include <string>
#include <vector>

struct DurableWriter {
    const char* Name;
    // The file written, relative to the writer's folder.
    const char* File;
    // Makes what the writes read (an MP3 file, track files); once, in an empty folder.
    void (*Prepare)(const std::string& folder);
    // Writes version 0 or 1 of the file's contents, which differ in their bytes and size. Returns what the
    // user is told when the write fails ("" when it succeeds).
    std::string (*Write)(const std::string& folder, int version);
    // Whether a failure reaches the user; the track cache lets a failed write go silently.
    bool Reports = true;
    // What two writes of one version have in common, when not every byte: the track cache writes its
    // entries in the order they were last seen. Empty for bytes that are no whole file of the kind.
    std::string (*Meaning)(const std::string& bytes) = nullptr;
    // Whether a write that fits changes the file's own bytes (flushing the file) instead of renaming a
    // new one over it.
    bool InPlace = false;
};

// What the harness compares: the writer's Meaning of the bytes, else the bytes.
std::string MeaningOf(const DurableWriter& writer, const std::string& bytes);

const std::vector<DurableWriter>& DurableWriters();
const DurableWriter* FindDurableWriter(const std::string& name);

// Points the settings at `folder` (before the first settings call of the process).
void UseSettingsIn(const std::string& folder);
