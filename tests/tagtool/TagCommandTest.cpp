// The command line itself: its lines, its JSON, its options and what it says when a file cannot be
// read or written.
#include "tagtool/TagCommand.h"

#include "tests/support/Mp3Fixture.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// What one run of the command leaves behind: its exit status and all it wrote to each stream, as
// text that tests can compare byte for byte.
struct Outcome {
    int Status;
    std::string Out, Err;
};

// Runs the command inside the test process, with string streams in place of the console. The
// arguments start at the subcommand, with no program name before it.
Outcome Tag(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = RunTagCommand(args, out, err);
    return {status, out.str(), err.str()};
}

} // namespace

TEST(TagCommand, ShowsOneLineOrOneJsonObjectPerFile) {
    ScratchFolder dir;
    // The body of an APIC frame: encoding 0, the MIME type with its closing zero, picture type 3
    // and an empty description, 14 bytes in all. The 1234 bytes added next are the image itself,
    // so show must report 1234 and not 1248.
    Bytes picture{0, 'i', 'm', 'a', 'g', 'e', '/', 'j', 'p', 'e', 'g', 0, 3, 0};
    picture.resize(picture.size() + 1234, 0xD8);
    // Each frame tries one rule of reading: the title holds a tab and beats the ID3v1 title "v1",
    // the two artist values split by a zero byte become "One; Two", and "(17)" becomes Rock. The
    // album stands only in the ID3v1 tag and has to come from there. The quotes in the file name
    // matter for the JSON run.
    const std::string tagged =
        dir.Write("tagged \"q\".mp3",
                  Mp3Bytes(Id3v2Bytes({4,
                                       {{"TIT2", TextBody(Id3v2Encoding::Utf8, "Tab\there \xE2\x98\x83")},
                                        {"TPE1", Bytes{3, 'O', 'n', 'e', 0, 'T', 'w', 'o'}},
                                        {"TCON", TextBody(Id3v2Encoding::Utf8, "(17)")},
                                        {"APIC", picture}}}),
                           5000, Id3v1Bytes({.Song = "v1", .Album = "From v1"})));
    const std::string plain = dir.Write("plain.mp3", Mp3Bytes({}, 5000));

    Outcome run = Tag({"show", tagged, plain});
    EXPECT_EQ(run.Status, 0);
    // Tabs separate the fields, so the tab inside the title must come out as a backslash and a t.
    // The file name's quotes stay as they are here. The plain file still gets every field name,
    // with empty values.
    EXPECT_EQ(run.Out,
              tagged +
                  "\ttitle=Tab\\there \xE2\x98\x83\tartist=One; Two\talbum=From v1\talbumartist=\tyear="
                  "\ttrack=\tdisc=\tgenre=Rock\tcomment=\tpicture=image/jpeg 1234\tid3v2=2.4\tid3v1=yes\n" +
                  plain +
                  "\ttitle=\tartist=\talbum=\talbumartist=\tyear=\ttrack=\tdisc=\tgenre=\tcomment="
                  "\tpicture=\tid3v2=\tid3v1=no\n");

    run = Tag({"show", "--json", tagged, plain});
    EXPECT_EQ(run.Status, 0);
    // JSON escapes the quotes in the file name as well as the tab. Missing texts are empty
    // strings, while a missing picture or ID3v2 tag is null and id3v1 is a plain boolean.
    EXPECT_EQ(
        run.Out,
        "{\"file\": \"" + dir.Path() +
            "/tagged \\\"q\\\".mp3\", \"title\": \"Tab\\there \xE2\x98\x83\", \"artist\": \"One; Two\", "
            "\"album\": \"From v1\", \"albumartist\": \"\", \"year\": \"\", \"track\": \"\", \"disc\": \"\", "
            "\"genre\": \"Rock\", \"comment\": \"\", \"picture\": {\"mime\": \"image/jpeg\", \"bytes\": "
            "1234}, "
            "\"id3v2\": \"2.4\", \"id3v1\": true}\n"
            "{\"file\": \"" +
            plain +
            "\", \"title\": \"\", \"artist\": \"\", \"album\": \"\", \"albumartist\": \"\", \"year\": \"\", "
            "\"track\": \"\", \"disc\": \"\", \"genre\": \"\", \"comment\": \"\", \"picture\": null, "
            "\"id3v2\": null, \"id3v1\": false}\n");

    // A file that cannot be read is named with the reason; the others are still shown.
    run = Tag({"show", dir.File("missing.mp3"), plain});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err,
              "tunaria-tag: Unable to read " + dir.File("missing.mp3") + ": No such file or directory.\n");
    // The output begins with the second file's path, so the missing file left no partial line of
    // its own.
    EXPECT_EQ(run.Out.substr(0, plain.size()), plain);
}

