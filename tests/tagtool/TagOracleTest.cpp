// Two readers that are not ours, mutagen and TagLib, read every file these tests write with
// tunaria-tag exactly as `tunaria-tag show` does: ID3v2.3 and 2.4, with and without padding, with
// and without ID3v1 and APEv2 tags, new tags of either version.
#include "tagtool/TagCommand.h"

#include "tests/support/Mp3Fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

namespace {

// What a program prints for the files, one line each.
std::vector<std::string> Lines(const std::string& command, const std::vector<std::string>& files) {
    // The command goes through a shell, so each path is put in single quotes and must not contain
    // one itself.
    std::string line = command;
    for (const std::string& f : files)
        line += " '" + f + "'";
    std::vector<std::string> lines;
    FILE* out = popen(line.c_str(), "r");
    // Without a pipe the list stays empty, and the caller's check of the line count fails.
    if (out == nullptr)
        return lines;
    std::string text;
    char buffer[4096];
    // Reads until the program closes its output; pclose comes only after that, so the program
    // never writes into a closed pipe.
    while (size_t n = fread(buffer, 1, sizeof buffer, out))
        text.append(buffer, n);
    pclose(out);
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    return lines;
}

// Runs show inside the test process. Splitting at newlines gives one entry per file because show
// escapes the newlines within texts.
std::vector<std::string> Ours(const std::vector<std::string>& files) {
    std::ostringstream out, err;
    std::vector<std::string> args{"show"};
    args.insert(args.end(), files.begin(), files.end());
    EXPECT_EQ(RunTagCommand(args, out, err), 0) << err.str();
    std::istringstream in(out.str());
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    return lines;
}

// The line without its last field (the oracles' APEv2 title), and that field.
std::pair<std::string, std::string> SplitApe(const std::string& line) {
    // Searches from the end, where the field stands; 5 is the length of the tab and "ape=". A line
    // without the field yields "?", which equals neither an expected title nor the empty string,
    // so the comparison fails visibly.
    const size_t tab = line.rfind("\tape=");
    if (tab == std::string::npos)
        return {line, "?"};
    return {line.substr(0, tab), line.substr(tab + 5)};
}

// A minimal APEv2 tag without a header: one item, Title with the value "apev2", and a 32-byte
// footer.
Bytes Ape() {
    Bytes item{5, 0, 0, 0, 0, 0, 0, 0, 'T', 'i', 't', 'l', 'e', 0, 'a', 'p', 'e', 'v', '2'};
    Bytes footer{'A', 'P', 'E', 'T', 'A', 'G', 'E', 'X', 0xD0, 0x07, 0, 0};
    // The size in the footer counts the items and the footer itself: 19 + 32 = 51, written low
    // byte first as 51, 0, 0, 0.
    const uint32_t size = uint32_t(item.size() + 32);
    for (int i = 0; i < 4; ++i)
        footer.push_back(uint8_t(size >> (8 * i)));
    footer.insert(footer.end(), {1, 0, 0, 0, 0, 0, 0, 0});
    footer.insert(footer.end(), 8, 0);
    return Join({item, footer});
}

// Applies one set of options to all the files in a single command. Any error text fails the test
// even if the status is 0.
int Set(std::vector<std::string> args, const std::vector<std::string>& files) {
    std::ostringstream out, err;
    args.insert(args.begin(), "set");
    args.insert(args.end(), files.begin(), files.end());
    const int status = RunTagCommand(args, out, err);
    EXPECT_EQ(err.str(), "");
    return status;
}

} // namespace

