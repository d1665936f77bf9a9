// A hook library for the tests: reports every message it sees to the window of class "HookWitness".
#include "platform/Hooks.h"
#include "platform/Messages.h"
#include "tests/support/PeerProtocol.h"

extern "C" LRESULT CALLBACK WitnessHook(int code, WPARAM wParam, LPARAM lParam) {
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    if (code >= 0 && msg != nullptr) {
        PostMessageA(FindWindowA("HookWitness", nullptr), PEER_WITNESS, msg->message, code);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
