// Finding the player's window and hooking its thread.
#pragma once

#include "platform/Messages.h"

#include <array>
#include <string>

class TMainForm;

// Looks for the player's window (by class, and by title too when withTitle) and its five controls,
// at once and then every 100 ms, for at most timeoutMs. Fills window and items (all null unless all
// six were found) and returns whether the player is ready.
bool WaitForPlayer(bool withTitle, int timeoutMs, HWND& window, std::array<HWND, 5>& items);

// The executable to start as the player: the configured path, or the winplay3 beside this program
// when none is configured.
std::string PlayerExecutable(const std::string& configured);
