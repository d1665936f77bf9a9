// ShellExecuteA: programs started directly with one argument, everything else through xdg-open.
#include "platform/Shell.h"
#include "platform/Messages.h"
#include "tests/support/TestDesktop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/inotify.h>
#include <sys/stat.h>

namespace {

// Starts programs, documents and addresses through the shell calls and compares what the started
// process wrote down with what was asked for. SetUp gives each test a new folder, names the dump
// file in ARGDUMP_FILE for the child to inherit, and puts a recording xdg-open at the front of
// PATH. A test reads the returned handle as a number, where more than 32 means started, and then
// calls result(), which waits for the dump, returns its lines and deletes it. That deletion is
// what lets one test start several things in turn, as long as result() is called after each start.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = scratchFolder() + "/" + uniqueName("shell");
        std::filesystem::create_directory(folder);
        // This must lie directly in the folder, because result() watches the folder itself and
        // inotify does not look into subfolders.
        dump = folder + "/dump.txt";
        setenv("ARGDUMP_FILE", dump.c_str(), 1);
        // A stand-in xdg-open first in the search path records what it is asked to open.
        std::string bin = folder + "/bin";
        std::filesystem::create_directory(bin);
        // The script writes a .tmp file and renames it, so the dump appears whole or not at all
        // and the rename raises the IN_MOVED_TO that result() waits for. ${ARGDUMP_EXTRA+set}
        // tests whether the variable exists, so an empty value is still recorded. One argument
        // gives two lines, or three with the variable.
        std::ofstream(bin + "/xdg-open")
            << "#!/bin/sh\n"
               "{ echo \"argc=$#\"; for a in \"$@\"; do echo \"arg=$a\"; done;\n"
               "  if [ -n \"${ARGDUMP_EXTRA+set}\" ]; then echo \"env=ARGDUMP_EXTRA=$ARGDUMP_EXTRA\"; fi;\n"
               "} > \"$ARGDUMP_FILE.tmp\"\n"
               "mv \"$ARGDUMP_FILE.tmp\" \"$ARGDUMP_FILE\"\n";
        // Without execute permission the path search would pass over the script and could reach a
        // real xdg-open.
        chmod((bin + "/xdg-open").c_str(), 0755);
        // Copied into a string at once, since the setenv below may invalidate the pointer getenv
        // returned.
        oldPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
        // The old path stays behind the new folder because the script itself needs mv.
        setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
    }
    void TearDown() override { setenv("PATH", oldPath.c_str(), 1); }

    // The lines the started program wrote, once it has written them (it renames a whole file into place).
    std::vector<std::string> result() {
        // The watch is in place before the first look for the file. A dump renamed earlier is
        // found by exists(), a later one raises an event; looking first could miss a rename in
        // between and wait out the whole limit.
        const int watch = inotify_init1(IN_CLOEXEC);
        EXPECT_GE(watch, 0);
        inotify_add_watch(watch, folder.c_str(), IN_MOVED_TO);
        // Any file moved into the folder ends the wait, so the dump is looked for again each time.
        // The ten seconds apply to each wait; when they run out the returned list is empty, which
        // is why callers assert the size before indexing.
        for (pollfd p{watch, POLLIN, 0}; !std::filesystem::exists(dump) && poll(&p, 1, 10000) > 0;) {
            // The events are read only to drain them; left in the queue they would make every
            // following poll return at once.
            alignas(inotify_event) char events[4096];
            (void)!read(watch, events, sizeof events);
        }
        close(watch);
        std::vector<std::string> lines;
        std::ifstream in(dump);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        // A dump left here would be taken for the output of the next start.
        std::filesystem::remove(dump);
        return lines;
    }

    static INT_PTR code(HINSTANCE result) { return reinterpret_cast<INT_PTR>(result); }

    std::string folder;
    std::string dump;
    std::string oldPath;
    std::string argdump = binFolder() + "/platform_test_argdump";
};

TEST_F(ShellTest, AProgramGetsTheParameterTextAsOneArgumentAndTheShowState) {
    const std::string parameter = "/music/My Song; rm -rf $HOME `id` $(touch x) 'q' \"d\" | & > * \\ ~";
    INT_PTR started =
        code(ShellExecuteA(nullptr, "open", argdump.c_str(), parameter.c_str(), nullptr, SW_HIDE));
    EXPECT_GT(started, 32);
    std::vector<std::string> lines = result();
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], "argc=2");
    EXPECT_EQ(lines[1], "arg=" + parameter);
    EXPECT_EQ(lines[3], "show=0") << "SW_HIDE reached the child";
    EXPECT_EQ(lines[4], "inherited=no") << "the child's layer took the show state out of its environment";
    // Had a shell expanded the parameter in this folder, $(touch x) would have created the file.
    EXPECT_FALSE(std::filesystem::exists("x"));
}

