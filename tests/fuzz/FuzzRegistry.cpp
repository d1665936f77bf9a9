// The registry file parser on arbitrary bytes: it must never crash, and whatever it accepts must be written
// back to a text that parses to the same tree (and so is written again unchanged).
#include "platform/RegistryFile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    TRegKey root;
    TRegParseResult result = ParseRegistryText(text, root);
    if (!result.Ok) {
        if (result.Line < 1 || result.Reason.empty())
            __builtin_trap();
        return 0;
    }
    // The tree read back equals the first in every name, value and order, so its text is the same too
    // (the writer is a function of the tree): the equality is the whole check.
    std::string written = FormatRegistryText(root);
    TRegKey again;
    if (!ParseRegistryText(written, again).Ok || !(again == root))
        __builtin_trap();
    return 0;
}
