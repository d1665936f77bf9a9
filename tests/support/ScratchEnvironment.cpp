/*
 * Points environment variables at scratch folders and restores them through a map of their earlier
 * values. In both classes that own a folder the environment is declared after it, so the variables
 * are put back before the folder is removed.
 */
#include "tests/support/ScratchEnvironment.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>

Environment::~Environment() {
    for (const auto& [name, value] : saved_) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
}

void Environment::Set(const std::string& name, const std::optional<std::string>& value) {
    // Only the first Set of a name records the old value, so repeated calls still restore the
    // original; nullopt records that it was unset.
    if (!saved_.contains(name)) {
        const char* old = std::getenv(name.c_str());
        saved_[name] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
        setenv(name.c_str(), value->c_str(), 1);
    else
        unsetenv(name.c_str());
}

PrivateDesktop::PrivateDesktop(const std::string& stem) : folder_(stem) {
    mkdir(RuntimeFolder().c_str(), 0700); // as a real runtime folder is
    mkdir(ConfigFolder().c_str(), 0700);
    environment_.Set("XDG_RUNTIME_DIR", RuntimeFolder());
    environment_.Set("XDG_CONFIG_HOME", ConfigFolder());
    environment_.Set("XDG_CACHE_HOME", folder_.File("cache"));
}

ScratchRegistry::ScratchRegistry() : folder_("tunaria-reg") {
    environment_.Set("XDG_CONFIG_HOME", folder_.Path());
}

void ScratchRegistry::WriteFile(const std::string& text) const {
    // Writing a file does not create its parent folder.
    std::filesystem::create_directories(ConfigFolder());
    folder_.Write("tunaria/user.reg", text);
}
