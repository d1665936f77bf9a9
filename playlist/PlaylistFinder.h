// Finding rows by their texts: every column of every row, case and accents folded the Unicode way
// (ICU). The folded texts are made once for each state of the rows; a search is then a scan of them.
// A new state folds only the texts the last one did not hold: the rest are taken from before.
#pragma once

#include "playlist/PlaylistModel.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A text folded for matching: compatibility forms and case folded (NFKC_Casefold), then the
// non-spacing marks (accents, and the like) of its canonical decomposition left out.
std::string FoldedText(std::string_view utf8);

struct FindResult {
    int Row = -1;  // the row found, -1 for none
    int Match = 0; // its place among the matches, 1-based ("Match of Count")
    int Count = 0; // the rows that match
};

class PlaylistFinder {
public:
    // Folds the rows' texts, unless they were folded for this revision already.
    void Index(const std::vector<PlaylistRow>& rows, uint64_t revision);
    void Index(const PlaylistModel& model) { Index(model.Rows(), model.Revision()); }

    // The first row at or after `from` whose any column holds the query, wrapping to the top.
    FindResult First(std::string_view query, int from);
    // The match after (before) row `current`, wrapping at either end.
    FindResult Next(std::string_view query, int current);
    FindResult Previous(std::string_view query, int current);

    // Every row's folded columns, each followed by a NUL; Start(row) is where a row's begin.
    std::string_view Folded() const { return folded_; }
    size_t Start(int row) const { return starts_[size_t(row)]; }

private:
    const std::vector<int>& Matches(std::string_view query);
    FindResult At(size_t match) const;

    // Appends a column's folded text: its leading ASCII as it is, lower-cased, the rest folded by ICU
    // or taken from the texts folded before.
    void AppendFolded(std::string_view text, std::unordered_map<std::string, std::string>& folds);

    std::string folded_;
    // The folded form of each text past its leading ASCII, for the rows of the last index.
    std::unordered_map<std::string, std::string> folds_;
    std::vector<size_t> starts_; // one more than the rows: the end
    uint64_t revision_ = 0;
    bool indexed_ = false;
    std::string query_; // folded, of the matches held
    bool matched_ = false;
    std::vector<int> matches_;
};
