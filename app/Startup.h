// The start-up sequence, run once from the splash's timer, and the remembered playlist, opened once
// the main window shows.
#pragma once

class TMainForm;
class TConsole;
class TSettingsStore;

// Before the windows are built: starts the configured player when none runs, so that it comes up
// while they are; RunStartup then waits for that one. Nothing on a first run or unreadable settings.
void LaunchPlayerEarly();
void RunStartup(TMainForm& form, TConsole& console);
// Opens the playlist of the last run, when one is remembered; after RunStartup.
void RestorePlaylist(TMainForm& form);
// Puts the store on Software\Tunaria (closing whatever key is current).
void PositionOnSettingsKey(TSettingsStore& settings, bool create);
