// Every setting in one table: its stored name, its type, its range and the default an absent value
// reads as; and the store they live in, as the session sees it (the user's registry file in the
// program, a map in tests). The values live under Software\Tunaria; stored files keep these names,
// so never rename one.
#pragma once

#include "alarms/WakeSleepSettings.h"
#include "playlist/HtmlExport.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Keys.
inline constexpr const char* SoftwareKey = "Software";
inline constexpr const char* TunariaKey = "Tunaria";
inline constexpr const char* AlarmsKey = "Alarms"; // below Software\Tunaria

// The settings store: one key current at a time; value operations work on it. A failed operation
// throws (a TSettingsError in the program) with the text the user is shown.
class SettingsStorePort {
public:
    virtual ~SettingsStorePort() = default;
    // Makes the key current (relative to the current key, or the root after a leading backslash);
    // false, and nothing changed, when it cannot be opened.
    virtual bool OpenPath(const std::string& path, bool create) = 0;
    virtual void ClosePath() = 0;
    virtual bool HasKey(const std::string& path) = 0;
    virtual bool HasValue(const std::string& name) = 0;
    virtual std::string ReadText(const std::string& name) = 0;
    virtual int32_t ReadInt(const std::string& name) = 0;
    virtual bool ReadFlag(const std::string& name) = 0;
    virtual void WriteText(const std::string& name, const std::string& text) = 0;
    virtual void WriteInt(const std::string& name, int32_t value) = 0;
    virtual void WriteFlag(const std::string& name, bool value) = 0;
    virtual int CountValues() = 0;
    virtual bool RemoveValue(const std::string& name) = 0;
};

struct FlagSetting {
    const char* Name;
    bool Default;
};

struct TextSetting {
    const char* Name;
    const char* Default;
};

// ---- Options (the Preferences dialog) ----
inline constexpr TextSetting WinPlay3Setting{"WinPlay3", ""}; // the player's location; empty: beside us
inline constexpr FlagSetting RememberPlaylistSetting{"RememberPlaylist", true};
inline constexpr FlagSetting ShowConsoleSetting{"ShowConsole", true};
inline constexpr FlagSetting CloseWinplaySetting{"CloseWinplay", true};
inline constexpr FlagSetting EnableAlarmsSetting{"EnableAlarms", true};
inline constexpr FlagSetting ConfirmDeleteSetting{"ConfirmDelete", true};
inline constexpr FlagSetting DoubleClickSetting{"DoubleClick", false}; // a file box double click plays
inline constexpr FlagSetting ListDoubleClickSetting{"ListDoubleClick",
                                                    false}; // a list double click plays all
// Save and Save As write entries relative to the playlist's folder.
inline constexpr FlagSetting RelativePathsSetting{"RelativePaths", false};
// How the tag editor writes: new ID3v2 tags as 2.3 instead of 2.4, an ID3v1 tag also where there is none.
inline constexpr FlagSetting NewTagsAsId3v23Setting{"NewTagsAsId3v23", false};
inline constexpr FlagSetting AlsoWriteId3v1Setting{"AlsoWriteId3v1", false};
// A desktop notification when a track starts.
inline constexpr FlagSetting TrackNoticesSetting{"TrackNotices", false};
// The codepage of tag text that is not UTF-8, by its stored name (mp3info/TextEncoding.h).
inline constexpr TextSetting TagCodepageSetting{"TagCodepage", "WINDOWS-1252"};
// The windows' language: a shipped language's code ("de", ...), "en", or empty for the desktop's
// (app/Language.h). It applies at the next start.
inline constexpr TextSetting LanguageSetting{"Language", ""};
// The alarms' fade in and the sleep timer's last choice are numbers whose ranges are rules of the
// alarms: AlarmFadeSecondsSetting, SleepMinutesSetting, SleepFadeSecondsSetting
// (alarms/WakeSleepSettings.h).

// What a first run stores of the options: their defaults, as the options dialog shows them.
inline constexpr std::array<FlagSetting, 8> OptionFlags{
    RememberPlaylistSetting, ShowConsoleSetting, CloseWinplaySetting,    EnableAlarmsSetting,
    ConfirmDeleteSetting,    DoubleClickSetting, ListDoubleClickSetting, RelativePathsSetting};

// ---- The music library ----
// Its folders, one a line; absent, the user's music folder (none when the desktop names none). Kept here, not
// only in the library's database, so a database made anew is filled from them again.
inline constexpr TextSetting LibraryFoldersSetting{"LibraryFolders", ""};
// Files copied into them or deleted while the program runs are added or removed at once.
inline constexpr FlagSetting WatchLibrarySetting{"WatchLibrary", true};
// The folders as stored (the music folder when none were ever stored); a folder whose name holds a
// line end cannot be kept and is refused by WriteLibraryFolders (false).
std::vector<std::string> ReadLibraryFolders(SettingsStorePort& store);
bool WriteLibraryFolders(SettingsStorePort& store, const std::vector<std::string>& folders);

// ---- What a run leaves for the next ----
inline constexpr NumberSetting LeftSetting{"Left", INT32_MIN, INT32_MAX, 13};
inline constexpr NumberSetting TopSetting{"Top", INT32_MIN, INT32_MAX, 55};
inline constexpr NumberSetting ConsoleXSetting{"ConsoleX", INT32_MIN, INT32_MAX, 0};
inline constexpr NumberSetting ConsoleYSetting{"ConsoleY", INT32_MIN, INT32_MAX, 0};
inline constexpr NumberSetting ConsoleWSetting{"ConsoleW", 0, INT32_MAX, 0}; // 0: the console's own
inline constexpr FlagSetting RepeatSetting{"Repeat", false};
inline constexpr TextSetting LastDirectorySetting{"Last Directory", ""};
inline constexpr TextSetting LastPlaylistSetting{"Last Playlist", ""};
// The playlist's column widths, "ListCol1" to "ListCol<n>", in pixels.
std::string ListColumnSettingName(int column);

// ---- Addresses the about box and the HTML export show; absent or empty, the built-in ones ----
inline constexpr TextSetting HomePageSetting{"HomePage", DefaultHomePage};
inline constexpr TextSetting ContactMailSetting{"ContactMail", "tunaria@example.org"};

// A setting as stored; its default when none is stored (a number brought into its range). A value of
// the wrong type is an error of the store.
bool Read(SettingsStorePort& store, const FlagSetting& setting);
int Read(SettingsStorePort& store, const NumberSetting& setting);
std::string Read(SettingsStorePort& store, const TextSetting& setting);
void Write(SettingsStorePort& store, const FlagSetting& setting, bool value);
void Write(SettingsStorePort& store, const NumberSetting& setting, int value);
void Write(SettingsStorePort& store, const TextSetting& setting, const std::string& value);
// A text whose empty value means the built-in one, with or without a store.
std::string ReadTextOrDefault(SettingsStorePort* store, const TextSetting& setting);

// Puts the store on Software\Tunaria (closing whatever key is current).
void PositionOnSettingsKey(SettingsStorePort& store, bool create);
// The options of a first run whose dialog was cancelled: each at its default.
void WriteOptionDefaults(SettingsStorePort& store);
