// The registry file of the layer: its tree in memory, its text form (a REGEDIT4 export of
// HKEY_CURRENT_USER) and the file I/O. The parser and the writer work on text in memory; the parser
// never throws on bad bytes and never trusts a length. The tree and the file are RegistryFile.cpp, the
// text form RegistryText.cpp.
//
//   REGEDIT4
//
//   [HKEY_CURRENT_USER\Software\Tunaria]
//   "WinPlay3"="/usr/local/bin/winplay3"     REG_SZ
//   "Path"=str(2):"$HOME/music"              REG_EXPAND_SZ
//   "Left"=dword:0000000d                    REG_DWORD
//   "Blob"=hex:01,ff                         REG_BINARY
//   "Odd"=hex(7):61,00,00                    any other type, or a dword that is not 4 bytes
//   @="..."                                  the key's default (unnamed) value
//
// Quoted texts escape \ as \\, " as \", and control bytes as \n, \r, \t, \0 or \xHH; other bytes stand
// as they are. Lines starting with ';' are comments; blank lines and CR before LF are ignored.
#pragma once

#include "platform/WinTypes.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct TRegValue {
    std::string Name; // "" is the default value
    DWORD Type = 0;
    std::string Data; // the bytes as stored

    bool operator==(const TRegValue&) const = default;
};

// One key with its values and sub-keys, in the order they were added. Lookups ignore ASCII case;
// a value or key that exists keeps the spelling it was first given.
class TRegKey {
public:
    std::string Name;

    const std::vector<TRegValue>& Values() const { return valueList_; }
    const std::vector<TRegKey>& SubKeys() const { return subKeyList_; }

    const TRegValue* FindValue(std::string_view name) const;
    void SetValue(std::string_view name, DWORD type, std::string data);
    bool RemoveValue(std::string_view name);

    const TRegKey* FindSubKey(std::string_view name) const;
    TRegKey* FindSubKey(std::string_view name);
    // The sub-key of that name, added when missing. The reference lasts until the next sub-key is
    // added to this key.
    TRegKey& AddSubKey(std::string_view name);

    bool operator==(const TRegKey& other) const;

private:
    std::vector<TRegValue> valueList_;
    std::unordered_map<std::string, size_t> valueIndex_; // folded name -> position in valueList_
    std::vector<TRegKey> subKeyList_;
    std::unordered_map<std::string, size_t> subKeyIndex_;
};

// The lookup form of a name: ASCII letters in lower case, other bytes as they are.
std::string FoldRegName(std::string_view name);

// Whether a key name (one component) can be kept: 1 to 255 bytes, no backslash, no control byte.
bool IsValidRegKeyName(std::string_view name);

struct TRegParseResult {
    bool Ok = true;
    int Line = 0; // 1-based line of the fault when !Ok
    std::string Reason;
};

constexpr size_t RegMaxFileBytes = 16 * 1024 * 1024;

// Fills `root` (HKEY_CURRENT_USER) from the text. An empty or blank text is an empty registry.
// On failure `root` holds what was read before the faulty line.
TRegParseResult ParseRegistryText(std::string_view text, TRegKey& root);

// The text of the tree; ParseRegistryText gives the same tree back.
std::string FormatRegistryText(const TRegKey& root);

enum class TRegFileRead { Ok, Missing, Failed };

// Reads the whole file (Missing when it or its folder does not exist). On Failed, `error` says why.
TRegFileRead ReadRegistryFile(const std::string& path, std::string& text, std::string& error);

// Replaces `path` by `text` atomically (base/AtomicFile.h; a new file is private to the user): a temporary
// file in the same folder (`folderFd` is open on it), flushed to disk, renamed over the file, then the
// folder flushed. Returns 0, or the errno of the step that failed with `error` naming it; up to the rename
// the former file is then untouched and the temporary file removed. Temporary files a killed writer left
// are cleared away first.
int WriteRegistryFile(int folderFd, const std::string& path, std::string_view text, std::string& error);
