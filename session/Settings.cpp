/*
 * Reads and writes typed settings through a SettingsStorePort, giving the default for a value that
 * was never stored. The store has one current key, and apart from PositionOnSettingsKey the
 * functions here use whatever key that is, so the store has to be put on the right one first. The
 * library folders build on the text setting: the list is kept as one text, joined with line ends
 * and split again on reading.
 */
#include "session/Settings.h"

#include "filepane/UserFolders.h"

#include <cstdlib>
#include <filesystem>

std::string ListColumnSettingName(int column) {
    return "ListCol" + std::to_string(column);
}

bool Read(SettingsStorePort& store, const FlagSetting& setting) {
    return store.HasValue(setting.Name) ? store.ReadFlag(setting.Name) : setting.Default;
}

int Read(SettingsStorePort& store, const NumberSetting& setting) {
    return setting.Read(store.HasValue(setting.Name) ? std::optional<int32_t>(store.ReadInt(setting.Name))
                                                     : std::nullopt);
}

std::string Read(SettingsStorePort& store, const TextSetting& setting) {
    return store.HasValue(setting.Name) ? store.ReadText(setting.Name) : std::string(setting.Default);
}

void Write(SettingsStorePort& store, const FlagSetting& setting, bool value) {
    store.WriteFlag(setting.Name, value);
}

void Write(SettingsStorePort& store, const NumberSetting& setting, int value) {
    store.WriteInt(setting.Name, value);
}

void Write(SettingsStorePort& store, const TextSetting& setting, const std::string& value) {
    store.WriteText(setting.Name, value);
}

std::string ReadTextOrDefault(SettingsStorePort* store, const TextSetting& setting) {
    std::string text = store != nullptr && store->HasValue(setting.Name) ? store->ReadText(setting.Name) : "";
    return text.empty() ? std::string(setting.Default) : text;
}

void PositionOnSettingsKey(SettingsStorePort& store, bool create) {
    // OpenPath starts from the current key, so without this close Software would be looked for
    // below wherever the store last stood.
    store.ClosePath();
    store.OpenPath(SoftwareKey, create);
    store.OpenPath(TunariaKey, create);
}

void WriteOptionDefaults(SettingsStorePort& store) {
    Write(store, WinPlay3Setting, WinPlay3Setting.Default);
    for (const FlagSetting& flag : OptionFlags)
        Write(store, flag, flag.Default);
    Write(store, TagCodepageSetting, TagCodepageSetting.Default);
    Write(store, AlarmFadeSecondsSetting, AlarmFadeSecondsSetting.Default);
}

std::vector<std::string> ReadLibraryFolders(SettingsStorePort& store) {
    if (!store.HasValue(LibraryFoldersSetting.Name)) {
        // The music folder the desktop names; the home folder it falls back to is no music folder.
        const std::string music = MusicFolder();
        const char* home = std::getenv("HOME");
        // lexically_normal keeps a trailing slash, so a HOME of "/home/u/" matches a music folder
        // "/home/u" only through the second comparison.
        if (music.empty() ||
            (home != nullptr && music == std::filesystem::path(home).lexically_normal().string()) ||
            (home != nullptr && music + "/" == std::filesystem::path(home).lexically_normal().string()))
            return {};
        return {music};
    }
    std::vector<std::string> folders;
    const std::string text = Read(store, LibraryFoldersSetting);
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        // Empty lines are skipped: "/a\n\n/b" gives two folders. A value stored as empty gives
        // none, unlike an absent one, which gives the music folder.
        if (end > at)
            folders.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return folders;
}

bool WriteLibraryFolders(SettingsStorePort& store, const std::vector<std::string>& folders) {
    std::string text;
    for (const std::string& folder : folders) {
        // A line end inside a name would come back as two folders. Returning before the write
        // leaves the stored list as it was.
        if (folder.find_first_of("\r\n") != std::string::npos || folder.find('\0') != std::string::npos)
            return false;
        text += (text.empty() ? "" : "\n") + folder;
    }
    Write(store, LibraryFoldersSetting, text);
    return true;
}
