/*
 * Builds a playlist's web page in memory, as a list of lines that the caller joins and stores.
 * HtmlPageLines lays down the fixed head, the heading, the creation time, the table and the footer
 * in that order. Cell wraps one table text and Slice cuts the number off a caption. Text from the
 * rows, the title and the link goes through EscapeHtml just before it joins the markup, so callers
 * pass it unescaped. No function here keeps state.
 */
#include "playlist/HtmlExport.h"

#include <array>
#include <cstdio>

namespace {

// Sunday is index 0, so LocalDateTime's DayOfWeek has to count from 0 for Sunday.
constexpr std::array<const char*, 7> DayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                              "Thursday", "Friday", "Saturday"};
// January is index 0 while Month counts from 1, so the caller subtracts one.
constexpr std::array<const char*, 12> MonthNames{"January",   "February", "March",    "April",
                                                 "May",       "June",     "July",     "August",
                                                 "September", "October",  "November", "December"};

// An index outside the table gives an empty text, so the "%s" it feeds still gets a valid string:
// Month 0 becomes index -1 and leaves the name blank.
const char* NameOf(const auto& names, int index) {
    return index >= 0 && size_t(index) < names.size() ? names[size_t(index)] : "";
}

// Escapes the text itself; one escaped beforehand would show its references, as "&" would end up
// as "&amp;amp;".
std::string Cell(std::string_view text) {
    return "<TD><FONT FACE=\"Arial\" SIZE=1>&nbsp<B> " + EscapeHtml(text) + "</B></FONT></TD>";
}

// substr throws when the start lies beyond the end; the check turns that into an empty view for
// texts that are too short.
std::string_view Slice(std::string_view text, size_t from, size_t count = std::string_view::npos) {
    return from >= text.size() ? std::string_view() : text.substr(from, count);
}

} // namespace

std::string FormatTimeOfDay(int hour, int minute, int second) {
    // Hours 0 and 12 both leave no remainder and are shown as 12; 15 leaves 3.
    const int twelve = hour % 12 == 0 ? 12 : hour % 12;
    char text[64];
    std::snprintf(text, sizeof text, "%d:%02d:%02d %s", twelve, minute, second, hour < 12 ? "AM" : "PM");
    return text;
}

std::string EscapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // One pass over the input, so the "&" of a reference just added is not escaped again: "<&"
    // gives "&lt;&amp;". Bytes from 0x80 up are copied as they are, which keeps UTF-8 whole.
    for (char c : text) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::vector<std::string> HtmlPageLines(const std::vector<PlaylistRow>& rows, std::string_view title,
                                       const LocalDateTime& now, std::string_view homePage) {
    std::vector<std::string> lines{
        "<HTML>",
        "<HEAD>",
        // Every text of the page is UTF-8, whatever the tags' own bytes were.
        "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=utf-8\">",
        "<TITLE>MP3 Playlist - Created with Tunaria</TITLE>",
        "</HEAD>",
        "<BODY BGCOLOR=#FFFFFF TEXT=#000000>",
        "<CENTER>",
    };
    // Any other title is taken to begin with PlaylistTitlePrefix: that many characters are cut off
    // without comparing them.
    if (title == UntitledPlaylistTitle)
        lines.emplace_back("<FONT FACE=\"Arial\" SIZE=5><B><U>MP3 Playlist</U> </B></FONT><BR>");
    else
        lines.push_back("<FONT FACE=\"Arial\" SIZE=5><B><U>MP3 Playlist:</U> " +
                        EscapeHtml(Slice(title, PlaylistTitlePrefix.size())) + " </B></FONT><BR>");

    char date[160];
    std::snprintf(date, sizeof date, "Created on %s, %s %d, %d at ", NameOf(DayNames, now.DayOfWeek),
                  NameOf(MonthNames, now.Month - 1), now.Day, now.Year);
    lines.push_back("<FONT FACE=\"Arial\" SIZE=1><I><B>" + std::string(date) +
                    FormatTimeOfDay(now.Hour, now.Minute, now.Second) + "</B></I></FONT><BR><BR>");

    lines.insert(lines.end(),
                 {
                     "<TABLE WIDTH=700 BORDER=1 CELLPADDING=0 CELLSPACING=0>",
                     "<TR>",
                     "<TD WIDTH=20>&nbsp &nbsp #</TD>",
                     "<TD WIDTH=150><FONT FACE=\"Arial\" SIZE=1>&nbsp<B> Song Name:</B></FONT></TD>",
                     "<TD WIDTH=150><FONT FACE=\"Arial\" SIZE=1>&nbsp<B> Artist:</B></FONT></TD>",
                     "<TD WIDTH=150><FONT FACE=\"Arial\" SIZE=1>&nbsp<B> Album:</B></FONT></TD>",
                     "<TD WIDTH=60><FONT FACE=\"Arial\" SIZE=1>&nbsp<B> Bitrate:</B></FONT></TD>",
                     "<TD WIDTH=80><FONT FACE=\"Arial\" SIZE=1>&nbsp<B> Genre: </B></FONT></TD>",
                     "<TD WIDTH=125><FONT FACE=\"Arial\" SIZE=1>&nbsp<B> Comments:</B></FONT></TD>",
                     "<TD WIDTH=50><FONT FACE=\"Arial\" SIZE=1>&nbsp<B> Year:</B></FONT></TD>",
                     "<TD WIDTH=50><FONT FACE=\"Arial\" SIZE=1>&nbsp<B> Time:</B></FONT></TD>",
                     "</TR>",
                 });

    // Eleven lines a row are the nine cells under the headings plus the two TR tags; the six are
    // the closing lines below.
    lines.reserve(lines.size() + rows.size() * 11 + 6);
    for (const PlaylistRow& row : rows) {
        const std::string_view caption = row.Caption();
        lines.emplace_back("<TR>");
        // The caption is split by position: its first three bytes fill the number cell and the
        // rest the song name, which stays empty for a caption of three bytes or fewer.
        lines.push_back("<TD ALIGN=CENTER><FONT FACE=\"Arial\" SIZE=1>&nbsp<B> " +
                        EscapeHtml(Slice(caption, 0, 3)) + "</B></FONT></TD>");
        lines.push_back(Cell(Slice(caption, 3)));
        for (int column = 1; column < PlaylistColumnCount - 1; ++column) // the size column is not exported
            lines.push_back(Cell(row.Column(column)));
        lines.emplace_back("</TR>");
    }

    lines.insert(lines.end(), {"</TABLE>", "<BR>", "</CENTER>"});
    lines.push_back("<FONT FACE=\"Arial\" SIZE=1>Created with <A HREF=\"" + EscapeHtml(homePage) +
                    "\">Tunaria</A>.");
    lines.insert(lines.end(), {"</BODY>", "</HTML>"});
    return lines;
}
