// The process's environment for a test: variables set for a while and put back, and the desktop and the
// settings pointed at scratch folders, so nothing of the machine's own desktop or settings takes part.
#pragma once

#include "tests/support/ScratchFolder.h"

#include <map>
#include <optional>
#include <string>

// Sets or unsets environment variables and puts each back as it was when the object goes.
class Environment {
public:
    Environment() = default;
    ~Environment();
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

    void Set(const std::string& name, const std::optional<std::string>& value);

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

// A desktop and settings of their own: XDG_RUNTIME_DIR is "run" (mode 0700), XDG_CONFIG_HOME "config"
// and XDG_CACHE_HOME "cache" in a new scratch folder. Made before the platform layer is first used; children
// inherit it.
class PrivateDesktop {
public:
    explicit PrivateDesktop(const std::string& stem = "tunaria-desktop");
    const ScratchFolder& Folder() const { return folder_; }
    std::string RuntimeFolder() const { return folder_.File("run"); }
    std::string ConfigFolder() const { return folder_.File("config"); }

private:
    ScratchFolder folder_;
    Environment environment_;
};

// The settings of one test: XDG_CONFIG_HOME points at a new scratch folder while the object lives, so the
// registry file is <folder>/tunaria/user.reg.
class ScratchRegistry {
public:
    ScratchRegistry();
    std::string ConfigFolder() const { return folder_.File("tunaria"); }
    std::string FilePath() const { return ConfigFolder() + "/user.reg"; }
    void WriteFile(const std::string& text) const;
    std::string ReadFile() const { return ReadFileText(FilePath()); }

private:
    ScratchFolder folder_;
    Environment environment_;
};
