/*
 * Reads and writes named values under one current registry key and turns registry failures into
 * exceptions or plain results. OpenPath puts the key in current_, which the value operations use
 * and ClosePath or the destructor releases; OpenPath and HasKey both resolve their paths through
 * BaseOf. Apart from RegCloseKey, the result of each registry call goes through CheckFile first,
 * so a damaged file throws even from operations that otherwise return false, 0 or empty text.
 * Flags travel as integers through ReadInt and WriteInt, and all writes end in Write.
 */
#include "app/SettingsStore.h"

#include "mp3info/TextEncoding.h"

#include <cstring>
#include <limits>
#include <string_view>
#include <utility>

namespace {

// The messages are "<what> for '<name>'".
[[noreturn]] void Fail(std::string_view what, const std::string& name, std::string detail = {}) {
    throw TSettingsError(std::string(what) + " for '" + name + "'", std::move(detail));
}

// A file that cannot be read or parsed concerns every operation, not one value.
void CheckFile(LSTATUS result) {
    // Other codes pass through, and the caller decides whether they mean false, empty text or an
    // exception.
    if (result == ERROR_REGISTRY_CORRUPT || result == ERROR_REGISTRY_IO_FAILED)
        throw TSettingsFileError(RegLastErrorText());
}

constexpr std::string_view GetFailed = "Failed to get data";
constexpr std::string_view BadType = "Invalid data type";
constexpr std::string_view SetFailed = "Failed to set data";

} // namespace

std::string ShownMessage(const std::exception& error) {
    std::string text = error.what();
    const auto* settings = dynamic_cast<const TSettingsError*>(&error);
    // TSettingsFileError passes one text as both message and detail; the comparison keeps it from
    // being shown twice.
    if (settings != nullptr && !settings->Detail().empty() && settings->Detail() != text)
        text += "\n" + settings->Detail();
    return ShownText(text);
}

TSettingsStore::~TSettingsStore() {
    ClosePath();
}

namespace {

// The key a path starts from, and the path relative to it.
HKEY BaseOf(HKEY current, std::string& path) {
    // "\Software" becomes "Software" under HKEY_CURRENT_USER whatever key is current, while
    // "Software" starts from the current key. Only one backslash is taken off.
    if (!path.empty() && path.front() == '\\') {
        path.erase(0, 1);
        return HKEY_CURRENT_USER;
    }
    return current != nullptr ? current : HKEY_CURRENT_USER;
}

} // namespace

bool TSettingsStore::OpenPath(const std::string& path, bool create) {
    std::string relative = path;
    HKEY base = BaseOf(current_, relative);
    HKEY key = nullptr;
    // RegCreateKeyExA also opens a key that already exists, so create does not disturb its values.
    LSTATUS result = create ? RegCreateKeyExA(base, relative.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                              KEY_ALL_ACCESS, nullptr, &key, nullptr)
                            : RegOpenKeyExA(base, relative.c_str(), 0, KEY_ALL_ACCESS, &key);
    CheckFile(result);
    if (result != ERROR_SUCCESS)
        return false;
    // The old key is closed only now: base may be that very key, and a failed open must leave it
    // current.
    ClosePath();
    current_ = key;
    return true;
}

void TSettingsStore::ClosePath() {
    if (current_ != nullptr)
        RegCloseKey(current_);
    // Cleared so that a second ClosePath, or the destructor after one, does not close the same
    // handle twice.
    current_ = nullptr;
}

