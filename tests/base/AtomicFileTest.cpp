// The atomic write: a good write replaces the file whole; a failed one leaves the former file and no
// temporary file behind, and says which step failed.
#include "base/AtomicFile.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

mode_t CurrentUmask() {
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// Every write names its temporary file from the start (as on a file system without unnamed files), or
// not, for the length of a case.
class NamedTemporaries {
public:
    explicit NamedTemporaries(bool named) { UseNamedTemporariesOnly(named); }
    NamedTemporaries(const NamedTemporaries&) = delete;
    NamedTemporaries& operator=(const NamedTemporaries&) = delete;
    ~NamedTemporaries() { UseNamedTemporariesOnly(false); }
};

// Sets a resource limit for the length of a case and puts it back afterwards.
class LimitFor {
public:
    LimitFor(int resource, rlim_t soft) : resource_(resource) {
        ::getrlimit(resource_, &old_);
        rlimit limit = old_;
        limit.rlim_cur = soft;
        ::setrlimit(resource_, &limit);
    }
    LimitFor(const LimitFor&) = delete;
    LimitFor& operator=(const LimitFor&) = delete;
    ~LimitFor() { ::setrlimit(resource_, &old_); }

private:
    int resource_;
    rlimit old_{};
};

TEST(AtomicFile, AGoodWriteReplacesTheFileWhole) {
    const std::string longName(255, 'n'); // the longest name a folder takes: the temporary name still fits
    const struct {
        const char* Name;
        std::string File;
        const char* Former; // null: no file before
        std::string Text;
    } cases[] = {
        {"a new file", "new.txt", nullptr, "first\n"},
        {"a longer text over a shorter", "list.m3u", "old\n", std::string(100'000, 'x')},
        {"a shorter text over a longer", "list.m3u", "a much longer former text\n", "short"},
        {"an empty text", "list.m3u", "old\n", ""},
        {"bytes that are no text", "blob", "old", std::string("\0\xff\r\n\0", 5)},
        {"the longest name", longName, "old", "new"},
    };
    for (const bool named : {false, true}) {
        NamedTemporaries way(named);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.Name);
            ScratchFolder folder;
            if (c.Former != nullptr)
                folder.Write(c.File, c.Former);
            const AtomicWriteResult result = WriteFileAtomic(folder.File(c.File), c.Text);
            EXPECT_EQ(result.Error, 0) << std::strerror(result.Error);
            EXPECT_EQ(result.FailedStep, AtomicWriteStep::None);
            EXPECT_EQ(ReadFileText(folder.File(c.File)), c.Text);
            EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{c.File});
        }
    }
}

TEST(AtomicFile, TheNewFileTakesTheModeAsked) {
    const mode_t mask = CurrentUmask();
    const struct {
        const char* Name;
        mode_t Former; // 0: no file before
        AtomicWriteOptions Options;
        mode_t Expected;
    } cases[] = {
        {"the usual mode, umask applied", 0, {}, 0666 & ~mask},
        {"a private file, umask applied", 0, {0600, std::nullopt, -1}, 0600 & ~mask},
        {"a replaced file keeps its mode", 0640, {0666, 0640, -1}, 0640},
        {"an exact mode ignores the umask", 0, {0600, 0666, -1}, 0666},
        {"a replaced file without a mode asked gets the new one",
         0644,
         {0600, std::nullopt, -1},
         0600 & ~mask},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ScratchFolder folder;
        if (c.Former != 0)
            ::chmod(folder.Write("file", "old").c_str(), c.Former);
        EXPECT_EQ(WriteFileAtomic(folder.File("file"), "new", c.Options).Error, 0);
        EXPECT_EQ(ModeOf(folder.File("file")), c.Expected);
        EXPECT_EQ(ReadFileText(folder.File("file")), "new");
    }
}

