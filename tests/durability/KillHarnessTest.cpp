// Nothing lost, even when killed: every writer of DurableWriters.h writes its file over and over in a child
// (durability_writer) that is killed with SIGKILL at a random moment. After each kill the file must be the
// whole old or the whole new version, and the next write must leave no temporary file behind. Each writer
// runs with unnamed temporary files and with named ones (file systems without O_TMPFILE).
// TUNARIA_KILLS sets the kills per writer and way (a few dozen by default; `TUNARIA_KILLS=500 ctest -R
// KillHarness --output-on-failure` for a long run by hand). strace shows that every write flushes the data
// before the rename and the folder after it.
//
// Then the failures, each writer in turn: a read-only file system, a read-only folder, a full disk and a
// folder whose name is no UTF-8: the write fails, the user is told the file (shown by ShownText) and the
// system's reason, and the former file stays byte for byte.
#include "mp3info/TextEncoding.h"
#include "tests/durability/DurableWriters.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/SmallFileSystem.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

namespace {

std::string WriterProgram() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/durability_writer";
}

struct Outcome {
    int Status = -1; // the exit code; -1 when it did not exit by itself
    std::string Errors;
};

// Runs durability_writer with `arguments` to its end.
Outcome RunWriter(const std::vector<std::string>& arguments, const std::vector<std::string>& wrapper = {}) {
    std::vector<std::string> all = wrapper;
    all.push_back(WriterProgram());
    all.insert(all.end(), arguments.begin(), arguments.end());
    int errors[2];
    if (pipe2(errors, O_CLOEXEC) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        dup2(errors[1], STDERR_FILENO);
        std::vector<char*> argv;
        for (std::string& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(errors[1]);
    Outcome outcome;
    char buffer[4096];
    for (ssize_t n; (n = read(errors[0], buffer, sizeof buffer)) > 0;)
        outcome.Errors.append(buffer, size_t(n));
    close(errors[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status))
        outcome.Status = WEXITSTATUS(status);
    return outcome;
}

// Every name under `folder`, relative to it, sorted.
std::set<std::string> NamesUnder(const std::string& folder) {
    std::set<std::string> names;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        names.insert(std::filesystem::relative(it->path(), folder).string());
    return names;
}

size_t TemporariesUnder(const std::string& folder) {
    size_t count = 0;
    for (const std::string& name : NamesUnder(folder))
        count += name.find(".tunaria-") != std::string::npos;
    return count;
}

std::optional<std::string> Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

int KillsPerWriter() {
    const char* text = std::getenv("TUNARIA_KILLS");
    const int kills = text != nullptr ? std::atoi(text) : 0;
    return kills > 0 ? kills : 24;
}

struct Way {
    const char* Name;
    std::vector<std::string> Flags;
};
// Root links an unnamed temporary by its descriptor; anyone else goes through /proc/self/fd, so the
// writes are also killed as an ordinary user (a no-op when the tests do not run as root).
const Way Ways[] = {
    {"unnamed temporaries", {}}, {"named temporaries", {"--named"}}, {"unnamed, as a user", {"--as-nobody"}}};

bool AsNobody(const std::vector<std::string>& flags) {
    return std::find(flags.begin(), flags.end(), "--as-nobody") != flags.end();
}

// The writer's folder (made in `root`, or `folder` itself when given) with its file written in both
// versions, the one given last left in place, and what each version's bytes are.
struct Written {
    ScratchFolder Root{"tunaria-durable"};
    std::string Folder;
    std::string Target;
    std::string Versions[2];
    std::set<std::string> Names;

    Written(const DurableWriter& writer, const std::vector<std::string>& flags, std::string folder = {},
            int last = 1)
        : Folder(folder.empty() ? Root.File("w") : std::move(folder)) {
        std::filesystem::create_directories(Folder);
        if (AsNobody(flags) && geteuid() == 0) {
            // The user reaches the folder and owns it, as in a home folder.
            EXPECT_EQ(chmod(Root.Path().c_str(), 0755), 0);
            EXPECT_EQ(chown(Folder.c_str(), 65534, 65534), 0);
        }
        Target = Folder + "/" + writer.File;
        EXPECT_EQ(RunWriter(Arguments(writer, flags, {"prepare"})).Status, 0);
        for (const int version : {1 - last, last}) {
            const Outcome once = RunWriter(Arguments(writer, flags, {"once", std::to_string(version)}));
            EXPECT_EQ(once.Status, 0) << once.Errors;
            Versions[version] = Contents(Target).value_or("");
        }
        EXPECT_TRUE(Versions[0] != Versions[1]) << "the two versions are the same";
        Names = NamesUnder(Folder);
    }

    std::vector<std::string> Arguments(const DurableWriter& writer, const std::vector<std::string>& flags,
                                       const std::vector<std::string>& rest) const {
        std::vector<std::string> all = flags;
        all.push_back(writer.Name);
        all.push_back(Folder);
        all.insert(all.end(), rest.begin(), rest.end());
        return all;
    }
};

class KillHarness : public testing::TestWithParam<DurableWriter> {};

TEST_P(KillHarness, AKilledWriteLeavesTheOldOrTheNewFileAndTheNextWriteNoTemporary) {
    const DurableWriter& writer = GetParam();
    std::mt19937 random(std::random_device{}());
    for (const Way& way : Ways) {
        SCOPED_TRACE(way.Name);
        Written written(writer, way.Flags);
        int torn = 0, lost = 0, leftAfterKill = 0, leftAfterNext = 0, failedNext = 0;
        std::string tornExample;
        const int kills = KillsPerWriter();
        for (int kill = 0; kill < kills; ++kill) {
            int output[2];
            ASSERT_EQ(pipe2(output, O_CLOEXEC), 0);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                dup2(output[1], STDOUT_FILENO);
                std::vector<std::string> all = {WriterProgram()};
                all.insert(all.end(), way.Flags.begin(), way.Flags.end());
                for (std::string a : {std::string(writer.Name), written.Folder, std::string("loop")})
                    all.push_back(a);
                std::vector<char*> argv;
                for (std::string& a : all)
                    argv.push_back(a.data());
                argv.push_back(nullptr);
                execv(argv[0], argv.data());
                _exit(127);
            }
            close(output[1]);
            // Killed once it writes in a loop, at a moment anywhere in the next writes.
            pollfd ready{output[0], POLLIN, 0};
            ASSERT_EQ(poll(&ready, 1, 30'000), 1) << "the writer never got going";
            std::this_thread::sleep_for(
                std::chrono::microseconds(std::uniform_int_distribution<int>(0, 40'000)(random)));
            ::kill(child, SIGKILL);
            int status = 0;
            waitpid(child, &status, 0);
            close(output[0]);
            ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself: " << status;

            const std::optional<std::string> now = Contents(written.Target);
            const std::string meaning = now ? MeaningOf(writer, *now) : std::string();
            if (!now) {
                ++lost;
            } else if (meaning.empty() || (meaning != MeaningOf(writer, written.Versions[0]) &&
                                           meaning != MeaningOf(writer, written.Versions[1]))) {
                ++torn;
                tornExample = now->substr(0, 200);
            }
            leftAfterKill += TemporariesUnder(written.Folder) > 0;
            // The next write changes the file, so it cannot be skipped as a write of what is there.
            const int next = now && meaning == MeaningOf(writer, written.Versions[0]) ? 1 : 0;
            std::vector<std::string> args = way.Flags;
            for (std::string a : {std::string(writer.Name), written.Folder, std::string("once")})
                args.push_back(a);
            args.push_back(std::to_string(next));
            failedNext += RunWriter(args).Status != 0;
            leftAfterNext += NamesUnder(written.Folder) != written.Names;
        }
        std::printf("%-17s %-20s %d kills: %d torn, %d lost, %d left a temporary, %d temporaries after the "
                    "next write\n",
                    writer.Name, way.Name, kills, torn, lost, leftAfterKill, leftAfterNext);
        EXPECT_EQ(torn, 0) << "for instance: " << tornExample;
        EXPECT_EQ(lost, 0);
        EXPECT_EQ(failedNext, 0);
        EXPECT_EQ(leftAfterNext, 0);
    }
}

// ---- Durable: the calls a write makes, as strace sees them.

bool StraceWorks() {
    return std::system("strace -o /dev/null true >/dev/null 2>&1") == 0;
}

// The quoted texts of a strace line, in order.
std::vector<std::string> Quoted(const std::string& line) {
    std::vector<std::string> texts;
    static const std::regex quoted(R"re("((?:[^"\\]|\\.)*)")re");
    for (auto it = std::sregex_iterator(line.begin(), line.end(), quoted); it != std::sregex_iterator(); ++it)
        texts.push_back((*it)[1]);
    return texts;
}

// Checks a strace log of one write of `target`: the temporary file renamed over it was flushed (fsync)
// after it was opened and before the rename, and a folder was flushed after the rename. A writer that
// changes its file in place (`inPlace`) may instead flush the target itself, opened for writing.
void CheckFlushes(const std::vector<std::string>& lines, const std::string& target, bool inPlace) {
    static const std::regex result(R"(= (-?\d+)(?: |$))");
    static const std::regex call(R"(^(?:\[pid +\d+\] |\d+ +)?([a-z_0-9]+)\((.*))");
    std::map<int, std::pair<size_t, bool>> opened; // descriptor -> line it was opened on, a folder?
    std::map<std::string, int> named;              // a temporary's name -> its descriptor
    std::optional<size_t> renamedAt;
    std::map<int, size_t> lastFlush;
    bool folderFlushedAfter = false;
    bool targetFlushed = false;
    std::map<int, bool> targetFds; // descriptors of the target itself, opened for writing
    int renamedFd = -1;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::smatch m;
        if (!std::regex_search(lines[i], m, call))
            continue;
        const std::string name = m[1];
        const std::string rest = m[2];
        std::smatch r;
        const bool hasResult = std::regex_search(rest, r, result);
        const long value = hasResult ? std::stol(r[1]) : -1;
        const std::vector<std::string> texts = Quoted(rest);
        if ((name == "openat" || name == "open") && value >= 0) {
            opened[int(value)] = {i, rest.find("O_DIRECTORY") != std::string::npos};
            targetFds[int(value)] =
                !texts.empty() && texts.front() == target && rest.find("O_RDWR") != std::string::npos;
            if (rest.find("O_CREAT") != std::string::npos && !texts.empty())
                named[texts.front()] = int(value);
        } else if (name == "linkat" && value == 0 && !texts.empty()) {
            // linkat(fd, "", ..., "name", AT_EMPTY_PATH) or linkat(AT_FDCWD, "/proc/self/fd/N", ..., "name",
            // ...)
            int fd = -1;
            if (texts.front().empty())
                fd = std::atoi(rest.c_str());
            else if (texts.front().rfind("/proc/self/fd/", 0) == 0)
                fd = std::atoi(texts.front().c_str() + 14);
            named[texts.back()] = fd;
        } else if (name == "fsync" && value == 0) {
            const int fd = std::atoi(rest.c_str());
            lastFlush[fd] = i;
            targetFlushed = targetFlushed || targetFds[fd];
            if (renamedAt && opened.count(fd) && opened[fd].second)
                folderFlushedAfter = true;
        } else if (name.rfind("rename", 0) == 0 && value == 0 && texts.size() >= 2 &&
                   texts.back() == target) {
            renamedAt = i;
            const auto it = named.find(texts.front());
            ASSERT_NE(it, named.end()) << "renamed from a file not made here: " << lines[i];
            renamedFd = it->second;
            ASSERT_TRUE(lastFlush.count(renamedFd) && lastFlush[renamedFd] > opened[renamedFd].first)
                << "the data were not flushed before the rename: " << lines[i];
        }
    }
    if (inPlace && !renamedAt) {
        EXPECT_TRUE(targetFlushed) << "changed in place and not flushed: " << target;
        return;
    }
    ASSERT_TRUE(renamedAt.has_value()) << "no rename over " << target;
    EXPECT_TRUE(folderFlushedAfter) << "the folder was not flushed after the rename";
}

TEST_P(KillHarness, AWriteFlushesTheDataBeforeTheRenameAndTheFolderAfterIt) {
    if (!StraceWorks())
        GTEST_SKIP() << "strace cannot trace here (missing, or tracing is not permitted)";
    const DurableWriter& writer = GetParam();
    for (const Way& way : Ways) {
        SCOPED_TRACE(way.Name);
        Written written(writer, way.Flags);
        const std::string log = written.Root.File("strace.log");
        std::vector<std::string> args = way.Flags;
        for (std::string a :
             {std::string(writer.Name), written.Folder, std::string("once"), std::string("0")})
            args.push_back(a);
        const Outcome traced = RunWriter(
            // LeakSanitizer cannot work under a tracer: a sanitizer build's writer does without it here.
            args, {"strace", "-E", "ASAN_OPTIONS=detect_leaks=0", "-f", "-qq", "-s", "4096", "-o", log, "-e",
                   "trace=open,openat,creat,linkat,rename,renameat,renameat2,fsync,fdatasync,close"});
        ASSERT_EQ(traced.Status, 0) << traced.Errors;
        std::ifstream in(log);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        CheckFlushes(lines, written.Target, writer.InPlace);
    }
}

// ---- Failures: what the user is told, and the former file kept.

std::string ReasonText(int error) {
    return std::strerror(error);
}

// What a writer's failure says: the text the writer starts with, the file, the reason. Settings name
// the file inside a sentence of the registry's; the track cache says nothing to anyone.
enum class Expect { Fails, Succeeds };
struct Expected {
    Expect Outcome = Expect::Fails;
    std::string Text; // what comes before the file's name; empty where the sentence is the registry's
};

using Scenario = Expected (*)(const std::string& writer);

Expected CannotOpenOrCreate(const std::string& writer) {
    if (writer == "id3v2-tag")
        return {};
    if (writer == "tag")
        return {Expect::Fails, "Unable to open MP3 file for write!\n"};
    if (writer == "settings" || writer == "track-cache")
        return {};
    return {Expect::Fails, "Cannot create file "};
}

// A folder the user may not write, its files writable: a tag is written in place; the rest needs the folder.
Expected FolderOnly(const std::string& writer) {
    if (writer == "tag" || writer == "id3v2-tag")
        return {Expect::Succeeds, ""};
    return CannotOpenOrCreate(writer);
}

// A full disk: a tag needs no new room and is written in place; the other files were made and could not be
// filled.
Expected DiskFull(const std::string& writer) {
    if (writer == "tag" || writer == "id3v2-tag")
        return {Expect::Succeeds, ""};
    if (writer == "settings" || writer == "track-cache")
        return {};
    return {Expect::Fails, "Cannot write file "};
}

// Runs version 0 of the writer in its folder, as it is now, and checks the outcome against `expected`.
void CheckFailure(const DurableWriter& writer, const Written& written, const Expected& expected, int error,
                  const std::vector<std::string>& flags) {
    SCOPED_TRACE(writer.Name);
    const Outcome outcome = RunWriter(written.Arguments(writer, flags, {"once", "0"}));
    std::string message = outcome.Errors;
    while (!message.empty() && message.back() == '\n')
        message.pop_back();
    if (expected.Outcome == Expect::Succeeds) {
        EXPECT_EQ(outcome.Status, 0) << message;
        EXPECT_TRUE(MeaningOf(writer, Contents(written.Target).value_or("")) ==
                    MeaningOf(writer, written.Versions[0]))
            << "not the new version";
        return;
    }
    EXPECT_EQ(outcome.Status, 1) << message;
    EXPECT_TRUE(Contents(written.Target) == written.Versions[1]) << "the former file is not whole";
    EXPECT_EQ(NamesUnder(written.Folder), written.Names) << "a temporary file stayed behind";
    if (!writer.Reports)
        return;
    EXPECT_TRUE(IsValidUtf8(message)) << message;
    const std::string file = ShownText(written.Target);
    const std::string reason = ReasonText(error);
    if (!expected.Text.empty()) {
        EXPECT_EQ(message, expected.Text + file + " (" + reason + ")");
    } else {
        EXPECT_NE(message.find(file), std::string::npos) << message;
        EXPECT_NE(message.find(reason), std::string::npos) << message;
    }
}

// Everything under `folder` made read-only for the user, or writable files in a read-only folder.
void MakeReadOnly(const std::string& folder, bool filesWritable) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        ::chmod(entry.path().c_str(), entry.is_directory() ? 0555 : filesWritable ? 0666 : 0444);
    ::chmod(folder.c_str(), 0555);
}

void MakeWritable(const std::string& folder) {
    ::chmod(folder.c_str(), 0755);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        ::chmod(entry.path().c_str(), entry.is_directory() ? 0755 : 0644);
}

TEST(WriteFailures, OnAReadOnlyFileSystemEachWriteSaysWhichFileAndWhy) {
    for (const DurableWriter& writer : DurableWriters()) {
        SmallFileSystem disk(32 << 20);
        if (!disk.Mounted())
            GTEST_SKIP() << "no read-only file system to try: " << disk.Why();
        Written written(writer, {}, disk.File("w"));
        ASSERT_EQ(::mount(nullptr, disk.Path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
            << std::strerror(errno);
        CheckFailure(writer, written, CannotOpenOrCreate(writer.Name), EROFS, {});
    }
}

// Root writes anything, so the writes are tried as an ordinary user (durability_writer --as-nobody).
TEST(WriteFailures, InAReadOnlyFolderEachWriteSaysWhichFileAndWhy) {
    const struct {
        const char* Name;
        bool FilesWritable;
        Scenario Expected;
    } cases[] = {
        {"read-only folder and files", false, CannotOpenOrCreate},
        {"read-only folder, files writable", true, FolderOnly},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const DurableWriter& writer : DurableWriters()) {
            Written written(writer, {});
            ::chmod(written.Root.Path().c_str(), 0755);
            MakeReadOnly(written.Folder, c.FilesWritable);
            written.Names = NamesUnder(written.Folder);
            CheckFailure(writer, written, c.Expected(writer.Name), EACCES, {"--as-nobody"});
            MakeWritable(written.Folder);
        }
    }
}

TEST(WriteFailures, OnAFullDiskEachWriteSaysWhichFileAndWhy) {
    for (const DurableWriter& writer : DurableWriters()) {
        SmallFileSystem disk(32 << 20);
        if (!disk.Mounted())
            GTEST_SKIP() << "no small file system to fill: " << disk.Why();
        Written written(writer, {}, disk.File("w"));
        disk.Fill();
        CheckFailure(writer, written, DiskFull(writer.Name), ENOSPC, {});
    }
}

// A folder named in Latin-1 bytes: the messages show it by the program's one rule (ShownText), as valid
// UTF-8, never as replacement marks.
TEST(WriteFailures, AFileNameThatIsNoUtf8IsShownByTheProgramsRule) {
    for (const DurableWriter& writer : DurableWriters()) {
        ScratchFolder root("tunaria-durable");
        Written written(writer, {},
                        root.File("caf\xe9 \xab"
                                  "1"
                                  "\xbb"));
        ASSERT_FALSE(IsValidUtf8(written.Target));
        ::chmod(root.Path().c_str(), 0755);
        MakeReadOnly(written.Folder, false);
        written.Names = NamesUnder(written.Folder);
        CheckFailure(writer, written, CannotOpenOrCreate(writer.Name), EACCES, {"--as-nobody"});
        if (writer.Reports) {
            EXPECT_NE(ShownText(written.Target).find("caf\u00e9 \u00ab1\u00bb"), std::string::npos);
        }
        MakeWritable(written.Folder);
    }
}

std::string WriterName(const testing::TestParamInfo<DurableWriter>& info) {
    std::string name = info.param.Name;
    for (char& c : name)
        if (c == '-')
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, KillHarness, testing::ValuesIn(DurableWriters()), WriterName);

} // namespace
