#include "tests/durability/DurableWriters.h"

#include "mp3info/Id3v2.h"
#include "mp3info/TagEdit.h"
#include "mp3info/TagWriter.h"
#include "platform/Registry.h"
#include "playlist/PlaylistModel.h"
#include "playlist/TrackInfoCache.h"
#include "tests/support/Mp3Fixture.h"
#include "tests/support/PlaylistRows.h"
#include "tests/support/ScratchFolder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

constexpr int PlaylistEntries = 5000;

// ---- Tags: an MP3 file of a megabyte with an ID3v1 tag, the song's name changed each time.

std::string TagMessage;

void RememberTagMessage(const char* text, const char*) {
    TagMessage = text;
}

void PrepareTag(const std::string& folder) {
    Id3v1 tag;
    tag.Song = "Before";
    WriteFile(folder + "/song.mp3", FileBytes(1 << 20, {}, Mpeg1At128.Header, Id3v1Bytes(tag)));
}

std::string WriteTag(const std::string& folder, int version) {
    TTrackInfo info{};
    std::strcpy(info.SongName, version == 0 ? "Version zero" : "Version one, longer");
    std::strcpy(info.Artist, "Artist");
    info.GenreIndex = 17 + version;
    TagMessage.clear();
    SetTagErrorReporter(RememberTagMessage);
    const int result = WriteTrackTag(info, (folder + "/song.mp3").c_str());
    return result == 1 ? std::string() : TagMessage.empty() ? "(no message)" : TagMessage;
}

// ---- ID3v2 tags: a megabyte of audio behind a 2.4 tag. Version one adds a comment too long for the
// padding, so the first such write puts a grown file in place; later ones fit and are written in place.

void PrepareId3v2(const std::string& folder) {
    const Bytes tag =
        Id3v2Bytes(Id3v2Tag(4, {Id3v2Frame("TIT2", TextBody(Id3v2Encoding::Utf8, "Before"))}, {}, 256));
    WriteFile(folder + "/tagged.mp3", FileBytes(1 << 20, tag, Mpeg1At128.Header));
}

std::string WriteId3v2(const std::string& folder, int version) {
    TagEdit edit;
    edit.Texts[size_t(TagField::Title)] = version == 0 ? "Version zero" : "Version one, longer";
    edit.Texts[size_t(TagField::Comment)] = version == 0 ? std::string() : std::string(4000, 'c');
    return WriteTrackTags(folder + "/tagged.mp3", edit).Message;
}

// The texts and the audio behind the tag: the padding left by a grown tag is no part of a version.
std::string Id3v2Meaning(const std::string& bytes) {
    if (bytes.size() < 10 || bytes.compare(0, 3, "ID3") != 0)
        return {};
    const size_t tagSize =
        10 + (size_t(uint8_t(bytes[6]) & 0x7F) << 21 | size_t(uint8_t(bytes[7]) & 0x7F) << 14 |
              size_t(uint8_t(bytes[8]) & 0x7F) << 7 | size_t(uint8_t(bytes[9]) & 0x7F));
    if (tagSize > bytes.size())
        return {};
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const Id3v2Texts texts = ReadId3v2Texts(std::span<const uint8_t>(data, tagSize), Id3v2Want::All);
    if (texts.Version != 4 || texts.Title.empty())
        return {};
    return texts.Title + '\n' + texts.Comment + '\n' + bytes.substr(tagSize);
}

// ---- Playlists: thousands of entries whose names and count tell the versions apart.

std::vector<std::string> Entries(int version) {
    std::vector<std::string> paths;
    for (int i = 0; i < PlaylistEntries + version * 7; ++i)
        paths.push_back("/music/Artist " + std::to_string(i % 97) + "/Album/" + std::to_string(i) +
                        (version == 0 ? " - a song.mp3" : " - another song.mp3"));
    return paths;
}

PlaylistModel ModelOf(int version) {
    PlaylistModel model;
    LoadPlaylistRows(model, Entries(version));
    return model;
}

std::string MessageOf(const PlaylistResult& result) {
    return result.Outcome == PlaylistOutcome::Done ? std::string() : result.Message + "";
}

void PrepareNothing(const std::string&) {}

// Save: the playlist opened from its file, its rows replaced, saved to the same file.
std::string SavePlaylist(const std::string& folder, int version) {
    const std::string path = folder + "/list.m3u";
    PlaylistModel model;
    model.OpenPlaylist(path); // a file that cannot be read leaves the playlist untitled
    LoadPlaylistRows(model, Entries(version));
    PlaylistResult result = model.Save();
    if (result.Outcome == PlaylistOutcome::NeedsFileName)
        result = model.SaveAs(path);
    return MessageOf(result);
}

std::string SavePlaylistAs(const std::string& folder, int version) {
    return MessageOf(ModelOf(version).SaveAs(folder + "/saved.m3u"));
}

