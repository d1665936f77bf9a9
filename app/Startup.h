// The start-up sequence, run once from the splash's timer, and the remembered playlist, opened once
// the main window shows.
#pragma once

#include "mp3info/TextEncoding.h"
#include "playlist/EarlyLoad.h"

#include <memory>
#include <optional>
#include <string>

class TMainForm;
class TConsole;

void RunStartup(TMainForm& form, TConsole& console);
// What start-up will find in the settings of a later run, read before Qt so that the slow parts begin
// at once: the player's location, the playlist RestorePlaylist will reopen (empty for none) and the
// tags' codepage it will be read in.
struct StoredStart {
    std::string PlayerLocation;
    std::string Playlist;
    TagCodepage Codepage = TagCodepage::Western;
};
// Nothing on a first run (the options dialog asks) or when the settings cannot be read (RunStartup
// says so).
std::optional<StoredStart> ReadStoredStart();
// The remembered playlist's load begun ahead, on the loader the main window will use.
struct EarlyPlaylist {
    std::unique_ptr<TrackInfoLoader> Loader;
    std::unique_ptr<EarlyLoad> Load;
};
EarlyPlaylist BeginEarlyPlaylist(const StoredStart& stored);
// Opens the playlist of the last run, when one is remembered; after RunStartup.
void RestorePlaylist(TMainForm& form);
