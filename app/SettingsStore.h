// The settings store: Tunaria's options and remembered geometry, kept in the layer's registry under
// HKEY_CURRENT_USER. The store is positioned on one key at a time (the current key); value operations
// work on it.
#pragma once

#include "platform/Registry.h"
#include "session/Settings.h"

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>

// A settings operation that failed. what() is the text shown to the user:
// "Failed to get data for '%s'", "Invalid data type for '%s'" or "Failed to set data for '%s'".
// Detail() tells the registry's reason where it has one (a file that cannot be written), else is empty.
class TSettingsError : public std::runtime_error {
public:
    TSettingsError(const std::string& message, std::string detail)
        : std::runtime_error(message), detailText_(std::move(detail)) {}
    const std::string& Detail() const { return detailText_; }

private:
    std::string detailText_;
};

// The registry file cannot be read or parsed, so no setting can be trusted. Raised by every operation,
// even those that otherwise report failure by their result; the file is left as it is. what() names the
// file and, for a damaged file, the line.
class TSettingsFileError : public TSettingsError {
public:
    explicit TSettingsFileError(const std::string& message) : TSettingsError(message, message) {}
};

// The text an error box shows for an exception: its message, for a settings error with the registry's
// reason (the file and why) on a line under it, names shown by ShownText.
std::string ShownMessage(const std::exception& error);

class TSettingsStore final : public SettingsStorePort {
public:
    // On HKEY_CURRENT_USER, with no current key.
    TSettingsStore() = default;
    ~TSettingsStore() override;
    TSettingsStore(const TSettingsStore&) = delete;
    TSettingsStore& operator=(const TSettingsStore&) = delete;

    // Makes the key current. A path is relative to the current key (the root when none is current);
    // a leading backslash makes it relative to the root. With create, a missing key is created.
    // Returns false and leaves the store as it was when the key cannot be opened.
    bool OpenPath(const std::string& path, bool create) override;
    // No key is current afterwards.
    void ClosePath() override;
    // Whether the key exists, resolved as OpenPath does; the current key does not change.
    bool HasKey(const std::string& path) override;

    bool HasValue(const std::string& name) override;
    // The text up to its first NUL; empty when the value is absent or of size 0.
    std::string ReadText(const std::string& name) override;
    int32_t ReadInt(const std::string& name) override;
    // ReadInt, true when non-zero.
    bool ReadFlag(const std::string& name) override;

    // Each write is on disk when it returns.
    void WriteText(const std::string& name, const std::string& text) override;
    void WriteInt(const std::string& name, int32_t value) override;
    void WriteFlag(const std::string& name, bool value) override;

    // The number of values of the current key; 0 when it cannot be queried.
    int CountValues() override;
    // False when the value cannot be deleted (absent, or no key current).
    bool RemoveValue(const std::string& name) override;

private:
    HKEY current_ = nullptr;
};