TEST_F(ShellTest, NoParametersMeansNoArgumentAndARelativeProgramIsFoundInTheFolder) {
    INT_PTR started = code(
        ShellExecuteA(nullptr, nullptr, "platform_test_argdump", "", binFolder().c_str(), SW_SHOWNORMAL));
    EXPECT_GT(started, 32);
    std::vector<std::string> lines = result();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "argc=1");
    EXPECT_EQ(lines[1], "cwd=" + binFolder()) << "the child starts in the given folder";
    EXPECT_EQ(lines[2], "show=1");
}

TEST_F(ShellTest, ARelativeFolderAndProgramAreTakenFromTheCurrentFolder) {
    std::filesystem::path bin = binFolder();
    std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(bin.parent_path());
    std::string relativeFolder = bin.filename().string();
    INT_PTR started = code(
        ShellExecuteA(nullptr, "open", "platform_test_argdump", "x", relativeFolder.c_str(), SW_SHOWNORMAL));
    // Restored before the checks, so that a failing assertion cannot leave later tests in another
    // folder.
    std::filesystem::current_path(here);
    EXPECT_GT(started, 32);
    std::vector<std::string> lines = result();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "argc=2");
    EXPECT_EQ(lines[2], "cwd=" + bin.string()) << "the child starts in the folder";
}

// The script's $# leaves out the script's own name, so one argument is argc=1 here and not 2. A
// relative file is joined to the given directory, while addresses pass unchanged, blanks and $(id)
// included.
TEST_F(ShellTest, DocumentsAndAddressesGoToXdgOpenAsOneArgument) {
    std::ofstream(folder + "/readme.txt") << "read me";
    struct Case {
        const char* file;
        const char* directory;
        std::string opened;
    };
    const Case cases[] = {
        {"readme.txt", folder.c_str(), folder + "/readme.txt"},
        {"https://example.org/a b?x=1&y=$(id)", nullptr, "https://example.org/a b?x=1&y=$(id)"},
        {"mailto:someone@example.org?subject=hi there", nullptr,
         "mailto:someone@example.org?subject=hi there"},
    };
    for (const Case& c : cases) {
        INT_PTR opened = code(ShellExecuteA(nullptr, "open", c.file, nullptr, c.directory, SW_SHOWNORMAL));
        EXPECT_GT(opened, 32) << c.file;
        std::vector<std::string> lines = result();
        ASSERT_EQ(lines.size(), 2u) << c.file;
        EXPECT_EQ(lines[0], "argc=1");
        EXPECT_EQ(lines[1], "arg=" + c.opened);
    }
}

TEST_F(ShellTest, FailuresAreAtMost32) {
    EXPECT_EQ(code(ShellExecuteA(nullptr, "open", (folder + "/missing").c_str(), nullptr, nullptr, SW_SHOW)),
              SE_ERR_FNF);
    EXPECT_EQ(code(ShellExecuteA(nullptr, "print", argdump.c_str(), nullptr, nullptr, SW_SHOW)),
              SE_ERR_NOASSOC);
    EXPECT_EQ(code(ShellExecuteA(nullptr, "open", "", nullptr, nullptr, SW_SHOW)), SE_ERR_FNF);
    // Replacing the whole path hides both the recording script and any real xdg-open; TearDown
    // puts it back.
    setenv("PATH", "/nonexistent", 1);
    std::ofstream(folder + "/doc.txt") << "x";
    EXPECT_EQ(code(ShellExecuteA(nullptr, "open", (folder + "/doc.txt").c_str(), nullptr, nullptr, SW_SHOW)),
              SE_ERR_NOASSOC)
        << "nothing to open documents with";
}

