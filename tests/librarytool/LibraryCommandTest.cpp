// The library command line: its commands on a small library, the settings they keep, the summary line,
// the search's lines and JSON, and what it says of bad input; then the program itself.
#include "librarytool/LibraryCommand.h"
#include "app/SettingsStore.h"
#include "tests/library/LibraryFixture.h"
#include "tests/support/ScratchEnvironment.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <sstream>

namespace {

// What one command left behind, the two streams kept apart so that a test can require one to be
// empty.
struct Outcome {
    int Status;
    std::string Out, Err;
};

class CommandTest : public testing::Test {
protected:
    void SetUp() override {
        // one.mp3 is track 2 and two.mp3 is track 1, so an order by track differs from an order by
        // file name. The texts are title, artist, album, album artist, year, track, disc and
        // genre.
        WriteSong(music.File("Rock/one.mp3"),
                  {"Highway Song", "Äsa Band", "Roads", "", "1979", "2", "1", "Rock"});
        WriteSong(music.File("Rock/two.mp3"),
                  {"Back Roads", "Äsa Band", "Roads", "", "1979", "1", "1", "Rock"});
        WriteSong(music.File("Jazz/three.mp3"),
                  {"Blue \"Note\"", "Coltrane", "Giant", "", "1960", "1", "", "Jazz"});
        // Holds no audio, so a scan of the folder counts it as skipped and stores three of the
        // four files.
        music.Write("Jazz/broken.mp3", "no audio");
        AgeFiles(music.Path());
        real = RealFolder(music.Path());
        // The layer's registry file is chosen once a process; each test starts with no folder.
        TSettingsStore settings;
        PositionOnSettingsKey(settings, true);
        // An empty list is stored, which is not the same as no value: with an empty list the
        // library has no folder, with no value the music folder stands in.
        WriteLibraryFolders(settings, {});
    }
    // Opens the settings anew for each command, as separate runs of the program would, so what one
    // command keeps reaches the next only through the stored settings and the database.
    Outcome Run(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        TSettingsStore settings;
        const int status = RunLibraryCommand(args, {&settings, data.File("library.db"), false}, out, err);
        return {status, out.str(), err.str()};
    }

