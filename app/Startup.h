// The start-up sequence, run once from the splash's timer.
#pragma once

class TMainForm;
class TConsole;

// How long the start-up waits for the player's window before it goes on without it.
inline int PlayerStartTimeoutMs = 10000; // tests shorten it

void RunStartup(TMainForm& form, TConsole& console);
