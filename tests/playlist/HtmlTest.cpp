// The HTML page: time of day, escaping, heading, date line and row cells.
#include "PlaylistTestSupport.h"

#include "playlist/HtmlExport.h"

namespace {

// The fourth value is the day of the week counted from Sunday as 0, so 5 is Friday; hour 15,
// minute 4 and second 5 follow it. A date that is changed needs its weekday changed along with it.
const LocalDateTime Friday{1997, 6, 6, 5, 15, 4, 5};

TEST(HtmlPage, TimeOfDayOnTheTwelveHourClock) {
    struct Case {
        int H, M, S;
        const char* Text;
    };
    // Hours 0 and 12 are both written as 12 and differ only in AM or PM, and from 13 on 12 is
    // taken off. Minutes and seconds are padded to two digits but the hour is not: 9, 5, 7 gives
    // "9:05:07 AM".
    const Case cases[] = {
        {15, 4, 5, "3:04:05 PM"},    {0, 0, 0, "12:00:00 AM"},   {12, 0, 0, "12:00:00 PM"},
        {23, 59, 59, "11:59:59 PM"}, {9, 5, 7, "9:05:07 AM"},    {11, 59, 59, "11:59:59 AM"},
        {13, 0, 0, "1:00:00 PM"},    {10, 30, 0, "10:30:00 AM"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatTimeOfDay(c.H, c.M, c.S), c.Text) << c.H << ":" << c.M << ":" << c.S;
}

TEST(HtmlPage, EscapesMarkupCharacters) {
    // An ampersand is escaped even where it already begins an entity, so "&amp;" grows to
    // "&amp;amp;", while one that the escaping itself has just written is left alone, or "<B>"
    // would come out as "&amp;lt;B&amp;gt;". The apostrophe passes through unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"<B>", "&lt;B&gt;"},   {"Rock & Roll", "Rock &amp; Roll"}, {"\"quoted\"", "&quot;quoted&quot;"},
        {"&amp;", "&amp;amp;"}, {"it's plain", "it's plain"},       {"", ""},
    };
    for (const auto& [text, escaped] : cases)
        EXPECT_EQ(EscapeHtml(text), escaped) << text;
}

TEST(HtmlPage, HeadingAndDateLine) {
    struct Case {
        const char* Title;
        LocalDateTime Now;
        const char* Heading;
        const char* Date;
    };
    // The heading is derived from the window title: "Current Playlist - " is cut off and the rest
    // is escaped and put after a colon. "Untitled" counts as no name, so both the colon and the
    // name are left out.
    const Case cases[] = {
        {"Current Playlist - Untitled", Friday,
         "<FONT FACE=\"Arial\" SIZE=5><B><U>MP3 Playlist</U> </B></FONT><BR>",
         "<FONT FACE=\"Arial\" SIZE=1><I><B>Created on Friday, June 6, 1997 at 3:04:05 "
         "PM</B></I></FONT><BR><BR>"},
        {"Current Playlist - party.m3u", LocalDateTime{2023, 12, 31, 0, 0, 0, 9},
         "<FONT FACE=\"Arial\" SIZE=5><B><U>MP3 Playlist:</U> party.m3u </B></FONT><BR>",
         "<FONT FACE=\"Arial\" SIZE=1><I><B>Created on Sunday, December 31, 2023 at 12:00:09 "
         "AM</B></I></FONT><BR><BR>"},
        {"Current Playlist - <i>&\".pls", LocalDateTime{2024, 2, 29, 4, 9, 8, 7},
         "<FONT FACE=\"Arial\" SIZE=5><B><U>MP3 Playlist:</U> &lt;i&gt;&amp;&quot;.pls </B></FONT><BR>",
         "<FONT FACE=\"Arial\" SIZE=1><I><B>Created on Thursday, February 29, 2024 at 9:08:07 "
         "AM</B></I></FONT><BR><BR>"},
    };
    for (const Case& c : cases) {
        const auto lines = HtmlPageLines({}, c.Title, c.Now);
        ASSERT_GE(lines.size(), 8u);
        // Heading and date line are found by position, so a line added to or taken from the page
        // above them moves both indexes.
        EXPECT_EQ(lines[7], c.Heading);
        EXPECT_EQ(lines[8], c.Date);
    }
}

// The caption is split after its third character. "01 - <B>Song</B>" gives "01 " and "-
// <B>Song</B>", whereas "100 - Late" gives "100" and " - Late", which is why the second row has no
// space after its number and two before its dash. The last text of a row, the "3.81" here, gets no
// cell.
TEST(HtmlPage, RowCellsAreSlicedThenEscaped) {
    const std::vector<PlaylistRow> rows{
        PlaylistRow(1, "<B>Song</B>",
                    {"Band & Co", "\"Best\"", "128 kBit", "R&B", "c>d", "1997", "4:10", "3.81"}),
        PlaylistRow(100, "Late", {"", "", "0 kBit", "", "", "", "0:00", "0.00"}),
    };
    const auto lines = HtmlPageLines(rows, UntitledPlaylistTitle, Friday, "https://tunaria.example.org/");
    // The first 21 lines come before the first row; from there the comparison runs to the end of
    // the page, so the closing lines and the link are checked too.
    const std::vector<std::string> cells(lines.begin() + 21, lines.end());
    const std::vector<std::string> expected{
        "<TR>",
        "<TD ALIGN=CENTER><FONT FACE=\"Arial\" SIZE=1>&nbsp<B> 01 </B></FONT></TD>",
        "<TD><FONT FACE=\"Arial\" SIZE=1>&nbsp<B> - &lt;B&gt;Song&lt;/B&gt;</B></FONT></TD>",
        "<TD><FONT FACE=\"Arial\" SIZE=1>&nbsp<B> Band &amp; Co</B></FONT></TD>",
        "<TD><FONT FACE=\"Arial\" SIZE=1>&nbsp<B> &quot;Best&quot;</B></FONT></TD>",
        "<TD><FONT FACE=\"Arial\" SIZE=1>&nbsp<B> 128 kBit</B></FONT></TD>",
        "<TD><FONT FACE=\"Arial\" SIZE=1>&nbsp<B> R&amp;B</B></FONT></TD>",
        "<TD><FONT FACE=\"Arial\" SIZE=1>&nbsp<B> c&gt;d</B></FONT></TD>",
        "<TD><FONT FACE=\"Arial\" SIZE=1>&nbsp<B> 1997</B></FONT></TD>",
        "<TD><FONT FACE=\"Arial\" SIZE=1>&nbsp<B> 4:10</B></FONT></TD>",
        "</TR>",
        "<TR>",
        "<TD ALIGN=CENTER><FONT FACE=\"Arial\" SIZE=1>&nbsp<B> 100</B></FONT></TD>",
        "<TD><FONT FACE=\"Arial\" SIZE=1>&nbsp<B>  - Late</B></FONT></TD>",
        "<TD><FONT FACE=\"Arial\" SIZE=1>&nbsp<B> </B></FONT></TD>",
        "<TD><FONT FACE=\"Arial\" SIZE=1>&nbsp<B> </B></FONT></TD>",
        "<TD><FONT FACE=\"Arial\" SIZE=1>&nbsp<B> 0 kBit</B></FONT></TD>",
        "<TD><FONT FACE=\"Arial\" SIZE=1>&nbsp<B> </B></FONT></TD>",
        "<TD><FONT FACE=\"Arial\" SIZE=1>&nbsp<B> </B></FONT></TD>",
        "<TD><FONT FACE=\"Arial\" SIZE=1>&nbsp<B> </B></FONT></TD>",
        "<TD><FONT FACE=\"Arial\" SIZE=1>&nbsp<B> 0:00</B></FONT></TD>",
        "</TR>",
        "</TABLE>",
        "<BR>",
        "</CENTER>",
        "<FONT FACE=\"Arial\" SIZE=1>Created with <A HREF=\"https://tunaria.example.org/\">Tunaria</A>.",
        "</BODY>",
        "</HTML>",
    };
    EXPECT_EQ(cells, expected);
}

} // namespace