    ScratchRegistry registry;
    ScratchFolder music{"tunaria-music"};
    ScratchFolder data{"tunaria-library"};
    std::string real;
};

TEST_F(CommandTest, AddScanSearchAndRemove) {
    // The trailing slash of the second folder is dropped: status lists it without one.
    EXPECT_EQ(Run({"add", music.File("Rock"), music.Path() + "/Jazz/"}).Status, 0);
    EXPECT_EQ(Run({"add", music.File("Rock")}).Status, 0); // already there: once
    Outcome status = Run({"status"});
    EXPECT_EQ(status.Status, 0);
    EXPECT_NE(
        status.Out.find("Folders:\n  " + music.File("Rock") + "\n  " + music.File("Jazz") + "\nTracks: 0\n"),
        std::string::npos)
        << status.Out;

    Outcome scan = Run({"scan"});
    EXPECT_EQ(scan.Status, 0) << scan.Err;
    EXPECT_EQ(scan.Out, "3 tracks stored, 3 added, 0 changed, 0 removed, 1 skipped\n");
    EXPECT_EQ(scan.Err, ""); // no progress off a terminal
    // Nothing was touched in between, so the stored tracks are kept as they are; the file without
    // audio is not stored and is counted as skipped again.
    EXPECT_EQ(Run({"scan"}).Out, "3 tracks stored, 0 added, 0 changed, 0 removed, 1 skipped\n");

    // The words match without regard to case or accent and may lie in different fields: one.mp3
    // has asa in its artist and ROA only in its album.
    Outcome search = Run({"search", "asa", "ROA"});
    EXPECT_EQ(search.Status, 0);
    EXPECT_EQ(search.Out, real + "/Rock/two.mp3\n" + real + "/Rock/one.mp3\n"); // track 1, then 2
    search = Run({"search", "--json", "blue"});
    EXPECT_EQ(search.Out,
              "{\"path\": \"" + real +
                  "/Jazz/three.mp3\", \"title\": \"Blue \\\"Note\\\"\", \"artist\": \"Coltrane\", "
                  "\"album\": \"Giant\", \"albumartist\": \"\", \"year\": \"1960\", \"track\": \"1\", "
                  "\"disc\": \"\", \"genre\": \"Jazz\", \"seconds\": 0}\n");
    search = Run({"search", "nothing", "matches"});
    EXPECT_EQ(search.Status, 0);
    EXPECT_EQ(search.Out + search.Err, "");

    // Removing a folder drops its tracks at once, with no scan in between: three tracks less the
    // two of Rock leave one.
    EXPECT_EQ(Run({"remove", music.File("Rock")}).Status, 0);
    EXPECT_EQ(Run({"search", "roads"}).Out, "");
    status = Run({"status"});
    EXPECT_NE(status.Out.find("Folders:\n  " + music.File("Jazz") + "\nTracks: 1\n"), std::string::npos)
        << status.Out;
    EXPECT_EQ(Run({"remove", music.File("Jazz")}).Status, 0);
    EXPECT_NE(Run({"status"}).Out.find("Folders: none\nTracks: 0\n"), std::string::npos);
}

TEST_F(CommandTest, BadInputIsSaidOnStandardErrorWithANonZeroStatus) {
    const struct {
        std::vector<std::string> Args;
        // 2 is for a command line that is wrong in itself, 1 for a well-formed command that fails
        // on the folder it names.
        int Status;
        const char* Says;
    } cases[] = {
        {{}, 2, "no command given"},
        {{"frobnicate"}, 2, "unknown command frobnicate"},
        {{"add"}, 2, "no folder given"},
        {{"add", "--recursive", "x"}, 2, "unknown option --recursive"},
        {{"add", "/nonexistent/folder"}, 1, "/nonexistent/folder: No such file or directory"},
        {{"remove", "/not/in/library"}, 1, "not a folder of the library"},
        {{"search", "--xml", "a"}, 2, "unknown option --xml"},
        {{"search"}, 2, "no word given"},
        {{"scan", "now"}, 2, "unexpected now"},
    };
    for (const auto& c : cases) {
        const Outcome run = Run(c.Args);
        EXPECT_EQ(run.Status, c.Status) << c.Says;
        EXPECT_NE(run.Err.find(c.Says), std::string::npos) << run.Err;
        EXPECT_EQ(run.Out, "");
    }
    // A file is no folder.
    const Outcome file = Run({"add", music.File("Jazz/broken.mp3")});
    EXPECT_EQ(file.Status, 1);
    EXPECT_NE(file.Err.find("Not a directory"), std::string::npos) << file.Err;
    EXPECT_EQ(Run({"--help"}).Status, 0);
}

TEST_F(CommandTest, ADamagedDatabaseIsSetAsideWithOneMessageAndAScanFillsANewOne) {
    // The folder goes into the settings, not the database, so the scan still knows where to look
    // once the database is overwritten.
    Run({"add", music.Path()});
    WriteFile(data.File("library.db"), std::string(10000, 'j'));
    const Outcome scan = Run({"scan"});
    EXPECT_EQ(scan.Status, 0);
    EXPECT_EQ(scan.Out, "3 tracks stored, 3 added, 0 changed, 0 removed, 1 skipped\n");
    EXPECT_NE(scan.Err.find("is damaged. It was set aside as " + data.File("library.db.set-aside-")),
              std::string::npos)
        << scan.Err;
    // The scan before left a readable database, so the message does not come again.
    EXPECT_EQ(Run({"scan"}).Err, "");
}

TEST_F(CommandTest, WithNoFolderStoredTheMusicFolderIsTheLibrary) {
    Environment environment;
    environment.Set("XDG_MUSIC_DIR", music.Path());
    {
        // Scoped so that this store is destroyed before Run opens its own.
        TSettingsStore settings;
        PositionOnSettingsKey(settings, true);
        settings.RemoveValue(LibraryFoldersSetting.Name);
    }
    const Outcome status = Run({"status"});
    EXPECT_NE(status.Out.find("Folders:\n  " + music.Path() + "\n"), std::string::npos) << status.Out;
}

TEST_F(CommandTest, TheProgramScansAndSearchesWithTheSettingsAndDataOfTheUser) {
    Environment environment;
    environment.Set("XDG_DATA_HOME", data.Path());
    // Goes through the shell, hence the quotes around the path given to add, and discards standard
    // error. The output is read to its end before pclose, which waits for the program and returns
    // a wait status from which WEXITSTATUS takes the exit code.
    const auto run = [](const std::string& args) {
        FILE* pipe = popen((std::string(TUNARIA_LIBRARY) + " " + args + " 2>/dev/null").c_str(), "r");
        std::string out;
        char buffer[4096];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, n);
        const int status = pclose(pipe);
        return std::make_pair(WEXITSTATUS(status), out);
    };
    EXPECT_EQ(run("add '" + music.Path() + "'").first, 0);
    EXPECT_EQ(run("scan"),
              std::make_pair(0, std::string("3 tracks stored, 3 added, 0 changed, 0 removed, 1 skipped\n")));
    EXPECT_EQ(run("search coltrane"), std::make_pair(0, real + "/Jazz/three.mp3\n"));
    // The program picks its own database path under XDG_DATA_HOME, unlike Run, which is handed
    // one.
    EXPECT_TRUE(std::filesystem::exists(data.File("tunaria/library.db")));
    EXPECT_EQ(run("search --nope x").first, 2);
    EXPECT_NE(run("--help").second.find("Usage: tunaria-library add"), std::string::npos);
}

} // namespace
