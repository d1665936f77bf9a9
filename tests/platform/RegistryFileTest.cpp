// The text form of the registry file: parsing, writing, escaping and the faults a parse reports.
#include "platform/RegistryFile.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds the four data bytes of a REG_DWORD, lowest byte first, whatever the byte order of the
// machine. Dword(13) gives 0d 00 00 00 and Dword(0xfffffff6) gives f6 ff ff ff.
std::string Dword(uint32_t value) {
    std::string data;
    for (int i = 0; i < 4; ++i)
        data.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    return data;
}

// A fault is recorded with its line, reason and text, but the caller carries on with whatever was
// parsed. ASSERT_TRUE is not possible here, because it returns without a value.
TRegKey MustParse(const std::string& text) {
    TRegKey root;
    TRegParseResult result = ParseRegistryText(text, root);
    EXPECT_TRUE(result.Ok) << "line " << result.Line << ": " << result.Reason << "\n" << text;
    return root;
}

// Walks down one name at a time and gives null at the first one missing. The root stands for
// HKEY_CURRENT_USER itself, so paths start below it. The result points into root and must not
// outlive it.
const TRegKey* Key(const TRegKey& root, std::initializer_list<const char*> path) {
    const TRegKey* key = &root;
    for (const char* name : path) {
        key = key->FindSubKey(name);
        if (key == nullptr)
            return nullptr;
    }
    return key;
}

} // namespace

TEST(RegistryFileTest, ReadsTheDocumentedForm) {
    TRegKey root = MustParse("REGEDIT4\n"
                             "\n"
                             "[HKEY_CURRENT_USER\\Software\\Tunaria]\n"
                             "\"WinPlay3\"=\"/usr/local/bin/winplay3\"\n"
                             "\"Left\"=dword:0000000d\n"
                             "\"Path\"=str(2):\"$HOME/music\"\n"
                             "\"Blob\"=hex:01,ff,80\n"
                             "\"Odd\"=hex(7):61,00,00\n"
                             "@=\"default\"\n"
                             "\n"
                             "[HKEY_CURRENT_USER\\Software\\Tunaria\\Alarms]\n"
                             "\"Alarm 1\"=\"07/30/0/-1/0/\\\\home\\\\ann\\\\wake up.mp3\"\n");
    const TRegKey* tunaria = Key(root, {"Software", "Tunaria"});
    ASSERT_NE(tunaria, nullptr);
    // The order matters, since the values are compared as a list in file order. Data holds the raw
    // bytes without an added terminator, and the strings with a length keep their embedded zeros,
    // which a plain literal would lose. Type 7 comes straight from hex(7).
    const std::vector<TRegValue> expected = {
        {"WinPlay3", REG_SZ, "/usr/local/bin/winplay3"},
        {"Left", REG_DWORD, Dword(13)},
        {"Path", REG_EXPAND_SZ, "$HOME/music"},
        {"Blob", REG_BINARY, std::string("\x01\xff\x80", 3)},
        {"Odd", 7, std::string("a\0\0", 3)},
        {"", REG_SZ, "default"},
    };
    EXPECT_EQ(tunaria->Values(), expected);
    const TRegKey* alarms = Key(root, {"Software", "Tunaria", "Alarms"});
    ASSERT_NE(alarms, nullptr);
    ASSERT_NE(alarms->FindValue("alarm 1"), nullptr);
    // Two levels of escaping are at work: four backslashes in the literal above are two in the
    // file and one in the parsed data. The lookup also uses another case than the file does.
    EXPECT_EQ(alarms->FindValue("alarm 1")->Data, "07/30/0/-1/0/\\home\\ann\\wake up.mp3");
    EXPECT_TRUE(root.Values().empty());
}

TEST(RegistryFileTest, WritesTheDocumentedForm) {
    TRegKey root;
    TRegKey& tunaria = root.AddSubKey("Software").AddSubKey("Tunaria");
    tunaria.SetValue("WinPlay3", REG_SZ, "/usr/local/bin/winplay3");
    tunaria.SetValue("Left", REG_DWORD, Dword(13));
    tunaria.SetValue("Top", REG_DWORD, Dword(0xfffffff6)); // -10
    tunaria.SetValue("Path", REG_EXPAND_SZ, "$HOME");
    tunaria.SetValue("Blob", REG_BINARY, std::string("\x00\xab", 2));
    // Two bytes are too few for the dword: form, so the writer has to fall back to hex(4):01,02,
    // which keeps both the type and the exact length.
    tunaria.SetValue("Short", REG_DWORD, "\x01\x02");
    tunaria.SetValue("", REG_SZ, "d");
    // Reaches the same keys in another case. If the lookup were case-sensitive, it would give null
    // here.
    root.FindSubKey("software")->FindSubKey("TUNARIA")->AddSubKey("Alarms");
    // Every key gets its own section, parent before child, even Software, which has no values.
    // Each section ends with a blank line, and values keep the order in which they were set.
    EXPECT_EQ(FormatRegistryText(root), "REGEDIT4\n"
                                        "\n"
                                        "[HKEY_CURRENT_USER\\Software]\n"
                                        "\n"
                                        "[HKEY_CURRENT_USER\\Software\\Tunaria]\n"
                                        "\"WinPlay3\"=\"/usr/local/bin/winplay3\"\n"
                                        "\"Left\"=dword:0000000d\n"
                                        "\"Top\"=dword:fffffff6\n"
                                        "\"Path\"=str(2):\"$HOME\"\n"
                                        "\"Blob\"=hex:00,ab\n"
                                        "\"Short\"=hex(4):01,02\n"
                                        "@=\"d\"\n"
                                        "\n"
                                        "[HKEY_CURRENT_USER\\Software\\Tunaria\\Alarms]\n"
                                        "\n");
    EXPECT_EQ(MustParse(FormatRegistryText(root)), root);
}

