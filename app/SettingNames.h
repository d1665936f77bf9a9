// The settings' names, each spelled once: the values under Software\Tunaria in the user's registry
// file, and the keys that lead there. Stored files keep these names; never rename one.
#pragma once

#include <string>

// Keys.
inline constexpr const char* SoftwareKey = "Software";
inline constexpr const char* TunariaKey = "Tunaria";
inline constexpr const char* AlarmsKey = "Alarms"; // below Software\Tunaria

// Options (the Preferences dialog).
inline constexpr const char* SettingWinPlay3 =
    "WinPlay3"; // the player's location, empty for the one beside us
inline constexpr const char* SettingRememberPlaylist = "RememberPlaylist";
inline constexpr const char* SettingShowConsole = "ShowConsole";
inline constexpr const char* SettingCloseWinplay = "CloseWinplay";
inline constexpr const char* SettingEnableAlarms = "EnableAlarms";
inline constexpr const char* SettingConfirmDelete = "ConfirmDelete";
inline constexpr const char* SettingDoubleClick = "DoubleClick"; // a file box double click plays
inline constexpr const char* SettingListDoubleClick =
    "ListDoubleClick"; // a playlist double click plays it all
// Save and Save As write entries relative to the playlist's folder.
inline constexpr const char* SettingRelativePaths = "RelativePaths";
// The codepage of tag text that is not UTF-8, by its stored name (mp3info/TextEncoding.h).
inline constexpr const char* SettingTagCodepage = "TagCodepage";
// How the tag editor writes: new ID3v2 tags as 2.3 instead of 2.4, an ID3v1 tag also where there is none.
inline constexpr const char* SettingNewTagsId3v23 = "NewTagsAsId3v23";
inline constexpr const char* SettingAlsoId3v1 = "AlsoWriteId3v1";
// The alarms' fade in ("AlarmFadeSeconds") and the sleep timer's last choice ("SleepMinutes",
// "SleepFadeSeconds") are numbers with ranges: their names are spelled with those, in
// alarms/WakeSleepSettings.h.

// What a run leaves for the next.
inline constexpr const char* SettingLeft = "Left";
inline constexpr const char* SettingTop = "Top";
inline constexpr const char* SettingConsoleX = "ConsoleX";
inline constexpr const char* SettingConsoleY = "ConsoleY";
inline constexpr const char* SettingConsoleW = "ConsoleW";
inline constexpr const char* SettingRepeat = "Repeat";
inline constexpr const char* SettingLastDirectory = "Last Directory";
inline constexpr const char* SettingLastPlaylist = "Last Playlist";

// Addresses the about box and the HTML export show; absent, the built-in ones stand.
inline constexpr const char* SettingHomePage = "HomePage";
inline constexpr const char* SettingContactMail = "ContactMail";

// The playlist's column widths, "ListCol1" to "ListCol<n>".
inline std::string SettingListColumn(int column) {
    return "ListCol" + std::to_string(column);
}
