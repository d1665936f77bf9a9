// What the playlist tests share besides scratch folders and MP3 files (tests/support): the captions of a
// model's rows and a listener that writes down every notification.
#pragma once

#include "playlist/PlaylistModel.h"
#include "tests/support/Mp3Fixture.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The captions of every row, for comparing whole lists at once.
inline std::vector<std::string> Captions(const PlaylistModel& model) {
    std::vector<std::string> captions;
    for (int row = 0; row < model.RowCount(); ++row)
        captions.emplace_back(model.CellText(row, 0));
    return captions;
}

// Writes down every notification as text: "insert 0-2", "remove 1-1", "change 1-3", "reset".
class RecordingListener : public PlaylistListener {
public:
    explicit RecordingListener(const PlaylistModel& model) : model_(model) {}
    std::vector<std::string> Events;
    // Row counts seen by the "about to" calls and the calls after them.
    std::vector<int> CountsBefore, CountsAfter;

    void RowsAboutToBeInserted(int, int) override { CountsBefore.push_back(model_.RowCount()); }
    void RowsInserted(int first, int last) override { Record("insert", first, last); }
    void RowsAboutToBeRemoved(int, int) override { CountsBefore.push_back(model_.RowCount()); }
    void RowsRemoved(int first, int last) override { Record("remove", first, last); }
    void RowsChanged(int first, int last) override { Events.push_back(Range("change", first, last)); }
    void ModelAboutToBeReset() override { CountsBefore.push_back(model_.RowCount()); }
    void ModelReset() override {
        Events.push_back("reset");
        CountsAfter.push_back(model_.RowCount());
    }

private:
    static std::string Range(const char* what, int first, int last) {
        return std::string(what) + " " + std::to_string(first) + "-" + std::to_string(last);
    }
    void Record(const char* what, int first, int last) {
        Events.push_back(Range(what, first, last));
        CountsAfter.push_back(model_.RowCount());
    }
    const PlaylistModel& model_;
};
