// The start-up sequence, run once from the splash's timer.
#pragma once

class TMainForm;
class TConsole;
class TSettingsStore;

void RunStartup(TMainForm& form, TConsole& console);
// Puts the store on Software\Tunaria (closing whatever key is current).
void PositionOnSettingsKey(TSettingsStore& settings, bool create);
