// One place where an error that abandons a handler is caught and shown once; the program goes on.
#pragma once

#include <functional>

// Runs body; a std::exception escaping it (a settings error, a failed allocation) is shown by the
// central error box with its message.
void RunGuarded(const std::function<void()>& body);

// How every user command runs: guarded, and with `busy` under the wait cursor (it may start a player,
// read or write files).
void RunCommand(bool busy, const std::function<void()>& body);

// A slot for a widget's signal: runs `handler` of `owner` through RunGuarded.
template <typename Owner> auto Guarded(Owner* owner, void (Owner::*handler)()) {
    return [owner, handler] { RunGuarded([owner, handler] { (owner->*handler)(); }); };
}