// The variables given reach what is started, in place of the ones it would inherit, and nowhere else.
TEST_F(ShellTest, ExtraVariablesReachTheStartedProgramOrOpenerOnly) {
    Environment environment;
    environment.Set("ARGDUMP_EXTRA", "inherited");
    environment.Set("ARGDUMP_EXTRA_KEPT", "as it was");
    // ARGDUMP_EXTRA appears twice and the later value, "given", must win. The show state of 5 must
    // lose to the SW_HIDE of the call, which arrives as 0.
    const std::vector<platform::EnvironmentVariable> extra{{"ARGDUMP_EXTRA", "first"},
                                                           {"ARGDUMP_EXTRA_NEW", "a b; $(id) 'q'"},
                                                           {"ARGDUMP_EXTRA_EMPTY", ""},
                                                           {"ARGDUMP_EXTRA", "given"},
                                                           {platform::ShowStateVariable, "5"}};
    INT_PTR started = code(platform::ShellExecuteWithEnvironment(nullptr, "open", argdump.c_str(), "x",
                                                                 nullptr, SW_HIDE, extra));
    EXPECT_GT(started, 32);
    std::vector<std::string> lines = result();
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], "argc=2");
    EXPECT_EQ(lines[1], "arg=x");
    EXPECT_EQ(lines[3], "show=0") << "the show state stays the call's";
    // Five fixed lines come first with one argument, the variables after them. They are sorted so
    // that the order of the environment does not matter; '=' sorts before '_', which puts
    // ARGDUMP_EXTRA ahead of the longer names.
    std::vector<std::string> variables(lines.begin() + 5, lines.end());
    std::sort(variables.begin(), variables.end());
    EXPECT_EQ(variables, (std::vector<std::string>{"env=ARGDUMP_EXTRA=given", "env=ARGDUMP_EXTRA_EMPTY=",
                                                   "env=ARGDUMP_EXTRA_KEPT=as it was",
                                                   "env=ARGDUMP_EXTRA_NEW=a b; $(id) 'q'"}));
    EXPECT_STREQ(std::getenv("ARGDUMP_EXTRA"), "inherited") << "this process's environment is its own";
    EXPECT_EQ(std::getenv("ARGDUMP_EXTRA_NEW"), nullptr);

    std::ofstream(folder + "/readme.txt") << "read me";
    INT_PTR opened =
        code(platform::ShellExecuteWithEnvironment(nullptr, "open", (folder + "/readme.txt").c_str(), nullptr,
                                                   nullptr, SW_SHOW, {{"ARGDUMP_EXTRA", "doc"}}));
    EXPECT_GT(opened, 32);
    lines = result();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "env=ARGDUMP_EXTRA=doc");

    // Without extra variables it is ShellExecuteA: the inherited ones pass unchanged.
    started = code(platform::ShellExecuteWithEnvironment(nullptr, "open", argdump.c_str(), nullptr, nullptr,
                                                         SW_HIDE, {}));
    EXPECT_GT(started, 32);
    lines = result();
    ASSERT_GE(lines.size(), 4u);
    variables.assign(lines.begin() + 4, lines.end());
    std::sort(variables.begin(), variables.end());
    EXPECT_EQ(variables,
              (std::vector<std::string>{"env=ARGDUMP_EXTRA=inherited", "env=ARGDUMP_EXTRA_KEPT=as it was"}));
}

TEST_F(ShellTest, AVariableThatCannotBeWrittenStartsNothing) {
    // The explicit lengths keep the zero byte inside the strings, which a plain literal would end
    // at. In the last case a good variable precedes the bad one, and the whole start is still
    // refused.
    const std::vector<platform::EnvironmentVariable> cases[] = {
        {{"", "x"}},
        {{"A=B", "x"}},
        {{std::string("A\0B", 3), "x"}},
        {{"ARGDUMP_EXTRA", std::string("x\0y", 3)}},
        {{"ARGDUMP_EXTRA", "fine"}, {"=", "x"}},
    };
    for (const auto& extra : cases) {
        // Cleared for each case, so the EINVAL below cannot be left over from the case before.
        SetLastError(0);
        EXPECT_EQ(code(platform::ShellExecuteWithEnvironment(nullptr, "open", argdump.c_str(), nullptr,
                                                             nullptr, SW_HIDE, extra)),
                  SE_ERR_OOM)
            << extra.back().Name;
        EXPECT_EQ(GetLastError(), DWORD(EINVAL));
    }
}

TEST(ShowState, IsTheDefaultWhenNotStartedThroughTheShell) {
    EXPECT_EQ(platform::StartupShowState(), SW_SHOWDEFAULT);
}

} // namespace