TEST(RegistryFileTest, EscapesRoundTrip) {
    TRegKey root;
    // Holds all 256 byte values, so the zero byte, quotes, backslashes, line ends and bytes that
    // are not valid UTF-8 all have to survive as string data.
    std::string every;
    for (int b = 0; b < 256; ++b)
        every.push_back(static_cast<char>(b));
    std::string name = "we\\ird \"name\"\n\r\t\x7f caf\xc3\xa9 \xff";
    TRegKey& key = root.AddSubKey("K\xc3\xa4se [1]");
    key.SetValue(name, REG_SZ, every);
    key.SetValue("expand", REG_EXPAND_SZ, every);
    key.SetValue("lines", REG_SZ, "C:\\dir\\\"quoted\"\nsecond line\\");
    std::string text = FormatRegistryText(root);
    // The line end is written as an escape, so a value stays on one line of the file. The last
    // backslash is doubled; otherwise it would escape the closing quote.
    EXPECT_NE(text.find("\"lines\"=\"C:\\\\dir\\\\\\\"quoted\\\"\\nsecond line\\\\\"\n"), std::string::npos)
        << text;
    // Key names are written without escapes, even with brackets in them. A parser therefore has to
    // take the last ] on the line as the end, not the first, or this key would come back as
    // "K\xc3\xa4se [1".
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\K\xc3\xa4se [1]]\n"), std::string::npos) << text;
    TRegKey back = MustParse(text);
    EXPECT_EQ(back, root);
    // Equal trees must also give equal text, so reading a file and writing it again does not
    // reshuffle it.
    EXPECT_EQ(FormatRegistryText(back), text);
}

TEST(RegistryFileTest, AcceptsWhatEditorsLeave) {
    struct Case {
        const char* what;
        std::string text;
    };
    // Each text must come out as the single value Left = 13 below Software\Tunaria. The first has
    // a byte order mark and a one-digit dword, the second replaces 1 by 0x0D, and the third lists
    // the bytes 0d,00,00,00, lowest first.
    const Case cases[] = {
        {"CRLF, comments, blanks and indents",
         "\xEF\xBB\xBFREGEDIT4\r\n; a comment\r\n\r\n  [HKEY_CURRENT_USER\\Software\\Tunaria]  \r\n"
         "\t\"Left\" = dword:d\r\n"},
        {"sections repeated with another case merge, later values win",
         "REGEDIT4\n[hkey_current_user\\SOFTWARE\\tunaria]\n\"LEFT\"=dword:00000001\n"
         "[HKEY_CURRENT_USER\\Software\\Tunaria]\n\"left\"=dword:0000000D\n"},
        {"a 4-byte hex(4) is a dword",
         "REGEDIT4\n[HKEY_CURRENT_USER\\SOFTWARE\\Tunaria]\n\"LEFT\"=hex(4):0d,00,00,00\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TRegKey root = MustParse(c.text);
        const TRegKey* key = Key(root, {"software", "tunaria"});
        ASSERT_NE(key, nullptr);
        ASSERT_EQ(key->Values().size(), 1u);
        EXPECT_EQ(key->Values()[0].Type, REG_DWORD);
        EXPECT_EQ(key->Values()[0].Data, Dword(13));
    }
    // The first spelling met is kept.
    TRegKey merged = MustParse(cases[1].text);
    // Uses the second case by its index, so keep its place in the table. The later section
    // replaced the data but neither the key's nor the value's spelling.
    EXPECT_EQ(merged.SubKeys()[0].Name, "SOFTWARE");
    EXPECT_EQ(merged.SubKeys()[0].SubKeys()[0].Values()[0].Name, "LEFT");

    // The header may be missing as long as nothing but blanks and comments is there. A bare
    // [HKEY_CURRENT_USER] names the root, so it adds no key.
    for (const char* empty : {"", "\n\n", "; nothing\n", "REGEDIT4", "REGEDIT4\n\n[HKEY_CURRENT_USER]\n"}) {
        TRegKey root = MustParse(empty);
        EXPECT_EQ(root, TRegKey{}) << empty;
    }
}

TEST(RegistryFileTest, ReportsTheLineOfAFault) {
    struct Case {
        std::string text;
        int line;
        const char* reason; // part of the reason
    };
    const std::string head = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software]\n";
    // An unterminated text is reported on the line where it opens, so a quoted text cannot run on
    // into the next line. The nine-digit dword is refused rather than cut to 32 bits.
    const Case cases[] = {
        {"HELLO\n", 1, "REGEDIT4"},
        {"\n\nREGEDIT5\n", 3, "REGEDIT4"},
        {"REGEDIT4\n\"a\"=\"b\"\n", 2, "before the first [key]"},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software]\n", 2, "HKEY_CURRENT_USER"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\Software\n", 2, "]"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\\\Software]\n", 2, "empty key name"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\" + std::string(256, 'k') + "]\n", 2, "too long"},
        {"REGEDIT4\n[-HKEY_CURRENT_USER\\Software]\n", 2, "HKEY_CURRENT_USER"},
        {head + "\"a\"=\"unterminated\n\"b\"=\"x\"\n", 4, "not closed"},
        {head + "\"a\"=\"bad \\q escape\"\n", 4, "unknown escape"},
        {head + "\"a\"=\"\\x4\"\n", 4, "two hex digits"},
        {head + "\"a\"=\"b\"c\n", 4, "after the closing quote"},
        {head + "\"a\" \"b\"\n", 4, "expected ="},
        {head + "a=\"b\"\n", 4, "quoted name"},
        {head + "\"\"=\"b\"\n", 4, "@"},
        {head + "\"a\"=dword:123456789\n", 4, "dword"},
        {head + "\"a\"=dword:\n", 4, "dword"},
        {head + "\"a\"=dword:-1\n", 4, "dword"},
        {head + "\"a\"=hex:1,2\n", 4, "hex"},
        {head + "\"a\"=hex:01,\n", 4, "hex"},
        {head + "\"a\"=hex(zz):01\n", 4, "hex("},
        {head + "\"a\"=hex(4:01\n", 4, "hex("},
        {head + "\"a\"=str(7):\"x\"\n", 4, "quoted text"},
        {head + "\"a\"=\n", 4, "quoted text"},
        {head + "\"ok\"=\"fine\"\n\n; comment\n\"a\"=nonsense\n", 7, "quoted text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TRegKey root;
        TRegParseResult result = ParseRegistryText(c.text, root);
        EXPECT_FALSE(result.Ok);
        EXPECT_EQ(result.Line, c.line);
        // Only a part of the reason is compared, so the wording around it may change as long as
        // that part stays.
        EXPECT_NE(result.Reason.find(c.reason), std::string::npos) << result.Reason;
    }
}

