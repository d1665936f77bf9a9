/*
 * Finds playlist rows by text, ignoring case and accents. Index folds the columns of all rows into
 * one long buffer and notes where each row starts; Matches folds the query the same way, searches
 * that buffer and turns the hits into row numbers. First, Next and Previous pick one of these rows
 * and wrap around at the ends. Index has to run before a search and again after the rows change,
 * as the matches are kept until it does or the folded query differs.
 */
#include "playlist/PlaylistFinder.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cstring>

namespace {

bool IsAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// The first buffer is a guess; when it is too small, ICU reports the length needed and the second
// call uses it. On any other failure the text comes back as it was.
std::u16string Normalized(const UNormalizer2* form, const std::u16string& text) {
    UErrorCode status = U_ZERO_ERROR;
    std::u16string out(text.size() * 2 + 8, u'\0');
    int32_t length =
        unorm2_normalize(form, text.data(), int32_t(text.size()), out.data(), int32_t(out.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        out.resize(size_t(length));
        status = U_ZERO_ERROR;
        length = unorm2_normalize(form, text.data(), int32_t(text.size()), out.data(), int32_t(out.size()),
                                  &status);
    }
    if (U_FAILURE(status))
        return text;
    out.resize(size_t(length));
    return out;
}

} // namespace

std::string FoldedText(std::string_view utf8) {
    std::string folded;
    if (IsAscii(utf8)) { // the common case; ASCII folds to its lower case
        folded.reserve(utf8.size());
        // Zero characters are dropped here and below, because the index uses them to separate
        // columns.
        for (char c : utf8)
            if (c != '\0')
                folded += c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
        return folded;
    }
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    // This call only measures. It reports an overflow by design, so the status is cleared before
    // the real conversion; a status still holding a failure would make ICU do nothing.
    u_strFromUTF8WithSub(nullptr, 0, &length, utf8.data(), int32_t(utf8.size()), 0xFFFD, nullptr, &status);
    std::u16string text(size_t(length), u'\0');
    status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(text.data(), length, nullptr, utf8.data(), int32_t(utf8.size()), 0xFFFD, nullptr,
                         &status);
    if (U_FAILURE(status))
        return std::string(utf8);
    const UNormalizer2* caseFolded = unorm2_getNFKCCasefoldInstance(&status);
    const UNormalizer2* decomposed = unorm2_getNFDInstance(&status);
    if (U_FAILURE(status))
        return std::string(utf8);
    // Case folding may compose characters, so the decomposition comes second: "É" becomes "é",
    // then "e" and a separate accent, which the loop below drops.
    const std::u16string split = Normalized(decomposed, Normalized(caseFolded, text));

    std::u16string kept;
    kept.reserve(split.size());
    for (int32_t i = 0; i < int32_t(split.size());) {
        const int32_t start = i;
        UChar32 c = 0;
        // Moves i past the whole character, so a surrogate pair is kept or dropped as one.
        U16_NEXT(split.data(), i, int32_t(split.size()), c);
        if (c != 0 && u_charType(c) != U_NON_SPACING_MARK)
            kept.append(split, size_t(start), size_t(i - start));
    }
    status = U_ZERO_ERROR;
    u_strToUTF8WithSub(nullptr, 0, &length, kept.data(), int32_t(kept.size()), 0xFFFD, nullptr, &status);
    folded.resize(size_t(length));
    status = U_ZERO_ERROR;
    u_strToUTF8WithSub(folded.data(), length, nullptr, kept.data(), int32_t(kept.size()), 0xFFFD, nullptr,
                       &status);
    return folded;
}

void PlaylistFinder::AppendFolded(std::string_view text,
                                  std::unordered_map<std::string, std::string>& folds) {
    size_t ascii = 0;
    while (ascii < text.size() && static_cast<unsigned char>(text[ascii]) < 0x80)
        ++ascii;
    // The letter before the first other character goes with it: accents that follow it fold with it.
    const size_t split = ascii == text.size() ? ascii : (ascii > 0 ? ascii - 1 : 0);
    // For "Cafe" with a combining accent at its end, "caf" is folded here and the "e" goes with
    // its accent to the full folding.
    for (size_t i = 0; i < split; ++i) {
        const char c = text[i];
        if (c != '\0')
            folded_ += c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }
    if (split == text.size())
        return;
    std::string rest(text.substr(split));
    auto at = folds.find(rest);
    if (at == folds.end()) {
        // Folds from the previous index are moved over instead of computed again. Those not asked
        // for are dropped when Index replaces folds_, so the store does not grow with each change.
        auto before = folds_.find(rest);
        std::string fold = before != folds_.end() ? std::move(before->second) : FoldedText(rest);
        at = folds.emplace(std::move(rest), std::move(fold)).first;
    }
    folded_ += at->second;
}

void PlaylistFinder::Index(const std::vector<PlaylistRow>& rows, uint64_t revision) {
    // The revision alone decides, so it must differ whenever the rows do; otherwise the old texts
    // stay in use.
    if (indexed_ && revision == revision_)
        return;
    folded_.clear();
    starts_.clear();
    starts_.reserve(rows.size() + 1);
    std::unordered_map<std::string, std::string> folds; // those of this state only
    folds.reserve(folds_.size());
    for (const PlaylistRow& row : rows) {
        starts_.push_back(folded_.size());
        for (int column = 0; column < PlaylistColumnCount; ++column) {
            AppendFolded(row.Column(column), folds);
            folded_ += '\0'; // no match runs from one column into the next
        }
    }
    // One start more than there are rows: the end of the text closes the last row, and Matches
    // relies on it to find a next start for every hit.
    starts_.push_back(folded_.size());
    folds_ = std::move(folds);
    revision_ = revision;
    indexed_ = true;
    // The former matches are row numbers of the old state, so even the same query must search
    // again.
    matched_ = false;
}

const std::vector<int>& PlaylistFinder::Matches(std::string_view query) {
    std::string folded = FoldedText(query);
    // Compared after folding, so "ABC" and "abc" share one search. The returned list is the member
    // itself and changes with the next search or index.
    if (matched_ && folded == query_)
        return matches_;
    query_ = std::move(folded);
    matched_ = true;
    matches_.clear();
    // An empty query, or one of accents alone, matches no row.
    if (query_.empty() || starts_.empty())
        return matches_;
    const char* text = folded_.data();
    size_t at = 0;
    while (at < folded_.size()) {
        const void* hit = memmem(text + at, folded_.size() - at, query_.data(), query_.size());
        if (hit == nullptr)
            break;
        const size_t offset = size_t(static_cast<const char*>(hit) - text);
        // The first start beyond the hit belongs to the next row. With starts 0, 12 and 30, a hit
        // at 15 finds 30 at index 2, so the row is 1 and the search goes on at 30. Each row is
        // thus listed once and in ascending order, as the binary searches below need.
        const auto next = std::upper_bound(starts_.begin(), starts_.end(), offset);
        matches_.push_back(int(next - starts_.begin()) - 1);
        at = *next; // the next row's texts
    }
    return matches_;
}

FindResult PlaylistFinder::At(size_t match) const {
    FindResult result;
    result.Count = int(matches_.size());
    // Match counts from 1 for display. Without matches only Count is set.
    if (match < matches_.size()) {
        result.Row = matches_[match];
        result.Match = int(match) + 1;
    }
    return result;
}

FindResult PlaylistFinder::First(std::string_view query, int from) {
    const std::vector<int>& matches = Matches(query);
    // The row `from` itself may match; past the last match the search wraps to the first.
    const auto at = std::lower_bound(matches.begin(), matches.end(), from);
    return At(at == matches.end() ? 0 : size_t(at - matches.begin()));
}

FindResult PlaylistFinder::Next(std::string_view query, int current) {
    return First(query, current + 1);
}

FindResult PlaylistFinder::Previous(std::string_view query, int current) {
    const std::vector<int>& matches = Matches(query);
    const auto at = std::lower_bound(matches.begin(), matches.end(), current);
    if (matches.empty())
        return At(0);
    // The match before the first one not less than `current`. With matches 2, 5 and 9, going back
    // from 5 gives 2, and from 2 it wraps to 9.
    return At(at == matches.begin() ? matches.size() - 1 : size_t(at - matches.begin()) - 1);
}
