// The start-up sequence, run once from the splash's timer.
#pragma once

class TMainForm;
class TConsole;

void RunStartup(TMainForm& form, TConsole& console);
