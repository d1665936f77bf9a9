// The registry file's text form: the parser (which never throws on bad bytes and never trusts a length)
// and the writer of a REGEDIT4 export of HKEY_CURRENT_USER.
#include "platform/RegistryFile.h"

#include "base/TextScan.h"
#include "platform/Registry.h"

namespace {

// Turns REGEDIT4 text into a key tree and back. Reading goes line by line: a key line selects the
// current key, creating it if needed, and the value lines after it are stored there until the next
// key line. The first fault ends the parse with its line number and a reason passed up from the
// helper that found it. Writing walks the tree depth first, giving each key's values before its
// sub-keys. The two halves mirror each other, so a change to an escape or data form on one side
// needs its match on the other.
constexpr std::string_view RootName = "HKEY_CURRENT_USER";
constexpr std::string_view Header = "REGEDIT4";

bool SameName(std::string_view a, std::string_view b) {
    return FoldRegName(a) == FoldRegName(b);
}

// A line without the blanks around it and the CR of a CR LF ending.
std::string_view TrimLine(std::string_view line) {
    // Blanks and CRs are taken off in one loop, so a mixed ending such as blank, CR, blank goes
    // too.
    while (!line.empty() && (IsBlank(line.back()) || line.back() == '\r'))
        line.remove_suffix(1);
    return TrimBlanks(line);
}

// 1 to 8 hex digits making up the whole of `text`.
bool ParseHexNumber(std::string_view text, DWORD& value) {
    // Eight digits fill the 32 bits of a DWORD, so the shifts below cannot push a digit out.
    if (text.empty() || text.size() > 8)
        return false;
    value = 0;
    for (char c : text) {
        int d = HexDigit(c);
        if (d < 0)
            return false;
        // Each digit moves the earlier ones up by four bits: "1f" gives 1, then 1 * 16 + 15 = 31.
        value = (value << 4) | static_cast<DWORD>(d);
    }
    return true;
}

// Reads the quoted text starting at text[pos] == '"'; on success pos is just past the closing quote.
bool ParseQuoted(std::string_view text, size_t& pos, std::string& out, std::string& reason) {
    out.clear();
    ++pos; // opening quote
    while (pos < text.size()) {
        char c = text[pos++];
        if (c == '"')
            return true;
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        // A backslash as the last byte leaves the loop and is reported as an unclosed text.
        if (pos >= text.size())
            break;
        char e = text[pos++];
        switch (e) {
        case '\\':
            out.push_back('\\');
            break;
        case '"':
            out.push_back('"');
            break;
        case 'n':
            out.push_back('\n');
            break;
        case 'r':
            out.push_back('\r');
            break;
        case 't':
            out.push_back('\t');
            break;
        // Takes a single 0, not an octal number: \012 is a zero byte followed by the characters 1
        // and 2.
        case '0':
            out.push_back('\0');
            break;
        case 'x': {
            // Bounds are tested before each digit is looked at, so a text cut off after \x or
            // after one digit fails instead of reading past the end.
            int hi = pos < text.size() ? HexDigit(text[pos]) : -1;
            int lo = pos + 1 < text.size() ? HexDigit(text[pos + 1]) : -1;
            if (hi < 0 || lo < 0) {
                reason = "\\x must be followed by two hex digits";
                return false;
            }
            // Exactly two digits are used: \x41 gives 4 * 16 + 1 = 65, and a third digit would be
            // an ordinary character.
            out.push_back(static_cast<char>(hi * 16 + lo));
            pos += 2;
            break;
        }
        default:
            reason = "unknown escape \\";
            reason += e;
            return false;
        }
    }
    reason = "the quoted text is not closed on its line";
    return false;
}

// "aa,bb,..." (possibly empty) into bytes.
bool ParseHexBytes(std::string_view text, std::string& out, std::string& reason) {
    out.clear();
    size_t pos = 0;
    // No bytes at all is valid data, the form AppendHexBytes gives for an empty value.
    if (TrimLine(text).empty())
        return true;
    for (;;) {
        while (pos < text.size() && IsBlank(text[pos]))
            ++pos;
        int hi = pos < text.size() ? HexDigit(text[pos]) : -1;
        int lo = pos + 1 < text.size() ? HexDigit(text[pos + 1]) : -1;
        if (hi < 0 || lo < 0) {
            reason = "hex data must be two-digit bytes separated by commas";
            return false;
        }
        out.push_back(static_cast<char>(hi * 16 + lo));
        pos += 2;
        while (pos < text.size() && IsBlank(text[pos]))
            ++pos;
        if (pos == text.size())
            return true;
        if (text[pos] != ',') {
            reason = "hex data must be two-digit bytes separated by commas";
            return false;
        }
        // After a comma another byte is required, so "01,ff" is accepted and "01,ff," is refused.
        ++pos;
    }
}

// The prefix alone decides the type, and it must be in lower case. `type` and `out` may be partly
// filled when this returns false, so the caller must drop them.
bool ParseData(std::string_view data, DWORD& type, std::string& out, std::string& reason) {
    auto quotedRest = [&](size_t start) {
        size_t pos = start;
        if (!ParseQuoted(data, pos, out, reason))
            return false;
        // Blanks at the line's end were trimmed earlier, so whatever follows the closing quote is
        // a fault, a trailing comment included.
        if (pos != data.size()) {
            reason = "unexpected text after the closing quote";
            return false;
        }
        return true;
    };
    if (!data.empty() && data[0] == '"') {
        type = REG_SZ;
        return quotedRest(0);
    }
    if (data.starts_with("str(2):\"")) {
        type = REG_EXPAND_SZ;
        // The prefix str(2): is seven characters long, which puts the opening quote at index 7.
        return quotedRest(7);
    }
    if (data.starts_with("dword:")) {
        DWORD value = 0;
        if (!ParseHexNumber(data.substr(6), value)) {
            reason = "dword: must be followed by 1 to 8 hex digits";
            return false;
        }
        type = REG_DWORD;
        out.clear();
        // Stored lowest byte first whatever the machine's byte order: dword:0000000d becomes the
        // bytes 0d 00 00 00.
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
        return true;
    }
    if (data.starts_with("hex:")) {
        type = REG_BINARY;
        return ParseHexBytes(data.substr(4), out, reason);
    }
    if (data.starts_with("hex(")) {
        // For "hex(7):61,00" the search finds index 5, so the type is the one digit at index 4 and
        // the bytes start at index 7.
        size_t close = data.find("):", 4);
        if (close == std::string_view::npos || !ParseHexNumber(data.substr(4, close - 4), type)) {
            reason = "hex( must hold a type number in hex followed by ):";
            return false;
        }
        return ParseHexBytes(data.substr(close + 2), out, reason);
    }
    reason = "the data must be a quoted text, str(2):, dword:, hex: or hex(n):";
    return false;
}

// "[HKEY_CURRENT_USER\a\b]": walks from the root, adding the keys that are missing.
TRegKey* ParseKeyLine(std::string_view line, TRegKey& root, std::string& reason) {
    // The length test keeps the subtraction below from wrapping round on a lone bracket.
    if (line.size() < 2 || line.back() != ']') {
        reason = "a key line must end with ]";
        return nullptr;
    }
    std::string_view path = line.substr(1, line.size() - 2);
    size_t sep = path.find('\\');
    std::string_view first = path.substr(0, sep);
    // The root name is compared without regard to case, like other key names. A longer name that
    // merely begins with it does not match, as the whole first component is compared.
    if (!SameName(first, RootName)) {
        reason = "only keys under HKEY_CURRENT_USER can be kept here";
        return nullptr;
    }
    TRegKey* key = &root;
    DWORD depth = 0;
    // Each round cuts off the component before `sep` and takes the next one. For
    // HKEY_CURRENT_USER\a\b the names are a, then b, where no separator is left and the loop ends.
    // A trailing backslash yields an empty name, which is refused.
    while (sep != std::string_view::npos) {
        path.remove_prefix(sep + 1);
        sep = path.find('\\');
        std::string_view name = path.substr(0, sep);
        if (!IsValidRegKeyName(name)) {
            reason = name.empty() ? "empty key name" : "key name too long or holding a control character";
            return nullptr;
        }
        // Counted before the test, so a path of exactly REG_MAX_KEY_DEPTH components is allowed.
        // For a parsed tree this also bounds the recursion in AppendKey.
        if (++depth > REG_MAX_KEY_DEPTH) {
            reason = "key path too deep";
            return nullptr;
        }
        key = &key->AddSubKey(name);
    }
    return key;
}

// Needs a line that is not empty, which ParseRegistryText ensures by skipping blank ones. Nothing
// is stored in the key unless the whole line is valid.
bool ParseValueLine(std::string_view line, TRegKey& key, std::string& reason) {
    std::string name;
    size_t pos = 0;
    if (line[0] == '@') {
        // `name` stays empty here, and the empty name is how the tree holds the default value.
        pos = 1;
    } else if (line[0] == '"') {
        if (!ParseQuoted(line, pos, name, reason))
            return false;
        if (name.empty()) {
            reason = "the default value is written @, not \"\"";
            return false;
        }
        if (name.size() > REG_MAX_VALUE_NAME) {
            reason = "value name too long";
            return false;
        }
    } else {
        reason = "expected a [key] line or a value line starting with a quoted name or @";
        return false;
    }
    while (pos < line.size() && IsBlank(line[pos]))
        ++pos;
    if (pos >= line.size() || line[pos] != '=') {
        reason = "expected = after the value name";
        return false;
    }
    ++pos;
    while (pos < line.size() && IsBlank(line[pos]))
        ++pos;
    DWORD type = 0;
    std::string data;
    // When nothing follows the equals sign, the rest is an empty view and ParseData refuses it.
    if (!ParseData(line.substr(pos), type, data, reason))
        return false;
    if (data.size() > REG_MAX_VALUE_DATA) {
        reason = "value data larger than 1 MiB";
        return false;
    }
    // A name given twice in one key is no fault: the later type and data win, in the first one's
    // place.
    key.SetValue(name, type, std::move(data));
    return true;
}

// Writes what ParseQuoted reads back. Line feeds must be escaped, as the parser splits the text
// into lines before it looks at quotes.
void AppendQuoted(std::string& out, std::string_view text) {
    static constexpr char Digits[] = "0123456789abcdef";
    out.push_back('"');
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\0':
            out += "\\0";
            break;
        default:
            // Other control bytes take the two-digit form, so 0x1b is written \x1b. Bytes from
            // 0x80 up go out unchanged.
            if (u < 0x20 || u == 0x7f) {
                out += "\\x";
                out.push_back(Digits[u >> 4]);
                out.push_back(Digits[u & 15]);
            } else {
                out.push_back(c);
            }
        }
    }
    out.push_back('"');
}

