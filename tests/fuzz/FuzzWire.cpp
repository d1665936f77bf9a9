// The desktop wire on arbitrary packets, as any process of the same user could write them: requests well
// formed or not, cut in two, with lengths that lie, for windows that are ours or nobody's, and replies
// nobody asked for. The endpoint's reader and dispatcher serve them on connections of their own; the queue
// is pumped as the program pumps it. Checked on every input:
// - a packet that is no request ends its own connection and nothing else;
// - a window procedure gets exactly the messages that well-formed posts and sends asked for, WM_COPYDATA
//   only sent and with a record of its own bytes;
// - every send handed to the queue is answered with its own serial, and nothing stays queued;
// - the reply reader takes only a well-formed answer to the request it waits for.
#include "platform/Internal.h"
#include "platform/Messages.h"
#include "platform/Queues.h"
#include "platform/Wire.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <tuple>
#include <unistd.h>
#include <vector>

using namespace platform::detail;

namespace {

using Seen = std::tuple<UINT, uint64_t, int64_t>; // message, wParam, lParam (WM_COPYDATA: its size)

std::vector<Seen>& Delivered() {
    static std::vector<Seen> delivered;
    return delivered;
}

LRESULT CALLBACK TargetProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    int64_t recorded = lParam;
    if (message == WM_COPYDATA) {
        // What a receiver does with the record: read every byte of it.
        const auto* copied = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (copied == nullptr || copied->cbData > platform::CopyDataLimit() ||
            (copied->cbData > 0 && copied->lpData == nullptr)) {
            __builtin_trap();
        }
        volatile unsigned sum = 0;
        for (DWORD i = 0; i < copied->cbData; ++i) {
            sum = sum + static_cast<const unsigned char*>(copied->lpData)[i];
        }
        recorded = copied->cbData;
    }
    Delivered().emplace_back(message, wParam, recorded);
    return static_cast<LRESULT>(message);
}

struct Desktop {
    HWND Window = nullptr;
    HWND Child = nullptr;

    static std::string& Folder() {
        static std::string folder;
        return folder;
    }

