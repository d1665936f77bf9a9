// The playing track's cover as a file of its own, for the media controls' "mpris:artUrl": written once
// into the user's cache folder under a name made from its bytes, so the same cover is never written twice.
#pragma once

#include <string>

class CoverFiles {
public:
    // `folder` holds the covers; empty: "tunaria/covers" in $XDG_CACHE_HOME, else in ~/.cache.
    explicit CoverFiles(std::string folder = {});

    // The cover file of the MP3 file at `track`, or empty when it has none or it cannot be written.
    // The last track's answer is remembered, so asking again costs nothing.
    const std::string& For(const std::string& track);

private:
    std::string folder_;
    std::string lastTrack_, lastFile_;
    bool asked_ = false;
};