TEST(TagOracles, MutagenAndTagLibReadWhatTunariaTagWrites) {
    ScratchFolder dir;
    // The image starts with the PNG signature, so the command accepts it. At 20,008 bytes it
    // cannot fit into the 2048 bytes of padding, so the first edit has to enlarge even the padded
    // tags.
    const std::string png = dir.Write("cover.png", "\x89PNG\r\n\x1A\n" + std::string(20'000, 'p'));
    const std::string jpeg = dir.Write("small.jpg", "\xFF\xD8\xFF\xE0" + std::string(300, 'j'));
    const Bytes audio = Mp3Bytes({}, 30'000);
    // Ends up with 20 files: 4 without an ID3v2 tag, and 8 for each of the versions 3 and 4. The
    // flags in hasApe run parallel to the files and must be added in the same order.
    std::vector<std::string> files;
    std::vector<bool> hasApe;
    for (int version : {0, 3, 4})
        for (size_t padding : {size_t(0), size_t(2048)})
            for (bool v1 : {false, true})
                for (bool ape : {false, true}) {
                    // Padding belongs to an ID3v2 tag, so without one the second size would only
                    // repeat the same files.
                    if (version == 0 && padding > 0)
                        continue;
                    // The old texts use different encodings, and the PRIV frame is one that show
                    // has no field for.
                    const Bytes tag =
                        version == 0
                            ? Bytes{}
                            : Id3v2Bytes({version,
                                          {{"TIT2", TextBody(Id3v2Encoding::Utf16LeBom, "Old")},
                                           {"TPE1", TextBody(Id3v2Encoding::Latin1, "Artist")},
                                           {"COMM", CommentBody(Id3v2Encoding::Latin1, "Notes", "own")},
                                           {"PRIV", Bytes(100, 'p')}},
                                          {},
                                          padding});
                    const Bytes id3v1 =
                        v1 ? Id3v1Bytes({.Song = "v1 song", .Album = "v1 album", .Genre = 8}) : Bytes{};
                    // The version in the name is used again at the end of the test, which finds
                    // the 2.4 files by "/t4-".
                    const std::string name = "t" + std::to_string(version) + "-" + std::to_string(padding) +
                                             (v1 ? "-v1" : "") + (ape ? "-ape" : "") + ".mp3";
                    // ID3v2 goes in front of the audio and ID3v1 takes the last 128 bytes, so the
                    // APEv2 tag has to stand before ID3v1 to be found.
                    files.push_back(dir.Write(name, Join({tag, audio, ape ? Ape() : Bytes{}, id3v1})));
                    hasApe.push_back(ape);
                }
    // One after another: texts whole, a cover, then fields removed and the cover replaced.
    const std::vector<std::vector<std::string>> edits{
        {"--title", "A very long modern title beyond thirty bytes \xE2\x98\x83", "--albumartist", "Various",
         "--year", "2004", "--track", "3/12", "--disc", "1/2", "--genre", "Jazz", "--comment",
         "Caf\xC3\xA9 comment", "--picture", png},
        {"--artist", "", "--album", "Album \xC3\xA9", "--picture", jpeg, "--track", "4"},
        {"--remove-picture", "--comment", "", "--title", "Short"},
    };
    // Each step edits what the one before left in the files, so the order counts: the cover
    // replaced in the second step is the one set in the first.
    for (size_t step = 0; step < edits.size(); ++step) {
        SCOPED_TRACE(step);
        std::vector<std::string> args = edits[step];
        if (step == 0)
            args.push_back("--id3v23"); // the files without a tag get 2.3 once
        ASSERT_EQ(Set(args, files), 0);
        const std::vector<std::string> ours = Ours(files);
        const std::vector<std::string> mutagen = Lines(MUTAGEN_DUMP, files);
        const std::vector<std::string> taglib = Lines(TAGLIB_DUMP, files);
        // The counts are asserted before the lines are compared by index; a reader that printed
        // too few would otherwise be read past its end.
        ASSERT_EQ(ours.size(), files.size());
        ASSERT_EQ(mutagen.size(), files.size());
        ASSERT_EQ(taglib.size(), files.size());
        for (size_t i = 0; i < files.size(); ++i) {
            SCOPED_TRACE(files[i]);
            // show prints no APEv2 title, so that field is cut off first. The rest must match to
            // the byte, including the picture's size and the tag version.
            const auto [m, mApe] = SplitApe(mutagen[i]);
            const auto [t, tApe] = SplitApe(taglib[i]);
            EXPECT_EQ(m, ours[i]) << "mutagen";
            EXPECT_EQ(t, ours[i]) << "TagLib";
            // The title in the APEv2 tag must still be "apev2" after --title changed the ID3
            // title, and a file without such a tag must not show one.
            EXPECT_EQ(mApe, hasApe[i] ? "apev2" : "");
            EXPECT_EQ(tApe, hasApe[i] ? "apev2" : "");
        }
    }
    // The files that had no tag got 2.3 and keep it; the others keep theirs.
    for (const std::string& line : Ours(files)) {
        // Only the t4 files are expected at 2.4. The t0 files were made 2.3 by the first step, and
        // the later steps, which do not pass --id3v23, must not change that.
        const bool was24 = line.find("/t4-") != std::string::npos;
        EXPECT_NE(line.find(was24 ? "id3v2=2.4" : "id3v2=2.3"), std::string::npos) << line;
    }
}