TEST(RegistryFileTest, RefusesPathsDeeperThanTheRegistryAllows) {
    // HKEY_CURRENT_USER does not count towards the depth: REG_MAX_KEY_DEPTH names below it are
    // accepted, and one more is a fault on the section's own line.
    std::string path = "HKEY_CURRENT_USER";
    for (DWORD i = 0; i < REG_MAX_KEY_DEPTH; ++i)
        path += "\\k";
    TRegKey root;
    EXPECT_TRUE(ParseRegistryText("REGEDIT4\n[" + path + "]\n", root).Ok);
    TRegParseResult result = ParseRegistryText("REGEDIT4\n[" + path + "\\k]\n", root);
    EXPECT_FALSE(result.Ok);
    EXPECT_EQ(result.Line, 2);
}

TEST(RegistryFileTest, KeyEditsKeepOrderAndIgnoreCase) {
    TRegKey key;
    key.SetValue("One", REG_SZ, "1");
    key.SetValue("Two", REG_SZ, "2");
    key.SetValue("Three", REG_SZ, "3");
    // Setting a value that exists under another case replaces its type and data but keeps its
    // place and first spelling, hence "One" with a dword below.
    key.SetValue("ONE", REG_DWORD, Dword(1));
    EXPECT_TRUE(key.RemoveValue("two"));
    EXPECT_FALSE(key.RemoveValue("two"));
    key.SetValue("Four", REG_SZ, "4");
    ASSERT_EQ(key.Values().size(), 3u);
    // Three values were set, one replaced in place, "Two" removed and "Four" added at the end,
    // which leaves One, Three, Four. Removal closes the gap without reordering the rest.
    EXPECT_EQ(key.Values()[0], (TRegValue{"One", REG_DWORD, Dword(1)}));
    EXPECT_EQ(key.Values()[1].Name, "Three");
    EXPECT_EQ(key.Values()[2].Name, "Four");
    EXPECT_EQ(key.FindValue("THREE")->Data, "3");
    EXPECT_EQ(key.FindValue("four")->Data, "4");
    EXPECT_EQ(key.FindValue("Two"), nullptr);
    // Only ASCII letters fold: other bytes must match exactly.
    key.SetValue("\xc3\xa4", REG_SZ, "lower");
    // The second bytes, a4 and 84, differ by 0x20, just as ASCII letters of different case do, so
    // folding that is not limited to A to Z could wrongly match them.
    EXPECT_EQ(key.FindValue("\xc3\x84"), nullptr);
}
