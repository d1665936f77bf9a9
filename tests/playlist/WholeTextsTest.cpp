// Rows show a tag's texts whole, however the files were read: one after another, on the loader's
// workers, or from the cache between runs; the HTML page takes them from the rows.
#include "playlist/HtmlExport.h"
#include "playlist/PlaylistModel.h"
#include "playlist/TrackInfoCache.h"
#include "playlist/TrackInfoLoader.h"

#include "tests/support/Mp3Fixture.h"

#include <gtest/gtest.h>

namespace {

const std::string LongTitle = "A very long modern title beyond thirty bytes & <more>";
const std::string LongAlbum = "An album whose name is longer than thirty bytes";

struct Files {
    ScratchFolder Dir;
    std::string Modern, Both, Old;
    Files() {
        Modern = Dir.Write("modern.mp3",
                           Mp3Bytes(Id3v2Bytes({4,
                                                {{"TIT2", TextBody(Id3v2Encoding::Utf8, LongTitle)},
                                                 {"TALB", TextBody(Id3v2Encoding::Utf8, LongAlbum)},
                                                 {"TCON", TextBody(Id3v2Encoding::Utf8, "Shoegaze")}}}),
                                    20'000));
        Both = Dir.Write("both.mp3",
                         Mp3Bytes(Id3v2TitleTag(3, LongTitle), 20'000,
                                  Id3v1Bytes({.Song = "cut v1 title", .Artist = "v1 artist", .Genre = 17})));
        Old = Dir.Write("old.mp3", Mp3Bytes({}, 20'000, Id3v1Bytes({.Song = "Old song", .Genre = 17})));
    }
    std::vector<std::string> All() const { return {Modern, Both, Old}; }
};

// Title, artist, album, genre of each row.
std::vector<std::array<std::string, 4>> Texts(const PlaylistModel& model) {
    std::vector<std::array<std::string, 4>> texts;
    for (const PlaylistRow& row : model.Rows())
        texts.push_back({std::string(row.Caption()), std::string(row.Column(1)), std::string(row.Column(2)),
                         std::string(row.Column(4))});
    return texts;
}

const std::vector<std::array<std::string, 4>> Expected{
    {"01 - " + LongTitle, "", LongAlbum, "Shoegaze"},
    {"02 - " + LongTitle, "v1 artist", "", "Rock"},
    {"03 - Old song", "", "", "Rock"},
};

} // namespace

TEST(WholeTexts, OnlyWhatTheRecordCutIsKeptBesideIt) {
    Files f;
    for (const auto& [path, packed] : {std::pair{f.Modern, true}, {f.Both, true}, {f.Old, false}}) {
        TTrackInfo info{};
        std::string whole;
        EXPECT_EQ(ReadRowTrack(info, whole, path), tiTagFound);
        EXPECT_EQ(!whole.empty(), packed) << path;
        EXPECT_TRUE(IsPackedRowTexts(whole));
    }
    EXPECT_FALSE(IsPackedRowTexts(std::string("\x09\x01\x00\x00\x00x", 6))); // no such text
    EXPECT_FALSE(IsPackedRowTexts(std::string("\x00\x09\x00\x00\x00x", 6))); // longer than it is
}

TEST(WholeTexts, EveryWayOfReadingGivesTheSameWholeRows) {
    Files f;
    PlaylistModel plain;
    plain.AddFiles(f.All());
    EXPECT_EQ(Texts(plain), Expected);

    // On the loader, through a cache; then again from the cache's file in a new run.
    const std::string cacheFile = f.Dir.File("cache/track-info");
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        TrackInfoCache::Options options;
        options.SettleNs = 0; // the files were just written
        auto cache = std::make_shared<TrackInfoCache>(cacheFile, options);
        const std::unique_ptr<TrackInfoLoader> loader = CachedTrackInfoLoader(cache, 2);
        PlaylistModel model;
        LoadRows(model, model.BeginAddFiles(f.All()), *loader);
        EXPECT_EQ(Texts(model), Expected);
        ASSERT_TRUE(loader->WaitIdle(std::chrono::seconds(10)));
    }
    TrackInfoCache reread(cacheFile);
    TTrackInfo info{};
    std::string whole;
    reread.Read(info, whole, f.Modern);
    EXPECT_EQ(MakeTrackRow(1, f.Modern, info, tiTagFound, whole).Caption(), "01 - " + LongTitle);

    // The page shows them whole, escaped.
    const std::vector<std::string> page = HtmlPageLines(plain.Rows(), "t", {2026, 12, 18, 5, 9, 0, 0});
    bool found = false;
    for (const std::string& line : page)
        found = found || line.find(EscapeHtml(LongTitle)) != std::string::npos;
    EXPECT_TRUE(found);
}
