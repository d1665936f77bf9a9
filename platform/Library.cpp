// Run-time loading of shared libraries under the names the program uses.
#include "platform/Library.h"
#include "platform/Internal.h"
#include "platform/ProgramFiles.h"

#include <cerrno>
#include <dlfcn.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

bool EndsWithDll(const std::string& name) {
    if (name.size() < 4) {
        return false;
    }
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail) {
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return tail == ".dll";
}

// Where to look for a library name, in order.
std::vector<std::string> Candidates(const std::string& name) {
    if (!EndsWithDll(name)) {
        return {name};
    }
    std::string stem = name.substr(0, name.size() - 4);
    std::vector<std::string> list;
    if (stem.find('/') == std::string::npos) {
        for (const std::string& folder :
             platform::ProgramFileFolders(platform::ExecutableFolder(), platform::ProgramFileKind::Helper)) {
            list.push_back(folder + "/" + stem + ".so");
        }
        list.push_back(stem + ".so");
        list.push_back("lib" + stem + ".so");
    } else {
        list.push_back(stem + ".so");
    }
    return list;
}

HMODULE OpenLibrary(const char* fileName, int mode) {
    if (fileName == nullptr || fileName[0] == '\0') {
        platform::detail::SetErrorCode(EINVAL);
        return nullptr;
    }
    for (const std::string& candidate : Candidates(fileName)) {
        // A path with a slash is taken as it stands; dlopen would otherwise search for a bare name.
        if (candidate.find('/') != std::string::npos && access(candidate.c_str(), F_OK) != 0) {
            continue;
        }
        if (void* handle = dlopen(candidate.c_str(), mode)) {
            return reinterpret_cast<HMODULE>(handle);
        }
    }
    platform::detail::SetErrorCode(ENOENT);
    return nullptr;
}

} // namespace

HMODULE LoadLibraryA(LPCSTR fileName) {
    return OpenLibrary(fileName, RTLD_NOW | RTLD_LOCAL);
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
    if (module == nullptr || procName == nullptr) {
        platform::detail::SetErrorCode(EINVAL);
        return nullptr;
    }
    void* symbol = dlsym(reinterpret_cast<void*>(module), procName);
    if (symbol == nullptr) {
        platform::detail::SetErrorCode(ENOENT);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary(HMODULE module) {
    if (module == nullptr || dlclose(reinterpret_cast<void*>(module)) != 0) {
        platform::detail::SetErrorCode(EINVAL);
        return FALSE;
    }
    return TRUE;
}

HMODULE GetModuleHandleA(LPCSTR moduleName) {
    if (moduleName == nullptr) {
        void* self = dlopen(nullptr, RTLD_NOW);
        if (self != nullptr) {
            dlclose(self);
        }
        return reinterpret_cast<HMODULE>(self);
    }
    HMODULE module = OpenLibrary(moduleName, RTLD_NOW | RTLD_NOLOAD);
    if (module != nullptr) {
        dlclose(reinterpret_cast<void*>(module)); // RTLD_NOLOAD counted a load; the handle stays valid
    }
    return module;
}