std::string ExportPls(const std::string& folder, int version) {
    return MessageOf(ModelOf(version).ExportPls(folder + "/export.pls"));
}

std::string ExportHtml(const std::string& folder, int version) {
    const LocalDateTime when{2026, 12, 18, 5, 9, 30, 0};
    return MessageOf(ModelOf(version).ExportHtml(folder + "/export.html", when));
}

// ---- Settings: the registry file, with a text that changes and values that stay.

std::string WriteSettings(const std::string&, int version) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Tunaria", 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return RegLastErrorText();
    const std::string text(4000 + version * 100, version == 0 ? 'a' : 'b');
    const DWORD left = 13;
    LSTATUS result = RegSetValueExA(key, "Last Directory", 0, REG_SZ,
                                    reinterpret_cast<const BYTE*>(text.c_str()), DWORD(text.size() + 1));
    if (result == ERROR_SUCCESS)
        result = RegSetValueExA(key, "Left", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&left), sizeof left);
    const std::string why = result == ERROR_SUCCESS ? std::string() : RegLastErrorText(); // before the close
    RegCloseKey(key);
    return result == ERROR_SUCCESS || !why.empty() ? why : "the settings were not written";
}

// ---- The track cache: three files read each time, another three the time before; the cache keeps three.

void PrepareTracks(const std::string& folder) {
    std::filesystem::create_directories(folder + "/tracks");
    for (int i = 0; i < 6; ++i)
        WriteFile(folder + "/tracks/t" + std::to_string(i) + ".mp3",
                  FileBytes(4096, {}, Mpeg1At128.Header, Id3v1Bytes({.Song = "Track " + std::to_string(i)})));
}

std::string SaveTrackCache(const std::string& folder, int version) {
    TrackInfoCache::Options options;
    options.Capacity = 3;
    options.SettleNs = 0;
    TrackInfoCache cache(folder + "/cache/tunaria/track-info", options);
    for (int i = 0; i < 3; ++i) {
        TTrackInfo info{};
        cache.Read(info, folder + "/tracks/t" + std::to_string(version * 3 + i) + ".mp3");
    }
    return cache.Save() ? std::string() : "the track cache was not written";
}

// The cache's entries in the order of their bytes, once the file reads as a whole cache.
std::string CacheEntries(const std::string& bytes) {
    TrackInfoCache check("");
    if (!check.LoadBytes(bytes))
        return {};
    constexpr size_t Header = 8 + 4 + 4 + 8 + 8;
    constexpr size_t Fixed = 5 * 8 + 1 + 1 + 4 * 4;
    std::vector<std::string> entries;
    for (size_t at = Header; at + 2 <= bytes.size();) {
        const size_t pathLength = uint8_t(bytes[at]) | size_t(uint8_t(bytes[at + 1])) << 8;
        size_t end = at + 2 + pathLength + Fixed;
        size_t texts = 0;
        for (size_t i = 0; i < 7 && end + i < bytes.size(); ++i)
            texts += uint8_t(bytes[end + i]);
        end += 7 + texts;
        // The whole texts, where a tag's were longer than the fixed fields: their length, then them.
        if (end + 4 <= bytes.size())
            end += 4 + (size_t(uint8_t(bytes[end])) | size_t(uint8_t(bytes[end + 1])) << 8 |
                        size_t(uint8_t(bytes[end + 2])) << 16 | size_t(uint8_t(bytes[end + 3])) << 24);
        entries.push_back(bytes.substr(at, end - at));
        at = end;
    }
    std::sort(entries.begin(), entries.end());
    std::string joined;
    for (const std::string& entry : entries)
        joined += entry;
    return joined;
}

const std::vector<DurableWriter> Writers{
    {"tag", "song.mp3", PrepareTag, WriteTag},
    {"id3v2-tag", "tagged.mp3", PrepareId3v2, WriteId3v2, true, Id3v2Meaning, true},
    {"playlist-save", "list.m3u", PrepareNothing, SavePlaylist},
    {"playlist-save-as", "saved.m3u", PrepareNothing, SavePlaylistAs},
    {"pls-export", "export.pls", PrepareNothing, ExportPls},
    {"html-export", "export.html", PrepareNothing, ExportHtml},
    {"settings", "config/tunaria/user.reg", PrepareNothing, WriteSettings},
    {"track-cache", "cache/tunaria/track-info", PrepareTracks, SaveTrackCache, false, CacheEntries},
};

} // namespace

const std::vector<DurableWriter>& DurableWriters() {
    return Writers;
}

const DurableWriter* FindDurableWriter(const std::string& name) {
    for (const DurableWriter& writer : Writers)
        if (name == writer.Name)
            return &writer;
    return nullptr;
}

std::string MeaningOf(const DurableWriter& writer, const std::string& bytes) {
    return writer.Meaning != nullptr ? writer.Meaning(bytes) : bytes;
}

void UseSettingsIn(const std::string& folder) {
    setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
}