bool TSettingsStore::HasKey(const std::string& path) {
    std::string relative = path;
    HKEY base = BaseOf(current_, relative);
    HKEY key = nullptr;
    LSTATUS result = RegOpenKeyExA(base, relative.c_str(), 0, KEY_READ, &key);
    CheckFile(result);
    if (result != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

bool TSettingsStore::HasValue(const std::string& name) {
    if (current_ == nullptr)
        return false;
    // With no buffers given, the query asks only whether the value exists, whatever its type.
    LSTATUS result = RegQueryValueExA(current_, name.c_str(), nullptr, nullptr, nullptr, nullptr);
    CheckFile(result);
    return result == ERROR_SUCCESS;
}

std::string TSettingsStore::ReadText(const std::string& name) {
    if (current_ == nullptr)
        return {};
    // Another process may change the value between the size and the data: then ask again.
    for (int attempt = 0; attempt < 16; ++attempt) {
        DWORD type = REG_NONE;
        DWORD size = 0;
        LSTATUS result = RegQueryValueExA(current_, name.c_str(), nullptr, &type, nullptr, &size);
        CheckFile(result);
        // An absent value is an empty text here, whereas ReadInt throws for one.
        if (result != ERROR_SUCCESS || size == 0)
            return {};
        if (type != REG_SZ && type != REG_EXPAND_SZ)
            Fail(BadType, name);
        std::string text(size, '\0');
        result = RegQueryValueExA(current_, name.c_str(), nullptr, &type,
                                  reinterpret_cast<LPBYTE>(text.data()), &size);
        CheckFile(result);
        // The value grew after its size was asked; the next attempt asks for the size afresh.
        // After 16 such attempts the read fails.
        if (result == ERROR_MORE_DATA)
            continue;
        if (result != ERROR_SUCCESS)
            return {};
        // Checked again, because the value may have been replaced by one of another type between
        // the two queries.
        if (type != REG_SZ && type != REG_EXPAND_SZ)
            Fail(BadType, name);
        // size now holds what the second query delivered, which may be less than the buffer. The
        // next line cuts at the first NUL: the four bytes of "abc" and its NUL give a text of
        // length 3.
        text.resize(size);
        text.resize(std::strlen(text.c_str()));
        return text;
    }
    Fail(GetFailed, name);
}

int32_t TSettingsStore::ReadInt(const std::string& name) {
    if (current_ == nullptr)
        Fail(GetFailed, name);
    BYTE data[4] = {};
    DWORD type = REG_NONE;
    DWORD size = sizeof data;
    LSTATUS result = RegQueryValueExA(current_, name.c_str(), nullptr, &type, data, &size);
    CheckFile(result);
    if (result == ERROR_MORE_DATA)
        Fail(BadType, name); // larger than any number
    if (result != ERROR_SUCCESS)
        Fail(GetFailed, name);
    // Shorter data, or four bytes of another type, is not taken for a number.
    if (type != REG_DWORD || size != sizeof data)
        Fail(BadType, name);
    // The lowest byte comes first: 67 01 00 00 in hex gives 0x67 + 0x100 = 359. Four bytes of FF
    // become -1 in the cast to int32_t.
    uint32_t value = static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
                     static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24;
    return static_cast<int32_t>(value);
}

bool TSettingsStore::ReadFlag(const std::string& name) {
    return ReadInt(name) != 0;
}

namespace {

void Write(HKEY key, const std::string& name, DWORD type, const void* data, size_t size) {
    // The size is checked before it is narrowed to DWORD, which would silently drop its high bits.
    // Writing with no current key throws, unlike RemoveValue, which returns false.
    if (key == nullptr || size > std::numeric_limits<DWORD>::max())
        Fail(SetFailed, name);
    LSTATUS result =
        RegSetValueExA(key, name.c_str(), 0, type, static_cast<const BYTE*>(data), static_cast<DWORD>(size));
    CheckFile(result);
    if (result != ERROR_SUCCESS)
        Fail(SetFailed, name, RegLastErrorText());
}

} // namespace

void TSettingsStore::WriteText(const std::string& name, const std::string& text) {
    Write(current_, name, REG_SZ, text.data(), text.size());
}

void TSettingsStore::WriteInt(const std::string& name, int32_t value) {
    // The byte order mirrors ReadInt: -2 has the bits 0xFFFFFFFE and is stored as FE FF FF FF.
    auto bits = static_cast<uint32_t>(value);
    const BYTE data[4] = {static_cast<BYTE>(bits), static_cast<BYTE>(bits >> 8),
                          static_cast<BYTE>(bits >> 16), static_cast<BYTE>(bits >> 24)};
    Write(current_, name, REG_DWORD, data, sizeof data);
}

void TSettingsStore::WriteFlag(const std::string& name, bool value) {
    WriteInt(name, value ? 1 : 0);
}

int TSettingsStore::CountValues() {
    if (current_ == nullptr)
        return 0;
    DWORD count = 0;
    LSTATUS result = RegQueryInfoKeyA(current_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                                      nullptr, nullptr, nullptr, nullptr);
    CheckFile(result);
    return result == ERROR_SUCCESS ? static_cast<int>(count) : 0;
}

bool TSettingsStore::RemoveValue(const std::string& name) {
    if (current_ == nullptr)
        return false;
    LSTATUS result = RegDeleteValueA(current_, name.c_str());
    CheckFile(result);
    return result == ERROR_SUCCESS;
}