void AppendHexBytes(std::string& out, std::string_view data) {
    static constexpr char Digits[] = "0123456789abcdef";
    for (size_t i = 0; i < data.size(); ++i) {
        auto u = static_cast<unsigned char>(data[i]);
        if (i > 0)
            out.push_back(',');
        out.push_back(Digits[u >> 4]);
        out.push_back(Digits[u & 15]);
    }
}

void AppendValue(std::string& out, const TRegValue& value) {
    static constexpr char Digits[] = "0123456789abcdef";
    if (value.Name.empty())
        out.push_back('@');
    else
        AppendQuoted(out, value.Name);
    out.push_back('=');
    if (value.Type == REG_SZ) {
        AppendQuoted(out, value.Data);
    } else if (value.Type == REG_EXPAND_SZ) {
        out += "str(2):";
        // The forms below keep both type and bytes; a text value holding zero bytes survives too,
        // through the \0 escape.
        AppendQuoted(out, value.Data);
    } else if (value.Type == REG_DWORD && value.Data.size() == 4) {
        out += "dword:";
        // Runs from the last byte to the first, undoing the order ParseData stores: 0d 00 00 00 is
        // written 0000000d.
        for (int i = 3; i >= 0; --i) {
            auto u = static_cast<unsigned char>(value.Data[static_cast<size_t>(i)]);
            out.push_back(Digits[u >> 4]);
            out.push_back(Digits[u & 15]);
        }
    } else if (value.Type == REG_BINARY) {
        out += "hex:";
        AppendHexBytes(out, value.Data);
    } else {
        out += "hex(";
        char number[9];
        int n = 0;
        DWORD type = value.Type;
        // Digits come out lowest first and are then written in reverse: 0x1f collects f, 1 and
        // prints 1f. Type 0 still gets one digit, and a 32-bit type needs at most eight of the
        // nine places.
        do {
            number[n++] = Digits[type & 15];
            type >>= 4;
        } while (type != 0);
        while (n > 0)
            out.push_back(number[--n]);
        out += "):";
        AppendHexBytes(out, value.Data);
    }
    out.push_back('\n');
}

