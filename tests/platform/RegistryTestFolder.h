// A private configuration folder for one test: XDG_CONFIG_HOME points at a new temporary folder for the
// test's lifetime, so the registry file is <folder>/tunaria/user.reg.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

class TRegistryTestFolder {
public:
    TRegistryTestFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tunaria-reg-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        Folder = pattern;
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) {
            HadOld = true;
            Old = old;
        }
        ::setenv("XDG_CONFIG_HOME", Folder.c_str(), 1);
    }
    ~TRegistryTestFolder() {
        if (HadOld)
            ::setenv("XDG_CONFIG_HOME", Old.c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        std::error_code ignored;
        std::filesystem::remove_all(Folder, ignored);
    }
    TRegistryTestFolder(const TRegistryTestFolder&) = delete;
    TRegistryTestFolder& operator=(const TRegistryTestFolder&) = delete;

    std::string ConfigFolder() const { return Folder + "/tunaria"; }
    std::string FilePath() const { return ConfigFolder() + "/user.reg"; }

    void WriteFile(const std::string& text) const {
        std::filesystem::create_directories(ConfigFolder());
        std::ofstream(FilePath(), std::ios::binary) << text;
    }
    std::string ReadFile() const {
        std::ifstream in(FilePath(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string Folder;

private:
    bool HadOld = false;
    std::string Old;
};

// Runs `body` in a child process and returns its exit code (an exception or a signal gives 99).
inline int RunInChild(const std::function<int()>& body) {
    pid_t child = ::fork();
    if (child == 0) {
        int code = 99;
        try {
            code = body();
        } catch (...) {
        }
        ::_exit(code);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return 99;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}
