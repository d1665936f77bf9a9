// The HTML table page of a playlist, and the local date and time it carries.
#pragma once

#include "clock/Clock.h"
#include "playlist/PlaylistRows.h"

#include <string>
#include <string_view>
#include <vector>

// The footer's link; a setting that the window may replace.
inline constexpr const char* DefaultHomePage = "https://tunaria.example.org/";

// The hour of the 12-hour clock without a leading zero, minutes and seconds with two digits,
// a blank and AM or PM: 15:04:05 gives "3:04:05 PM", 00:30:00 gives "12:30:00 AM".
std::string FormatTimeOfDay(int hour, int minute, int second);

// `<`, `>`, `&` and `"` as character references, so no text can make markup.
std::string EscapeHtml(std::string_view text);

// The page's lines (without line ends) for the rows as they are shown, the playlist's title and the
// time the command started.
std::vector<std::string> HtmlPageLines(const std::vector<PlaylistRow>& rows, std::string_view title,
                                       const LocalDateTime& now, std::string_view homePage = DefaultHomePage);
