// Where start-up's time goes: with TUNARIA_STARTUP_MARKS naming a file (or a FIFO), each mark appends
// "<name> <monotonic nanoseconds>" to it; bench_startup reads them. Unset, a mark costs one test.
#pragma once

class QWidget;

void MarkStartup(const char* name);
// Marks `name` once, when `window` first paints: the moment it is on screen.
void MarkFirstPaint(QWidget& window, const char* name);