    Desktop() {
        char folder[] = "/tmp/tunaria-fuzz-wire-XXXXXX";
        if (mkdtemp(folder) == nullptr) {
            std::abort();
        }
        setenv("XDG_RUNTIME_DIR", folder, 1);
        setenv("XDG_CONFIG_HOME", folder, 1);
        Folder() = folder;
        // No sent message outwaits its sender here, however slow a run: every one is answered.
        platform::SetSendTimeout(600'000);
        // Registered before the endpoint's own handler, so it runs after the endpoint has stopped.
        std::atexit([] { std::filesystem::remove_all(Folder()); });
        Window = platform::CreateLayerWindow("FuzzTarget", "Target", nullptr, 0, TargetProc, nullptr, true);
        Child = platform::CreateLayerWindow("FuzzChild", "Child", Window, 7, TargetProc);
        if (Window == nullptr || Child == nullptr) {
            std::abort();
        }
    }
};

const Desktop& TheDesktop() {
    static Desktop desktop;
    return desktop;
}

uint64_t HandleOf(HWND hwnd) {
    return reinterpret_cast<uintptr_t>(hwnd);
}

// The fuzzer's own reading of a packet, kept apart from the reader it checks.
struct Verdict {
    bool IsRequest = false;
    Request Header;
    size_t Text1 = 0;
};

Verdict Judge(const std::string& packet) {
    Verdict v;
    if (packet.size() < sizeof(Request) || packet.size() > MaxPacket) {
        return v;
    }
    std::memcpy(&v.Header, packet.data(), sizeof(Request));
    const uint64_t texts = packet.size() - sizeof(Request);
    v.IsRequest = v.Header.Magic == RequestMagic && v.Header.TextLength1 <= MaxText &&
                  v.Header.TextLength2 <= MaxText &&
                  uint64_t{v.Header.TextLength1} + v.Header.TextLength2 == texts;
    v.Text1 = v.Header.TextLength1;
    return v;
}

struct Connection {
    int Client = -1;
    int Server = -1;                 // -1 once closed by the reader or handed to a sent message
    bool Gone = false;               // the client has closed its end
    std::deque<std::string> Waiting; // written, not yet served
    std::vector<uint32_t> Answers;   // serials of sends handed over, answered once the queue is pumped
};

std::string MakeRequest(FuzzedDataProvider& input, const Desktop& desktop) {
    Request request;
    request.Operation = static_cast<Op>(input.ConsumeIntegralInRange<uint32_t>(0, 13));
    static const UINT Messages[] = {WM_COPYDATA, WM_CLOSE, WM_QUIT, WM_DESTROY, WM_USER, WM_USER + 1, 0};
    request.Message = input.ConsumeBool() ? Messages[input.ConsumeIntegralInRange<size_t>(0, 6)]
                                          : input.ConsumeIntegral<uint32_t>();
    const uint64_t handles[] = {
        HandleOf(desktop.Window),       HandleOf(desktop.Child), 0,
        HandleOf(desktop.Window) + 100, (uint64_t{1} << 32) | 1, input.ConsumeIntegral<uint64_t>()};
    request.Hwnd = handles[input.ConsumeIntegralInRange<size_t>(0, 5)];
    request.WParam = input.ConsumeIntegral<uint64_t>();
    request.LParam = input.ConsumeIntegral<int64_t>();
    request.Reserved = input.ConsumeIntegralInRange<uint32_t>(0, 3);
    request.Serial = input.ConsumeIntegral<uint32_t>();
    for (int64_t& arg : request.Args) {
        arg = input.ConsumeIntegralInRange<int64_t>(-2, 64);
    }
    std::string text1 = input.ConsumeBytesAsString(input.ConsumeIntegralInRange<size_t>(0, MaxText + 16));
    std::string text2 = input.ConsumeBytesAsString(input.ConsumeIntegralInRange<size_t>(0, 64));
    if (request.Operation == Op::HookInstall) {
        text1 = "relative"; // no library is ever loaded from here
    }
    request.TextLength1 = static_cast<uint32_t>(text1.size());
    request.TextLength2 = static_cast<uint32_t>(text2.size());
    if (input.ConsumeBool()) { // a length that lies
        request.TextLength1 += input.ConsumeIntegralInRange<int32_t>(-8, 8);
    }
    if (input.ConsumeBool()) {
        request.Magic = input.ConsumeIntegral<uint32_t>();
    }
    std::string packet(reinterpret_cast<const char*>(&request), sizeof request);
    return packet + text1 + text2;
}

void Write(Connection& c, const std::string& packet) {
    if (!c.Gone && send(c.Client, packet.data(), packet.size(), MSG_DONTWAIT | MSG_NOSIGNAL) ==
                       static_cast<ssize_t>(packet.size())) {
        c.Waiting.push_back(packet);
    }
}

void Serve(Connection& c, const Desktop& desktop, std::vector<char>& buffer, std::vector<Seen>& expected) {
    if (c.Server < 0) {
        return;
    }
    static const Peer self{getpid(), getuid()};
    if (c.Waiting.empty()) {
        if (c.Gone) {
            if (ServeConnection(c.Server, self, buffer)) {
                __builtin_trap(); // the client has gone: so has the connection
            }
            c.Server = -1;
        }
        return;
    }
    std::string packet = std::move(c.Waiting.front());
    c.Waiting.pop_front();
    Verdict v = Judge(packet);
    const bool ours = v.Header.Hwnd == HandleOf(desktop.Window) || v.Header.Hwnd == HandleOf(desktop.Child);
    const bool kept = ServeConnection(c.Server, self, buffer);
    if (!v.IsRequest) {
        if (kept) {
            __builtin_trap(); // a packet that is no request must end its connection
        }
        c.Server = -1;
        return;
    }
    const Request& r = v.Header;
    if (r.Operation == Op::Send && ours) {
        if (kept) {
            __builtin_trap(); // a send to a live window waits for the window's thread
        }
        c.Server = -1;
        if (!c.Gone) {
            c.Answers.push_back(r.Serial);
        }
        expected.emplace_back(r.Message, r.WParam,
                              r.Message == WM_COPYDATA ? static_cast<int64_t>(v.Text1) : r.LParam);
        return;
    }
    if (!kept) {
        __builtin_trap(); // a well-formed request that is answered at once keeps its connection
    }
    if (r.Operation == Op::Post && ours && r.Message != WM_COPYDATA) {
        expected.emplace_back(r.Message, r.WParam, r.LParam);
    }
}

// Reads what has come back on the client side: only well-formed replies, and an answer to each send
// handed over.
void Drain(Connection& c) {
    if (c.Gone) {
        return;
    }
    static std::vector<char> buffer(MaxPacket +
                                    1); // made once: a fresh one per call costs more than the rest
    for (;;) {
        ssize_t n = recv(c.Client, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (n < 0 && errno == ECONNRESET) {
            continue; // the server's end closed with packets of ours unread; its answers still wait
        }
        if (n <= 0) {
            return;
        }
        Reply reply;
        std::string_view text;
        if (!ParseReply(buffer.data(), static_cast<size_t>(n), reply, text)) {
            __builtin_trap(); // the endpoint writes only well-formed replies
        }
        auto it = std::find(c.Answers.begin(), c.Answers.end(), reply.Serial);
        if (it != c.Answers.end()) {
            c.Answers.erase(it);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Desktop& desktop = TheDesktop();
    FuzzedDataProvider input(data, size);
    static std::vector<char> buffer(MaxPacket + 1);
    std::vector<Connection> connections;
    std::vector<Seen> expected;
    Delivered().clear();

    while (input.remaining_bytes() > 0) {
        if (connections.empty() || (connections.size() < 4 && input.ConsumeIntegralInRange(0, 15) == 0)) {
            int pair[2];
            if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair) != 0) {
                std::abort();
            }
            Connection fresh;
            fresh.Client = pair[0];
            fresh.Server = pair[1];
            connections.push_back(std::move(fresh));
        }
        Connection& c = connections[input.ConsumeIntegralInRange<size_t>(0, connections.size() - 1)];
        switch (input.ConsumeIntegralInRange(0, 6)) {
        case 0: // raw bytes
            Write(c, input.ConsumeBytesAsString(input.ConsumeIntegralInRange<size_t>(0, MaxPacket + 64)));
            break;
        case 1: // a request, well formed or nearly
            Write(c, MakeRequest(input, desktop));
            break;
        case 2: { // a request cut in two packets
            std::string packet = MakeRequest(input, desktop);
            size_t cut = input.ConsumeIntegralInRange<size_t>(0, packet.size());
            Write(c, packet.substr(0, cut));
            Write(c, packet.substr(cut));
            break;
        }
        case 3:
            Serve(c, desktop, buffer, expected);
            Drain(c);
            break;
        case 4:
            platform::ProcessQueue();
            for (Connection& each : connections) {
                Drain(each);
            }
            break;
        case 5: { // a reply nobody asked for, or one for another request, read by the waiting side
            if (c.Server < 0 || c.Gone) {
                break;
            }
            Drain(c);
            std::string packet = input.ConsumeBytesAsString(input.ConsumeIntegralInRange<size_t>(0, 256));
            if (packet.size() >= sizeof(Reply) && input.ConsumeBool()) {
                Reply reply;
                reply.TextLength = static_cast<uint32_t>(packet.size() - sizeof reply);
                reply.Serial = input.ConsumeIntegralInRange<uint32_t>(0, 2);
                std::memcpy(packet.data(), &reply, sizeof reply);
            }
            if (send(c.Server, packet.data(), packet.size(), MSG_DONTWAIT | MSG_NOSIGNAL) < 0) {
                break;
            }
            const uint32_t serial = input.ConsumeIntegralInRange<uint32_t>(0, 2);
            Reply reply;
            std::string text;
            if (ReadReply(c.Client, serial, reply, &text, MonotonicMs()) == 1) {
                std::string_view parsed;
                Reply again;
                if (!ParseReply(packet.data(), packet.size(), again, parsed) || reply.Serial != serial ||
                    text != parsed) {
                    __builtin_trap(); // taken though it was no answer to this request
                }
            }
            break;
        }
        case 6: // the client goes away; what it wrote before is still served
            if (!c.Gone) {
                close(c.Client);
                c.Client = -1;
                c.Gone = true;
                c.Answers.clear();
            }
            break;
        }
    }

    // Whatever is left is served, the queue pumped to the end, and every send answered.
    for (Connection& c : connections) {
        while (c.Server >= 0 && (!c.Waiting.empty() || c.Gone)) {
            Serve(c, desktop, buffer, expected);
        }
    }
    platform::ProcessQueue();
    if (OwnQueue(true)->Pending()) {
        __builtin_trap(); // something stayed queued
    }
    for (Connection& c : connections) {
        Drain(c);
        if (!c.Answers.empty()) {
            __builtin_trap(); // a send handed over was never answered
        }
    }
    std::vector<Seen> delivered = Delivered();
    std::sort(expected.begin(), expected.end());
    std::sort(delivered.begin(), delivered.end());
    if (delivered != expected) {
        __builtin_trap(); // a window got a message nobody sent it, or lost one
    }
    for (Connection& c : connections) {
        if (!c.Gone) {
            close(c.Client);
        }
        if (c.Server >= 0) {
            close(c.Server);
        }
    }
    return 0;
}
