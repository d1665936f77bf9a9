/*
 * Looks up shown texts through an installed catalogue function, falling back to the English
 * source. The catalogue pointer is atomic, while the digit separator beside it is a plain string
 * that must not change once threads read it.
 */
#include "base/Localized.h"

#include <atomic>

namespace {
std::atomic<TextCatalogue> installed{nullptr};
// Set with the catalogue, before threads read it.
std::string& GroupSeparator() {
    static std::string separator = ",";
    return separator;
}
} // namespace

void SetDigitGroupSeparator(const std::string& separator) {
    // The limit is in bytes, enough for any single UTF-8 character; longer values become a comma.
    GroupSeparator() = separator.size() <= 4 ? separator : std::string(",");
}

std::string DigitGroupSeparator() {
    return GroupSeparator();
}

void SetTextCatalogue(TextCatalogue catalogue) {
    installed.store(catalogue, std::memory_order_release);
}

std::string Localized(const char* context, const char* source) {
    const TextCatalogue catalogue = installed.load(std::memory_order_acquire);
    return catalogue != nullptr ? catalogue(context, source, -1) : std::string(source);
}

std::string LocalizedCount(const char* context, const char* source, const char* /*comment*/, int count) {
    const TextCatalogue catalogue = installed.load(std::memory_order_acquire);
    if (catalogue != nullptr)
        return catalogue(context, source, count);
    std::string text(source);
    // Without a catalogue each %n becomes the plain number, with no choice of plural form.
    for (size_t at = text.find("%n"); at != std::string::npos; at = text.find("%n", at)) {
        const std::string number = std::to_string(count);
        text.replace(at, 2, number);
        at += number.size();
    }
    return text;
}

std::string Substitute(std::string_view pattern, std::initializer_list<std::string_view> values) {
    std::string out;
    out.reserve(pattern.size() + 32);
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            // A number without a value stays as text: with two values, %3 is copied unchanged. One
            // digit is read, so %12 is %1 followed by "2".
            const size_t n = size_t(pattern[i + 1] - '1');
            if (n < values.size()) {
                out += values.begin()[n];
                ++i;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}