TEST(AtomicFile, AFailedWriteLeavesTheFormerFileAndNoTemporary) {
    enum class Arrange { None, FileSize4 };
    const struct {
        const char* Name;
        const char* Target; // in the scratch folder, which also holds "list.m3u" and "folder/inside"
        Arrange Before;
        int Error;
        AtomicWriteStep Step;
    } cases[] = {
        {"its folder does not exist", "absent/list.m3u", Arrange::None, ENOENT,
         AtomicWriteStep::CreateTemporary},
        {"the target is a folder", "folder", Arrange::None, EISDIR, AtomicWriteStep::Rename},
        {"the disk refuses the data", "list.m3u", Arrange::FileSize4, EFBIG, AtomicWriteStep::Write},
    };
    std::signal(SIGXFSZ, SIG_IGN); // a write past the size limit fails instead of ending the test
    for (const bool named : {false, true}) {
        NamedTemporaries way(named);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + (named ? ", named" : ", unnamed"));
            ScratchFolder folder;
            folder.Write("list.m3u", "/old/one.mp3\n");
            std::filesystem::create_directory(folder.File("folder"));
            folder.Write("folder/inside", "kept");
            AtomicWriteResult result;
            {
                std::optional<LimitFor> limit;
                if (c.Before == Arrange::FileSize4)
                    limit.emplace(RLIMIT_FSIZE, 4);
                result = WriteFileAtomic(folder.File(c.Target), "/new/one.mp3\n/new/two.mp3\n");
            }
            EXPECT_EQ(result.Error, c.Error) << std::strerror(result.Error);
            EXPECT_EQ(result.FailedStep, c.Step);
            EXPECT_EQ(ReadFileText(folder.File("list.m3u")), "/old/one.mp3\n");
            EXPECT_EQ(ReadFileText(folder.File("folder/inside")), "kept");
            EXPECT_EQ(FolderEntries(folder.Path()), (std::vector<std::string>{"folder", "list.m3u"}));
        }
    }
}

TEST(AtomicFile, AReadOnlyFolderKeepsTheFormerFile) {
    ScratchFolder folder;
    const std::string target = folder.Write("list.m3u", "old\n");
    ::chmod(folder.Path().c_str(), 0555);
    // Root may write anything, so the write is tried by an ordinary user when the test runs as root.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        const AtomicWriteResult result = WriteFileAtomic(target, "new\n");
        ::_exit(result.Error == EACCES && result.FailedStep == AtomicWriteStep::CreateTemporary ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadFileText(target), "old\n");
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"list.m3u"});
}

TEST(AtomicFile, AFolderThatCannotBeFlushedComesAfterTheNewFileIsInPlace) {
    ScratchFolder folder;
    folder.Write("list.m3u", "old\n");
    const int closed = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(closed, 0);
    ::close(closed); // a descriptor number nothing holds
    const AtomicWriteResult result =
        WriteFileAtomic(folder.File("list.m3u"), "new\n", {0666, std::nullopt, closed});
    EXPECT_EQ(result.Error, EBADF);
    EXPECT_EQ(result.FailedStep, AtomicWriteStep::FlushFolder);
    EXPECT_EQ(ReadFileText(folder.File("list.m3u")), "new\n");
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"list.m3u"});
}

TEST(AtomicFile, TemporaryNamesAreHiddenBesideTheTarget) {
    const struct {
        std::string Path;
        std::string Prefix;
    } cases[] = {
        {"/music/lists/party.m3u", "/music/lists/.party.m3u.tunaria-"},
        {"party.m3u", ".party.m3u.tunaria-"},
        {"/user.reg", "/.user.reg.tunaria-"},
        {"/music/" + std::string(255, 'n'), "/music/." + std::string(200, 'n') + ".tunaria-"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AtomicTemporaryPrefix(c.Path), c.Prefix);
}

// A write clears away the temporary files of its target that a killed writer left, and nothing else: not
// one a live writer still holds (locked), not another program's file of a like name, not another target's.
TEST(AtomicFile, AWriteRemovesOnlyTheTemporariesKilledWritersLeft) {
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "named" : "unnamed");
        NamedTemporaries way(named);
        ScratchFolder folder;
        folder.Write("list.m3u", "old\n");
        folder.Write(".list.m3u.tunaria-AbC123", "left by a killed writer");
        folder.Write(".list.m3u.tunaria-Zz9", "no name of ours: too short");
        const std::string live = folder.Write(".list.m3u.tunaria-Live00", "a writer at work");
        folder.Write(".list.m3u.AbC123", "another program's temporary file");
        folder.Write(".other.m3u.tunaria-AbC123", "another target's");
        std::filesystem::create_directory(folder.File(".list.m3u.tunaria-Dir000"));
        const int held = ::open(live.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        ASSERT_EQ(::flock(held, LOCK_EX), 0);

        ASSERT_EQ(WriteFileAtomic(folder.File("list.m3u"), "new\n").Error, 0);
        EXPECT_EQ(ReadFileText(folder.File("list.m3u")), "new\n");
        EXPECT_EQ(FolderEntries(folder.Path()),
                  (std::vector<std::string>{".list.m3u.AbC123", ".list.m3u.tunaria-Dir000",
                                            ".list.m3u.tunaria-Live00", ".list.m3u.tunaria-Zz9",
                                            ".other.m3u.tunaria-AbC123", "list.m3u"}));
        // Once its writer is gone, the next write takes it away too.
        ::close(held);
        ASSERT_EQ(WriteFileAtomic(folder.File("list.m3u"), "newer\n").Error, 0);
        EXPECT_FALSE(std::filesystem::exists(live));
    }
}

} // namespace
