#include "app/ErrorBox.h"

#include "app/UserDialogs.h"

#include <exception>

void RunGuarded(const std::function<void()>& body) {
    try {
        body();
    } catch (const std::exception& error) {
        ShowErrorBox(QString::fromLocal8Bit(error.what()));
    }
}