TEST(TagCommand, SetsEveryFileItCanAndNamesEachOneItCannot) {
    ScratchFolder dir;
    const std::string a = dir.Write("a.mp3", Mp3Bytes(Id3v2TitleTag(3, "old"), 5000));
    const std::string text = dir.Write("text.mp3", Bytes(3000, 'x'));
    const std::string b = dir.Write("b.mp3", Mp3Bytes({}, 5000));
    // Both ways to give a value are used, "--title=New" and "--genre Jazz". The two files that
    // must fail stand between a and b, so b gets its tags only if the run goes on after a failure.
    const Outcome run =
        Tag({"set", "--title=New", "--genre", "Jazz", "--track", "2/9", a, dir.File("missing.mp3"), text, b});
    EXPECT_EQ(run.Status, 1);
    // The errors come in the order of the arguments, one line for each failed file, and any
    // failure makes the status 1.
    EXPECT_EQ(run.Err, "tunaria-tag: Unable to write the tags of " + dir.File("missing.mp3") +
                           ": No such file or directory.\n"
                           "tunaria-tag: Unable to write the tags of " +
                           text + ": it is not an MP3 file.\n");
    // One of these files had an ID3v2.3 title and the other had no tag, so both replacing a field
    // and making a new tag are covered.
    for (const std::string& file : {a, b}) {
        const Outcome shown = Tag({"show", "--json", file});
        EXPECT_NE(shown.Out.find("\"title\": \"New\""), std::string::npos) << shown.Out;
        EXPECT_NE(shown.Out.find("\"genre\": \"Jazz\""), std::string::npos);
        EXPECT_NE(shown.Out.find("\"track\": \"2/9\""), std::string::npos);
    }
    // A refused file keeps its bytes exactly.
    EXPECT_EQ(ReadFileBytes(text), Bytes(3000, 'x'));
    // An empty value removes the field.
    EXPECT_EQ(Tag({"set", "--title", "", a}).Status, 0);
    EXPECT_NE(Tag({"show", "--json", a}).Out.find("\"title\": \"\""), std::string::npos);
}

// A wrong command line gives status 2, unlike the 1 for a file that fails during the work.
// Pictures are checked before the first write too, so a bad one counts as a wrong command line.
TEST(TagCommand, RefusesAWrongCommandLineBeforeWritingAnything) {
    ScratchFolder dir;
    const Bytes before = Mp3Bytes(Id3v2TitleTag(4, "old"), 5000);
    const std::string file = dir.Write("a.mp3", before);
    // The name ends in .png but the content is text, so the refusal has to come from the bytes and
    // not from the extension.
    const std::string notImage = dir.Write("not.png", "plain text");
    const struct Case {
        const char* Name;
        std::vector<std::string> Args;
        // The text the error output must begin with; what follows it is not compared.
        std::string Err;
    } cases[] = {
        {"no command", {}, ""},
        {"unknown command", {"list", file}, "tunaria-tag: unknown command list\n"},
        {"unknown option", {"set", "--colour", "red", file}, "tunaria-tag: set: unknown option --colour\n"},
        {"a value missing", {"set", file, "--title"}, "tunaria-tag: set: --title needs a value\n"},
        {"no file", {"set", "--title", "x"}, "tunaria-tag: set: no file given\n"},
        {"both picture options",
         {"set", "--picture", notImage, "--remove-picture", file},
         "tunaria-tag: set: --picture and --remove-picture cannot go together\n"},
        {"no image",
         {"set", "--picture", notImage, file},
         "tunaria-tag: The picture " + notImage + " is no JPEG, PNG, GIF, WebP or BMP image.\n"},
        {"a missing image",
         {"set", "--picture", dir.File("none.png"), file},
         "tunaria-tag: Unable to read the picture " + dir.File("none.png") +
             ": No such file or directory.\n"},
        {"show without files", {"show", "--json"}, "tunaria-tag: show: no file given\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const Outcome run = Tag(c.Args);
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(run.Err.substr(0, c.Err.size()), c.Err);
        // Several cases name a good file next to the mistake, one of them even before the faulty
        // option, so a command that wrote while still parsing would be caught here.
        EXPECT_EQ(ReadFileBytes(file), before);
    }
    const Outcome help = Tag({"--help"});
    EXPECT_EQ(help.Status, 0);
    // The expected text is exactly 40 characters long, which is why 40 are cut from the output;
    // keep both in step when the usage line changes.
    EXPECT_EQ(help.Out.substr(0, 40), "Usage: tunaria-tag show [--json] FILE...");
    EXPECT_NE(help.Out.find("--remove-picture"), std::string::npos);
    EXPECT_EQ(Tag({"set", "--help"}).Out, help.Out);
}