// `path` is one buffer shared by the whole walk and holds the full path of `key` on entry. Names
// are written without escaping, so a name that IsValidRegKeyName refuses might not read back.
void AppendKey(std::string& out, const TRegKey& key, std::string& path, bool isRoot) {
    // An empty sub-key still gets its line, or it would be lost on the next read. The root exists
    // without one, so it is named only when it has values.
    if (!isRoot || !key.Values().empty()) {
        out += '[';
        out += path;
        out += "]\n";
        for (const TRegValue& value : key.Values())
            AppendValue(out, value);
        out.push_back('\n');
    }
    // Sub-keys must follow the values, because a value line belongs to the nearest key line above
    // it.
    for (const TRegKey& sub : key.SubKeys()) {
        size_t length = path.size();
        path += '\\';
        path += sub.Name;
        AppendKey(out, sub, path, false);
        // Cuts the path back to this key's own, ready for the next sub-key.
        path.resize(length);
    }
}

} // namespace

TRegParseResult ParseRegistryText(std::string_view text, TRegKey& root) {
    // Whatever the caller's tree held is dropped, even if the parse then fails at once.
    root = TRegKey{};
    TRegParseResult result;
    if (text.size() > RegMaxFileBytes) {
        result = {false, 1, "the file is larger than 16 MiB"};
        return result;
    }
    // Removed before the first line is compared, since the header must match byte for byte.
    if (text.starts_with("\xEF\xBB\xBF")) // a byte-order mark left by an editor
        text.remove_prefix(3);
    bool sawHeader = false;
    TRegKey* current = nullptr;
    int lineNumber = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = TrimLine(text.substr(pos, end - pos));
        // A last line without a line feed sets `pos` past the end, which ends the loop.
        pos = end + 1;
        // Blank and comment lines are counted too, so the number matches what an editor shows.
        ++lineNumber;
        if (line.empty() || line[0] == ';')
            continue;
        std::string reason;
        if (!sawHeader) {
            // Comments and blank lines may stand before the header. A text made of nothing else
            // never gets here and counts as an empty registry.
            if (line != Header)
                return {false, lineNumber, "the file must begin with the line REGEDIT4"};
            sawHeader = true;
        } else if (line[0] == '[') {
            // Adding a key may move its siblings and leave the former `current` dangling, so it is
            // replaced at once. Between key lines only values are added, which leaves the pointer
            // valid.
            current = ParseKeyLine(line, root, reason);
            if (current == nullptr)
                return {false, lineNumber, reason};
        } else if (current == nullptr) {
            return {false, lineNumber, "a value line before the first [key] line"};
        } else if (!ParseValueLine(line, *current, reason)) {
            return {false, lineNumber, reason};
        }
    }
    return result;
}

// An empty tree gives just the header and a blank line, which parses back to an empty tree.
std::string FormatRegistryText(const TRegKey& root) {
    std::string out = std::string(Header) + "\n\n";
    std::string path(RootName);
    AppendKey(out, root, path, true);
    return out;
}
