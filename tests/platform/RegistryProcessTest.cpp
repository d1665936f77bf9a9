// The registry file shared by several processes: no write is lost, and a writer killed at any moment
// leaves a whole file behind.
#include "platform/Registry.h"
#include "platform/RegistryFile.h"
#include "tests/support/Processes.h"
#include "tests/support/ScratchEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

using namespace std::chrono_literals;

namespace {

HKEY OpenTunaria() {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Tunaria", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

LSTATUS SetText(HKEY key, const std::string& name, const std::string& text) {
    return RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.data()),
                          static_cast<DWORD>(text.size()));
}

// Whether a thread of this process sleeps (state S): waiting for something, not running.
bool ThreadAsleep(pid_t thread) {
    std::ifstream in("/proc/self/task/" + std::to_string(thread) + "/stat");
    std::string line;
    std::getline(in, line);
    const size_t paren = line.rfind(')');
    return paren != std::string::npos && paren + 2 < line.size() && line[paren + 2] == 'S';
}

// Round r of the writer stores a text of one repeated letter whose length also depends on r.
std::string RoundText(int round) {
    return std::string(static_cast<size_t>(100000 + (round % 7) * 1000), static_cast<char>('a' + round % 26));
}

TEST(RegistryProcessTest, WritersInSeveralProcessesLoseNothing) {
    ScratchRegistry config;
    HKEY key = OpenTunaria();
    ASSERT_NE(key, nullptr);
    constexpr int PerWriter = 25;
    auto writer = [&](char tag) {
        return [tag] {
            HKEY own = OpenTunaria();
            for (int i = 0; i < PerWriter; ++i)
                if (own == nullptr || SetText(own, tag + std::to_string(i), "v") != ERROR_SUCCESS)
                    return 1;
            return 0;
        };
    };
    pid_t first = ::fork();
    if (first == 0)
        ::_exit(writer('A')());
    int secondCode = RunInChild(writer('B'));
    int status = 0;
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(secondCode, 0);

    DWORD count = 0;
    ASSERT_EQ(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, nullptr,
                               nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(count, 2u * PerWriter);
    RegCloseKey(key);
}

TEST(RegistryProcessTest, AWriterKilledAtAnyMomentLeavesAWholeFile) {
    ScratchRegistry config;
    HKEY key = OpenTunaria();
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(SetText(key, "Big", RoundText(0)), ERROR_SUCCESS);

    for (int attempt = 0; attempt < 12; ++attempt) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        if (child == 0) {
            ::close(ready[0]);
            HKEY own = OpenTunaria();
            for (int round = 1;; ++round) {
                if (own == nullptr || SetText(own, "Big", RoundText(round)) != ERROR_SUCCESS)
                    ::_exit(1);
                if (round == 1 && ::write(ready[1], "r", 1) != 1)
                    ::_exit(1);
            }
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the writer failed before its first write";
        ::close(ready[0]);
        // Kill at a different moment of the writer's cycle each time.
        ::usleep(static_cast<useconds_t>(attempt * 1300));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself";

        // The file parses and holds one whole text of one round.
        std::string text;
        std::string error;
        ASSERT_EQ(ReadRegistryFile(config.FilePath(), text, error), TRegFileRead::Ok) << error;
        TRegKey root;
        TRegParseResult parsed = ParseRegistryText(text, root);
        ASSERT_TRUE(parsed.Ok) << "line " << parsed.Line << ": " << parsed.Reason;
        const TRegKey* software = root.FindSubKey("Software");
        const TRegKey* tunaria = software ? software->FindSubKey("Tunaria") : nullptr;
        ASSERT_NE(tunaria, nullptr);
        const TRegValue* big = tunaria->FindValue("Big");
        ASSERT_NE(big, nullptr);
        ASSERT_FALSE(big->Data.empty());
        int round = big->Data[0] - 'a';
        bool whole = false;
        for (int r = round; r < 26 * 7 && !whole; r += 26)
            whole = big->Data == RoundText(r);
        EXPECT_TRUE(whole) << "a text of " << big->Data.size() << " bytes";

        // The calls go on working on that file.
        std::string data(1, '\0');
        DWORD size = 1;
        EXPECT_EQ(RegQueryValueExA(key, "Big", nullptr, nullptr, reinterpret_cast<BYTE*>(data.data()), &size),
                  ERROR_MORE_DATA);
        EXPECT_EQ(size, big->Data.size());
    }

    // A temporary file left by a killed writer is cleared by the next write.
    std::ofstream(config.ConfigFolder() + "/.user.reg.tunaria-AbC123") << "half";
    ASSERT_EQ(SetText(key, "Small", "x"), ERROR_SUCCESS);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(config.ConfigFolder()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"user.reg"});
    RegCloseKey(key);
}

