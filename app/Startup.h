// The start-up sequence, run once from the splash's timer, and the remembered playlist, opened once
// the main window shows.
#pragma once

#include <optional>
#include <string>

class TMainForm;
class TConsole;
class TSettingsStore;

void RunStartup(TMainForm& form, TConsole& console);
// The player's location as RunStartup will read it, for starting the player ahead of it; nothing on a
// first run (the options dialog asks for it) or when the settings cannot be read (RunStartup says so).
std::optional<std::string> StoredPlayerLocation();
// Opens the playlist of the last run, when one is remembered; after RunStartup.
void RestorePlaylist(TMainForm& form);
// Puts the store on Software\Tunaria (closing whatever key is current).
void PositionOnSettingsKey(TSettingsStore& settings, bool create);
