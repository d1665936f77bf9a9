// WH_GETMESSAGE hook chains, per thread, and their installation into other processes.
#include "platform/Hooks.h"
#include "platform/Internal.h"
#include "platform/System.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform::detail {

namespace {

struct Hook {
    uint64_t handle = 0;
    HOOKPROC proc = nullptr;
    void* library = nullptr; // loaded for a hook installed from another process
    pid_t installer = 0;
    Hook() = default;
    Hook(const Hook&) = delete;
    Hook& operator=(const Hook&) = delete;
    ~Hook() {
        if (library != nullptr) {
            dlclose(library);
        }
    }
};

using Chain = std::vector<std::shared_ptr<Hook>>; // the hook installed last comes first

std::mutex chainsMutex;
std::map<pid_t, Chain>* chains = new std::map<pid_t, Chain>;

// The chain being walked on this thread, so CallNextHookEx knows what comes next.
struct Walk {
    const Chain* chain;
    size_t index;
};
thread_local Walk* currentWalk = nullptr;

void addHook(pid_t tid, std::shared_ptr<Hook> hook) {
    std::lock_guard lock(chainsMutex);
    Chain& chain = (*chains)[tid];
    chain.insert(chain.begin(), std::move(hook));
}

bool threadIsMine(DWORD threadId) {
    struct stat st {};
    return threadId != 0 && stat(("/proc/self/task/" + std::to_string(threadId)).c_str(), &st) == 0;
}

pid_t processOfThread(DWORD threadId) {
    std::ifstream status("/proc/" + std::to_string(threadId) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Tgid:", 0) == 0) {
            return static_cast<pid_t>(std::strtol(line.c_str() + 5, nullptr, 10));
        }
    }
    return 0;
}

// The library holding proc and the name under which it exports it.
bool exportOf(HOOKPROC proc, HINSTANCE module, std::string& path, std::string& symbol) {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(proc), &info) == 0 || info.dli_sname == nullptr ||
        info.dli_saddr != reinterpret_cast<void*>(proc) || info.dli_fname == nullptr) {
        return false;
    }
    symbol = info.dli_sname;
    char resolved[PATH_MAX];
    if (realpath(info.dli_fname, resolved) == nullptr) {
        return false;
    }
    path = resolved;
    // The module, when given, must be the library that holds proc.
    if (module != nullptr) {
        void* found = dlsym(reinterpret_cast<void*>(module), symbol.c_str());
        if (found != reinterpret_cast<void*>(proc)) {
            return false;
        }
    }
    return true;
}

} // namespace

bool installHookHere(DWORD threadId, const std::string& libraryPath, const std::string& symbol,
                     pid_t installer, uint64_t& handle, int& error) {
    if (!threadIsMine(threadId)) {
        error = ESRCH;
        return false;
    }
    if (libraryPath.empty() || libraryPath[0] != '/' || symbol.empty()) {
        error = EINVAL;
        return false;
    }
    auto hook = std::make_shared<Hook>();
    hook->library = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (hook->library == nullptr) {
        error = ENOENT;
        return false;
    }
    hook->proc = reinterpret_cast<HOOKPROC>(dlsym(hook->library, symbol.c_str()));
    if (hook->proc == nullptr) {
        error = ENOENT;
        return false;
    }
    hook->handle = newHandle();
    hook->installer = installer;
    handle = hook->handle;
    addHook(static_cast<pid_t>(threadId), std::move(hook));
    return true;
}

bool removeHookHere(uint64_t handle) {
    std::shared_ptr<Hook> removed; // unloaded after the lock is let go
    std::lock_guard lock(chainsMutex);
    for (auto& [tid, chain] : *chains) {
        for (auto it = chain.begin(); it != chain.end(); ++it) {
            if ((*it)->handle == handle) {
                removed = *it;
                chain.erase(it);
                return true;
            }
        }
    }
    return false;
}

void removeHooksOf(pid_t installer) {
    std::vector<std::shared_ptr<Hook>> removed;
    std::lock_guard lock(chainsMutex);
    for (auto& [tid, chain] : *chains) {
        std::erase_if(chain, [&](const std::shared_ptr<Hook>& hook) {
            if (hook->installer != installer || hook->library == nullptr) {
                return false;
            }
            removed.push_back(hook);
            return true;
        });
    }
}

void runGetMessageHooks(MSG* msg, UINT removeFlag) {
    Chain chain;
    {
        std::lock_guard lock(chainsMutex);
        auto it = chains->find(currentTid());
        if (it == chains->end() || it->second.empty()) {
            return;
        }
        chain = it->second; // hooks removed meanwhile stay loaded until this walk ends
    }
    Walk walk{&chain, 0};
    Walk* outer = currentWalk;
    currentWalk = &walk;
    chain.front()->proc(HC_ACTION, removeFlag, reinterpret_cast<LPARAM>(msg));
    currentWalk = outer;
}

} // namespace platform::detail

using namespace platform::detail;

HHOOK SetWindowsHookExA(int idHook, HOOKPROC proc, HINSTANCE module, DWORD threadId) {
    if (idHook != WH_GETMESSAGE || proc == nullptr || threadId == 0) {
        setLastError(EINVAL);
        return nullptr;
    }
    if (threadIsMine(threadId)) {
        auto hook = std::make_shared<Hook>();
        hook->proc = proc;
        hook->handle = newHandle();
        hook->installer = getpid();
        uint64_t handle = hook->handle;
        addHook(static_cast<pid_t>(threadId), std::move(hook));
        return toHandle<HHOOK>(handle);
    }
    pid_t owner = processOfThread(threadId);
    if (owner <= 0) {
        setLastError(ESRCH);
        return nullptr;
    }
    std::string path;
    std::string symbol;
    if (!exportOf(proc, module, path, symbol)) {
        setLastError(EINVAL);
        return nullptr;
    }
    Request request;
    request.op = Op::HookInstall;
    request.args[0] = threadId;
    Reply reply;
    // Loading a library takes a while; allow the full bound.
    if (!callProcess(owner, request, path, symbol, reply, nullptr,
                     static_cast<int>(platform::sendTimeout()))) {
        return nullptr;
    }
    if (reply.error != 0 || handleOwner(static_cast<uint64_t>(reply.result)) != owner) {
        setLastError(reply.error != 0 ? reply.error : EPROTO);
        return nullptr;
    }
    return toHandle<HHOOK>(static_cast<uint64_t>(reply.result));
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
    uint64_t handle = handleValue(hook);
    pid_t owner = handleOwner(handle);
    if (handle == 0 || owner <= 0) {
        setLastError(EINVAL);
        return FALSE;
    }
    if (owner == getpid()) {
        if (!removeHookHere(handle)) {
            setLastError(ESRCH);
            return FALSE;
        }
        return TRUE;
    }
    Request request;
    request.op = Op::HookRemove;
    request.hwnd = handle;
    Reply reply;
    if (!callProcess(owner, request, {}, {}, reply, nullptr, static_cast<int>(platform::sendTimeout()))) {
        return FALSE;
    }
    if (reply.error != 0) {
        setLastError(reply.error);
        return FALSE;
    }
    return TRUE;
}

LRESULT CallNextHookEx(HHOOK /*hook*/, int code, WPARAM wParam, LPARAM lParam) {
    Walk* walk = currentWalk;
    if (walk == nullptr || walk->index + 1 >= walk->chain->size()) {
        return 0;
    }
    size_t mine = walk->index;
    walk->index = mine + 1;
    LRESULT result = (*walk->chain)[mine + 1]->proc(code, wParam, lParam);
    walk->index = mine;
    return result;
}