// Another process holds the registry's lock and does not let go (stopped, or on a hung network home): a
// change fails after a bounded wait, leaves the file as it is, and works again once the lock is free.
TEST(RegistryProcessTest, AChangeGivesUpWhileAnotherProcessHoldsTheLock) {
    ScratchRegistry config;
    HKEY key = OpenTunaria();
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(SetText(key, "Kept", "before"), ERROR_SUCCESS);
    const std::string text = config.ReadFile();

    const std::string folder = config.ConfigFolder();
    int locked[2];
    int release[2];
    ASSERT_EQ(::pipe(locked), 0);
    ASSERT_EQ(::pipe(release), 0);
    pid_t holder = ::fork();
    if (holder == 0) {
        ::close(locked[0]);
        ::close(release[1]);
        int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::write(locked[1], "l", 1) != 1)
            ::_exit(1);
        char byte = 0;
        (void)!::read(release[0], &byte, 1); // until the test lets go, or ends
        ::_exit(0);
    }
    ::close(locked[1]);
    ::close(release[0]);
    struct Holder {
        pid_t Pid;
        int Release;
        ~Holder() {
            ::close(Release);
            ::waitpid(Pid, nullptr, 0);
        }
    };
    std::unique_ptr<Holder> letGo(new Holder{holder, release[1]}); // also when an assertion ends the test
    char byte = 0;
    ASSERT_EQ(::read(locked[0], &byte, 1), 1) << "the other process could not take the lock";
    ::close(locked[0]);

    // Held all the bound long, the lock makes a change give up, by itself.
    ::setenv("TUNARIA_REGISTRY_LOCK_TIMEOUT_MS", "200", 1);
    std::future<std::pair<LSTATUS, std::string>> refused = std::async(std::launch::async, [&] {
        const LSTATUS status = SetText(key, "Kept", "after");
        return std::make_pair(status, std::string(RegLastErrorText()));
    });
    ASSERT_EQ(refused.wait_for(30s), std::future_status::ready) << "it waited past its bound";
    const auto [status, errorText] = refused.get();
    EXPECT_EQ(status, ERROR_WRITE_FAULT);
    EXPECT_NE(errorText.find("locked by another process"), std::string::npos) << errorText;
    EXPECT_EQ(RegDeleteValueA(key, "Kept"), ERROR_WRITE_FAULT);
    HKEY sub = nullptr;
    EXPECT_EQ(RegCreateKeyExA(key, "New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
              ERROR_WRITE_FAULT);
    EXPECT_EQ(config.ReadFile(), text) << "the file is left as it is";
    char value[16] = {};
    DWORD size = sizeof value;
    EXPECT_EQ(RegQueryValueExA(key, "Kept", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size),
              ERROR_SUCCESS)
        << "reading needs no lock";
    EXPECT_EQ(std::string(value, size), "before");

    // Within the bound a change waits: still trying when the other process lets go, it then goes through.
    ::setenv("TUNARIA_REGISTRY_LOCK_TIMEOUT_MS", "60000", 1);
    std::atomic<pid_t> writer{0};
    std::future<LSTATUS> waiting = std::async(std::launch::async, [&] {
        writer = ::gettid();
        return SetText(key, "Kept", "after");
    });
    bool asleep = false;
    for (int look = 0; look < 10000 && !asleep && waiting.wait_for(1ms) != std::future_status::ready; ++look)
        asleep = writer != 0 && ThreadAsleep(writer);
    EXPECT_TRUE(asleep) << "it gave up without waiting";
    letGo.reset();
    ASSERT_EQ(waiting.wait_for(30s), std::future_status::ready);
    EXPECT_EQ(waiting.get(), ERROR_SUCCESS);
    EXPECT_NE(config.ReadFile().find("\"Kept\"=\"after\""), std::string::npos);
    ::unsetenv("TUNARIA_REGISTRY_LOCK_TIMEOUT_MS");
    RegCloseKey(key);
}

} // namespace
