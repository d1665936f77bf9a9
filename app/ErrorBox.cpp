/*
 * Keeps a std::exception thrown by a handler from going further by showing its message.
 */
#include "app/ErrorBox.h"

#include "app/SettingsStore.h"
#include "app/UserDialogs.h"
#include "app/WaitCursor.h"

#include <exception>
#include <optional>

void RunGuarded(const std::function<void()>& body) {
    try {
        body();
    } catch (const std::exception& error) {
        ShowErrorBox(QString::fromStdString(ShownMessage(error)));
    }
}

void RunCommand(bool busy, const std::function<void()>& body) {
    RunGuarded([busy, &body] {
        // Lives inside the guarded body, so it is destroyed before the error box opens.
        std::optional<TWaitCursor> wait;
        if (busy)
            wait.emplace();
        body();
    });
}
