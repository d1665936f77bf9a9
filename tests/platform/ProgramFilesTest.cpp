// Finding the player, tunhook and the read-me beside the program (build tree) or in the installed folders.
#include "platform/ProgramFiles.h"
#include "tests/support/TestDesktop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using platform::FindProgramFile;
using platform::ProgramFileFolders;
using platform::ProgramFileKind;

namespace {

namespace fs = std::filesystem;

// A prefix of its own with an empty bin/, and where the install layout puts each kind.
class ProgramFilesTest : public ::testing::Test {
protected:
    // Makes only bin(); a test that wants an installed folder creates it through put(). It is also
    // called by hand to get a second, empty prefix within one test.
    void SetUp() override {
        prefix = scratchFolder() + "/" + uniqueName("prefix");
        fs::create_directories(bin());
    }
    std::string bin() const { return prefix + "/bin"; }
    std::string installed(ProgramFileKind kind) const {
        // The folder is given relative to the program's folder, so it is joined to bin() and then
        // normalised as text. Without that step the joined path could not be compared as a string
        // with prefix or with what ProgramFileFolders returns.
        return (fs::path(bin()) / platform::InstalledFolderFromProgram(kind)).lexically_normal().string();
    }
    // Creates any parent folders first, since opening an ofstream does not. The stream is a
    // temporary, so it is closed and the file is on disk when put() returns.
    static void put(const std::string& path) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << "x";
    }
    std::string prefix;
};

TEST_F(ProgramFilesTest, TheInstalledFoldersSitBesideBinUnderThePrefix) {
    for (const ProgramFileKind kind :
         {ProgramFileKind::Helper, ProgramFileKind::Document, ProgramFileKind::Translation}) {
        const std::string folder = installed(kind);
        // rfind with position 0 can match only at the start, so a result of 0 means that folder
        // begins with the prefix.
        EXPECT_EQ(folder.rfind(prefix + "/", 0), 0u) << folder; // inside the prefix
        EXPECT_NE(folder, bin());
        EXPECT_EQ(ProgramFileFolders(bin(), kind), (std::vector<std::string>{bin(), folder}));
    }
    EXPECT_NE(installed(ProgramFileKind::Helper), installed(ProgramFileKind::Document));
    EXPECT_NE(installed(ProgramFileKind::Translation), installed(ProgramFileKind::Document));
    EXPECT_TRUE(installed(ProgramFileKind::Translation).ends_with("/share/tunaria/translations"));
    // With no program folder there is nothing to search, so the list is empty rather than holding
    // a bare relative path.
    EXPECT_TRUE(ProgramFileFolders("", ProgramFileKind::Helper).empty());
}

TEST_F(ProgramFilesTest, BesideTheProgramComesFirstThenTheInstalledFolder) {
    struct Case {
        const char* name;
        ProgramFileKind kind;
        bool beside, installedToo;
        bool expectBeside;
    };
    const Case cases[] = {
        {"winplay3", ProgramFileKind::Helper, true, false, true},      // the build tree
        {"tunhook.so", ProgramFileKind::Helper, false, true, false},   // an install
        {"winplay3", ProgramFileKind::Helper, true, true, true},       // both: the build tree's own
        {"readme.txt", ProgramFileKind::Document, false, true, false}, // the installed read-me
        {"readme.txt", ProgramFileKind::Document, true, false, true},
        {"tunaria_de.qm", ProgramFileKind::Translation, false, true, false}, // an install's catalogue
        {"tunaria_de.qm", ProgramFileKind::Translation, true, true, true},   // the build tree's
        {"winplay3", ProgramFileKind::Helper, false, false, true}, // nowhere: named beside the program
    };
    for (const Case& c : cases) {
        // Starts each case on a fresh prefix. With a shared one, the last case would find the
        // winplay3 that the first case put beside the program and would no longer cover a file
        // that is nowhere.
        SetUp();
        const std::string beside = bin() + "/" + c.name;
        const std::string there = installed(c.kind) + "/" + c.name;
        if (c.beside)
            put(beside);
        if (c.installedToo)
            put(there);
        EXPECT_EQ(FindProgramFile(bin(), c.name, c.kind), c.expectBeside ? beside : there)
            << c.name << " beside " << c.beside << " installed " << c.installedToo;
    }
}

TEST_F(ProgramFilesTest, AFileOfTheOtherKindsFolderIsNotFound) {
    // The file exists, but in the folder of another kind, so the search falls back to the name
    // beside the program. The expected path is therefore one where no file has been put.
    put(installed(ProgramFileKind::Document) + "/winplay3");
    EXPECT_EQ(FindProgramFile(bin(), "winplay3", ProgramFileKind::Helper), bin() + "/winplay3");
    put(installed(ProgramFileKind::Helper) + "/readme.txt");
    EXPECT_EQ(FindProgramFile(bin(), "readme.txt", ProgramFileKind::Document), bin() + "/readme.txt");
}

TEST_F(ProgramFilesTest, WithoutAnExecutableFolderTheNameIsTakenFromTheWorkingFolder) {
    // Goes with the empty folder list checked above: the fallback still has to yield a usable
    // path, here one relative to the working folder.
    EXPECT_EQ(FindProgramFile("", "winplay3", ProgramFileKind::Helper), "./winplay3");
}

TEST(ProgramFiles, TheRunningTestFindsTheBuildTreesHelpersBesideItself) {
    EXPECT_EQ(platform::ExecutableFolder(), binFolder());
    EXPECT_EQ(FindProgramFile("platform_test_peer", ProgramFileKind::Helper),
              binFolder() + "/platform_test_peer");
}

} // namespace
