// What the desktop is told when a track starts, and the port that tells it.
#pragma once

#include <string>

struct TrackNotice {
    std::string Summary; // the track's title
    std::string Body;    // its artist; empty when unknown
    std::string Image;   // a file holding its cover; empty when it has none
};

class NoticeSender {
public:
    virtual ~NoticeSender() = default;
    // Shows `notice` in place of the last one this sender showed, if that is still up.
    virtual void Show(const TrackNotice& notice) = 0;
};
