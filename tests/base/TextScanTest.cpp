// The byte helpers the text readers share: hex digits and blank trimming.
#include "base/TextScan.h"

#include <gtest/gtest.h>

namespace {

TEST(TextScan, HexDigitsOfEitherCaseAndNothingElse) {
    // The rejected bytes include the neighbours of each accepted range: '/' and ':' around 0-9,
    // '@' and 'G' around A-F, '`' and 'g' around a-f.
    const struct {
        char Byte;
        int Value;
    } cases[] = {
        {'0', 0},  {'9', 9},  {'a', 10}, {'f', 15}, {'A', 10}, {'F', 15},  {'g', -1}, {'G', -1},
        {'/', -1}, {':', -1}, {'@', -1}, {'`', -1}, {' ', -1}, {'\0', -1}, {'x', -1}, {'\xff', -1},
    };
    // The cast keeps '\xff' from showing as -1 where char is signed: a failure names byte 255.
    for (const auto& c : cases)
        EXPECT_EQ(HexDigit(c.Byte), c.Value) << "byte " << int(static_cast<unsigned char>(c.Byte));
}

TEST(TextScan, TrimBlanksTakesSpacesAndTabsAtBothEndsOnly) {
    const struct {
        std::string_view Text;
        std::string_view Trimmed;
    } cases[] = {
        {"", ""},
        {" \t ", ""},
        {"a", "a"},
        {" \tkey = value\t ", "key = value"},
        {"in  side", "in  side"},
        {"line\r", "line\r"}, // a carriage return is no blank
        {"\n x \n", "\n x \n"},
    };
    // The quotes make blanks at either end visible when a case fails.
    for (const auto& c : cases)
        EXPECT_EQ(TrimBlanks(c.Text), c.Trimmed) << '"' << c.Text << '"';
}

} // namespace
