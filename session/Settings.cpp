#include "session/Settings.h"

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
