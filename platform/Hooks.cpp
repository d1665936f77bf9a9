// WH_GETMESSAGE hook chains, per thread, and their installation into other processes.
#include "platform/Hooks.h"
#include "platform/Internal.h"
#include "platform/System.h"
#include "platform/Wire.h"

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
    uint64_t Handle = 0;
    HOOKPROC Proc = nullptr;
    void* Library = nullptr; // loaded for a hook installed from another process
    pid_t Installer = 0;
    Hook() = default;
    Hook(const Hook&) = delete;
    Hook& operator=(const Hook&) = delete;
    ~Hook() {
        if (Library != nullptr) {
            dlclose(Library);
        }
    }
};

using Chain = std::vector<std::shared_ptr<Hook>>; // the hook installed last comes first

std::mutex ChainsMutex;
std::map<pid_t, Chain>* Chains = new std::map<pid_t, Chain>;

// The chain being walked on this thread, so CallNextHookEx knows what comes next.
struct Walk {
    const Chain* Hooks;
    size_t Index;
};
thread_local Walk* CurrentWalk = nullptr;

void AddHook(pid_t tid, std::shared_ptr<Hook> hook) {
    std::lock_guard lock(ChainsMutex);
    Chain& chain = (*Chains)[tid];
    chain.insert(chain.begin(), std::move(hook));
}

bool ThreadIsMine(DWORD threadId) {
    struct stat st {};
    return threadId != 0 && stat(("/proc/self/task/" + std::to_string(threadId)).c_str(), &st) == 0;
}

pid_t ProcessOfThread(DWORD threadId) {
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
bool ExportOf(HOOKPROC proc, HINSTANCE module, std::string& path, std::string& symbol) {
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

bool InstallHookHere(DWORD threadId, const std::string& libraryPath, const std::string& symbol,
                     pid_t installer, uint64_t& handle, int& error) {
    if (!ThreadIsMine(threadId)) {
        error = ESRCH;
        return false;
    }
    if (libraryPath.empty() || libraryPath[0] != '/' || symbol.empty()) {
        error = EINVAL;
        return false;
    }
    auto hook = std::make_shared<Hook>();
    hook->Library = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (hook->Library == nullptr) {
        error = ENOENT;
        return false;
    }
    hook->Proc = reinterpret_cast<HOOKPROC>(dlsym(hook->Library, symbol.c_str()));
    if (hook->Proc == nullptr) {
        error = ENOENT;
        return false;
    }
    hook->Handle = NewHandle();
    hook->Installer = installer;
    handle = hook->Handle;
    AddHook(static_cast<pid_t>(threadId), std::move(hook));
    return true;
}

int RemoveHookHere(uint64_t handle, pid_t requester) {
    std::shared_ptr<Hook> removed; // unloaded after the lock is let go
    std::lock_guard lock(ChainsMutex);
    for (auto& [tid, chain] : *Chains) {
        for (auto it = chain.begin(); it != chain.end(); ++it) {
            if ((*it)->Handle == handle) {
                if ((*it)->Installer != requester) {
                    return EACCES;
                }
                removed = *it;
                chain.erase(it);
                return 0;
            }
        }
    }
    return ESRCH;
}

void RemoveHooksOf(pid_t installer) {
    std::vector<std::shared_ptr<Hook>> removed;
    std::lock_guard lock(ChainsMutex);
    for (auto& [tid, chain] : *Chains) {
        std::erase_if(chain, [&](const std::shared_ptr<Hook>& hook) {
            if (hook->Installer != installer || hook->Library == nullptr) {
                return false;
            }
            removed.push_back(hook);
            return true;
        });
    }
}

void RunGetMessageHooks(MSG* msg, UINT removeFlag) {
    Chain chain;
    {
        std::lock_guard lock(ChainsMutex);
        auto it = Chains->find(CurrentTid());
        if (it == Chains->end() || it->second.empty()) {
            return;
        }
        chain = it->second; // hooks removed meanwhile stay loaded until this walk ends
    }
    Walk walk{&chain, 0};
    Walk* outer = CurrentWalk;
    CurrentWalk = &walk;
    chain.front()->Proc(HC_ACTION, removeFlag, reinterpret_cast<LPARAM>(msg));
    CurrentWalk = outer;
}

} // namespace platform::detail

using namespace platform::detail;

HHOOK SetWindowsHookExA(int idHook, HOOKPROC proc, HINSTANCE module, DWORD threadId) {
    if (idHook != WH_GETMESSAGE || proc == nullptr || threadId == 0) {
        SetErrorCode(EINVAL);
        return nullptr;
    }
    if (ThreadIsMine(threadId)) {
        auto hook = std::make_shared<Hook>();
        hook->Proc = proc;
        hook->Handle = NewHandle();
        hook->Installer = getpid();
        uint64_t handle = hook->Handle;
        AddHook(static_cast<pid_t>(threadId), std::move(hook));
        return ToHandle<HHOOK>(handle);
    }
    pid_t owner = ProcessOfThread(threadId);
    if (owner <= 0) {
        SetErrorCode(ESRCH);
        return nullptr;
    }
    std::string path;
    std::string symbol;
    if (!ExportOf(proc, module, path, symbol)) {
        SetErrorCode(EINVAL);
        return nullptr;
    }
    Request request;
    request.Operation = Op::HookInstall;
    request.Args[0] = threadId;
    Reply reply;
    // Loading a library takes a while; allow the full bound.
    if (!CallProcess(owner, request, path, symbol, reply, nullptr,
                     static_cast<int>(platform::SendTimeout()))) {
        return nullptr;
    }
    if (reply.Error != 0 || HandleOwner(static_cast<uint64_t>(reply.Result)) != owner) {
        SetErrorCode(reply.Error != 0 ? reply.Error : EPROTO);
        return nullptr;
    }
    return ToHandle<HHOOK>(static_cast<uint64_t>(reply.Result));
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
    uint64_t handle = HandleValue(hook);
    pid_t owner = HandleOwner(handle);
    if (handle == 0 || owner <= 0) {
        SetErrorCode(EINVAL);
        return FALSE;
    }
    if (owner == getpid()) {
        if (int error = RemoveHookHere(handle, getpid()); error != 0) {
            SetErrorCode(error);
            return FALSE;
        }
        return TRUE;
    }
    Request request;
    request.Operation = Op::HookRemove;
    return AskOwnerDone(handle, request, static_cast<int>(platform::SendTimeout()));
}

LRESULT CallNextHookEx(HHOOK /*hook*/, int code, WPARAM wParam, LPARAM lParam) {
    Walk* walk = CurrentWalk;
    if (walk == nullptr || walk->Index + 1 >= walk->Hooks->size()) {
        return 0;
    }
    size_t mine = walk->Index;
    walk->Index = mine + 1;
    LRESULT result = (*walk->Hooks)[mine + 1]->Proc(code, wParam, lParam);
    walk->Index = mine;
    return result;
}
