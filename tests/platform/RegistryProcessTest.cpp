// The registry file shared by several processes: no write is lost, and a writer killed at any moment
// leaves a whole file behind.
#include "platform/Registry.h"
#include "platform/RegistryFile.h"
#include "tests/platform/RegistryTestFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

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

// Round r of the writer stores a text of one repeated letter whose length also depends on r.
std::string RoundText(int round) {
    return std::string(static_cast<size_t>(100000 + (round % 7) * 1000), static_cast<char>('a' + round % 26));
}

TEST(RegistryProcessTest, WritersInSeveralProcessesLoseNothing) {
    TRegistryTestFolder config;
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
    TRegistryTestFolder config;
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
    std::ofstream(config.ConfigFolder() + "/.user.reg.AbC123") << "half";
    ASSERT_EQ(SetText(key, "Small", "x"), ERROR_SUCCESS);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(config.ConfigFolder()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"user.reg"});
    RegCloseKey(key);
}

} // namespace
