// One place where an error that abandons a handler is caught and shown once; the program goes on.
#pragma once

#include <functional>

// Runs body; a std::exception escaping it (a settings error, a failed allocation) is shown by the
// central error box with its message.
void RunGuarded(const std::function<void()>& body);
