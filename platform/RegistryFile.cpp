#include "platform/RegistryFile.h"

#include "platform/Registry.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view RootName = "HKEY_CURRENT_USER";
constexpr std::string_view Header = "REGEDIT4";

char FoldChar(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldChar(a[i]) != FoldChar(b[i]))
            return false;
    return true;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimLine(std::string_view line) {
    while (!line.empty() && IsBlank(line.front()))
        line.remove_prefix(1);
    while (!line.empty() && (IsBlank(line.back()) || line.back() == '\r'))
        line.remove_suffix(1);
    return line;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// 1 to 8 hex digits making up the whole of `text`.
bool ParseHexNumber(std::string_view text, DWORD& value) {
    if (text.empty() || text.size() > 8)
        return false;
    value = 0;
    for (char c : text) {
        int d = HexDigit(c);
        if (d < 0)
            return false;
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
        case '0':
            out.push_back('\0');
            break;
        case 'x': {
            int hi = pos < text.size() ? HexDigit(text[pos]) : -1;
            int lo = pos + 1 < text.size() ? HexDigit(text[pos + 1]) : -1;
            if (hi < 0 || lo < 0) {
                reason = "\\x must be followed by two hex digits";
                return false;
            }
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
        ++pos;
    }
}

bool ParseData(std::string_view data, DWORD& type, std::string& out, std::string& reason) {
    auto quotedRest = [&](size_t start) {
        size_t pos = start;
        if (!ParseQuoted(data, pos, out, reason))
            return false;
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
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
        return true;
    }
    if (data.starts_with("hex:")) {
        type = REG_BINARY;
        return ParseHexBytes(data.substr(4), out, reason);
    }
    if (data.starts_with("hex(")) {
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
    if (line.size() < 2 || line.back() != ']') {
        reason = "a key line must end with ]";
        return nullptr;
    }
    std::string_view path = line.substr(1, line.size() - 2);
    size_t sep = path.find('\\');
    std::string_view first = path.substr(0, sep);
    if (!SameName(first, RootName)) {
        reason = "only keys under HKEY_CURRENT_USER can be kept here";
        return nullptr;
    }
    TRegKey* key = &root;
    DWORD depth = 0;
    while (sep != std::string_view::npos) {
        path.remove_prefix(sep + 1);
        sep = path.find('\\');
        std::string_view name = path.substr(0, sep);
        if (!IsValidRegKeyName(name)) {
            reason = name.empty() ? "empty key name" : "key name too long or holding a control character";
            return nullptr;
        }
        if (++depth > REG_MAX_KEY_DEPTH) {
            reason = "key path too deep";
            return nullptr;
        }
        key = &key->AddSubKey(name);
    }
    return key;
}

bool ParseValueLine(std::string_view line, TRegKey& key, std::string& reason) {
    std::string name;
    size_t pos = 0;
    if (line[0] == '@') {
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
    if (!ParseData(line.substr(pos), type, data, reason))
        return false;
    if (data.size() > REG_MAX_VALUE_DATA) {
        reason = "value data larger than 1 MiB";
        return false;
    }
    key.SetValue(name, type, std::move(data));
    return true;
}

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
        AppendQuoted(out, value.Data);
    } else if (value.Type == REG_DWORD && value.Data.size() == 4) {
        out += "dword:";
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

void AppendKey(std::string& out, const TRegKey& key, std::string& path, bool isRoot) {
    if (!isRoot || !key.Values().empty()) {
        out += '[';
        out += path;
        out += "]\n";
        for (const TRegValue& value : key.Values())
            AppendValue(out, value);
        out.push_back('\n');
    }
    for (const TRegKey& sub : key.SubKeys()) {
        size_t length = path.size();
        path += '\\';
        path += sub.Name;
        AppendKey(out, sub, path, false);
        path.resize(length);
    }
}

std::string Describe(const char* step, int err) {
    return std::string(step) + ": " + std::strerror(err);
}

} // namespace

std::string FoldRegName(std::string_view name) {
    std::string folded(name);
    for (char& c : folded)
        c = FoldChar(c);
    return folded;
}

bool IsValidRegKeyName(std::string_view name) {
    if (name.empty() || name.size() > REG_MAX_KEY_NAME)
        return false;
    for (char c : name) {
        auto u = static_cast<unsigned char>(c);
        if (c == '\\' || u < 0x20 || u == 0x7f)
            return false;
    }
    return true;
}

const TRegValue* TRegKey::FindValue(std::string_view name) const {
    auto it = ValueIndex.find(FoldRegName(name));
    return it == ValueIndex.end() ? nullptr : &ValueList[it->second];
}

void TRegKey::SetValue(std::string_view name, DWORD type, std::string data) {
    std::string folded = FoldRegName(name);
    auto it = ValueIndex.find(folded);
    if (it != ValueIndex.end()) {
        TRegValue& value = ValueList[it->second];
        value.Type = type;
        value.Data = std::move(data);
        return;
    }
    ValueIndex.emplace(std::move(folded), ValueList.size());
    ValueList.push_back(TRegValue{std::string(name), type, std::move(data)});
}

bool TRegKey::RemoveValue(std::string_view name) {
    auto it = ValueIndex.find(FoldRegName(name));
    if (it == ValueIndex.end())
        return false;
    size_t position = it->second;
    ValueIndex.erase(it);
    ValueList.erase(ValueList.begin() + static_cast<std::ptrdiff_t>(position));
    for (auto& entry : ValueIndex)
        if (entry.second > position)
            --entry.second;
    return true;
}

const TRegKey* TRegKey::FindSubKey(std::string_view name) const {
    auto it = SubKeyIndex.find(FoldRegName(name));
    return it == SubKeyIndex.end() ? nullptr : &SubKeyList[it->second];
}

TRegKey* TRegKey::FindSubKey(std::string_view name) {
    auto it = SubKeyIndex.find(FoldRegName(name));
    return it == SubKeyIndex.end() ? nullptr : &SubKeyList[it->second];
}

TRegKey& TRegKey::AddSubKey(std::string_view name) {
    std::string folded = FoldRegName(name);
    auto it = SubKeyIndex.find(folded);
    if (it != SubKeyIndex.end())
        return SubKeyList[it->second];
    SubKeyIndex.emplace(std::move(folded), SubKeyList.size());
    SubKeyList.emplace_back();
    SubKeyList.back().Name = std::string(name);
    return SubKeyList.back();
}

bool TRegKey::operator==(const TRegKey& other) const {
    return Name == other.Name && ValueList == other.ValueList && SubKeyList == other.SubKeyList;
}

TRegParseResult ParseRegistryText(std::string_view text, TRegKey& root) {
    root = TRegKey{};
    TRegParseResult result;
    if (text.size() > RegMaxFileBytes) {
        result = {false, 1, "the file is larger than 16 MiB"};
        return result;
    }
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
        pos = end + 1;
        ++lineNumber;
        if (line.empty() || line[0] == ';')
            continue;
        std::string reason;
        if (!sawHeader) {
            if (line != Header)
                return {false, lineNumber, "the file must begin with the line REGEDIT4"};
            sawHeader = true;
        } else if (line[0] == '[') {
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

std::string FormatRegistryText(const TRegKey& root) {
    std::string out = std::string(Header) + "\n\n";
    std::string path(RootName);
    AppendKey(out, root, path, true);
    return out;
}

TRegFileRead ReadRegistryFile(const std::string& path, std::string& text, std::string& error) {
    text.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return TRegFileRead::Missing;
        error = std::strerror(errno);
        return TRegFileRead::Failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "it is not a regular file";
        ::close(fd);
        return TRegFileRead::Failed;
    }
    // Read to the end rather than trusting the size: the file may be replaced, not changed in place,
    // but an editor may still be writing it.
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = std::strerror(errno);
            ::close(fd);
            return TRegFileRead::Failed;
        }
        if (n == 0)
            break;
        if (text.size() + static_cast<size_t>(n) > RegMaxFileBytes) {
            error = "it is larger than 16 MiB";
            ::close(fd);
            return TRegFileRead::Failed;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return TRegFileRead::Ok;
}

namespace {

// The temporary files of `path` are ".<name>.XXXXXX" in the same folder.
std::string TemporaryPrefix(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return folder + "." + name + ".";
}

} // namespace

int WriteRegistryFile(int folderFd, const std::string& path, std::string_view text, std::string& error) {
    std::string temporary = TemporaryPrefix(path) + "XXXXXX";
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        int err = errno;
        error = Describe("cannot create a temporary file beside it", err);
        return err;
    }
    auto fail = [&](const char* step, int err) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temporary.c_str());
        error = Describe(step, err);
        return err;
    };
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail("cannot write the temporary file", n < 0 ? errno : EIO);
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0)
        return fail("cannot flush the temporary file", errno);
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0)
        return fail("cannot close the temporary file", errno);
    if (::rename(temporary.c_str(), path.c_str()) != 0)
        return fail("cannot rename the temporary file over it", errno);
    // The rename itself is on disk only once the folder is.
    if (::fsync(folderFd) != 0) {
        int err = errno;
        error = Describe("cannot flush its folder", err);
        return err;
    }
    return 0;
}

void RemoveStaleRegistryTemporaries(const std::string& path) {
    std::string prefix = TemporaryPrefix(path);
    size_t slash = prefix.rfind('/');
    std::string folder = slash == std::string::npos ? std::string(".") : prefix.substr(0, slash);
    std::string namePrefix = slash == std::string::npos ? prefix : prefix.substr(slash + 1);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    while (struct dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name.size() == namePrefix.size() + 6 && name.starts_with(namePrefix))
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}
