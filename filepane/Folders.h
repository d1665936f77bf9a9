// Folders and their entries by the bytes the file system holds: a name that is not valid UTF-8
// (a Latin-1 name from an old archive) is listed and opened like any other.
#pragma once

#include <string>
#include <vector>

struct FolderListing {
    std::vector<std::string> Files;   // names of the entries that are no folders and match the mask
    std::vector<std::string> Folders; // names of the subfolders
};

// The entries of `folder`, hidden ones included, each list sorted by name without regard to case.
// `mask` is a shell pattern matched without regard to case ("*.mp3" lists "A.MP3"). A folder that
// cannot be read lists nothing.
FolderListing ListFolder(const std::string& folder, const std::string& mask);

// `folder` (or a file's path) made absolute against the working folder, with ".", ".." and doubled
// separators resolved by its text; no trailing separator except for the root.
std::string CleanFolder(const std::string& folder);

// The folder holding `folder` (the root holds itself).
std::string ParentFolder(const std::string& folder);

// `name` inside `folder`.
std::string JoinPath(const std::string& folder, const std::string& name);
