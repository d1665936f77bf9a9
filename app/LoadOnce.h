// A dialog fills its fields once: on its first show, or earlier when its owner asks for what it read.
#pragma once

#include "app/ErrorBox.h"

#include <functional>
#include <utility>

class LoadOnce {
public:
    explicit LoadOnce(std::function<void()> load) : load_(std::move(load)) {}

    // Loads the first time it is called; an error reaches the caller.
    void Now() {
        if (done_)
            return;
        done_ = true;
        load_();
    }
    // From a showEvent: an error is shown once and the dialog stays open.
    void OnShow() {
        RunGuarded([this] { Now(); });
    }
    bool Done() const { return done_; }

private:
    std::function<void()> load_;
    bool done_ = false;
};
