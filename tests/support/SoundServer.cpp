/*
 * Starts a sound server's processes in a scratch folder, records its null sink and measures when
 * sound starts and stops. A successful start sets PULSE_SERVER, which the recorder inherits, so
 * the server must be up before a recording is made. The recorder's output is read on a thread of
 * its own, which appends samples and arrival times under a mutex; the arrival times convert
 * between sample indices and the steady clock. The measuring functions work on copies of the
 * samples, judged in 10 ms windows.
 */
#include "tests/support/SoundServer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <stdexcept>

extern char** environ;

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

constexpr auto Bound = 15s; // every wait for a server or a recorder ends by then

bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const Options& options) {
    // The extra variables replace those of the same name.
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        // Compares names up to and including the '=', so HOME=/a replaces HOME=/b but not
        // HOMEPAGE=/b. Each extra entry must contain an '=': without one the compared length wraps
        // to 0 and every inherited variable would match.
        for (const auto& x : options.Extra)
            replaced = replaced || entry.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0;
        if (!replaced)
            env.push_back(entry);
    }
    env.insert(env.end(), options.Extra.begin(), options.Extra.end());
    std::vector<char*> args, envp;
    // The arrays point into the strings of argv and env, so neither may change before the spawn.
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int in[2] = {-1, -1}, out[2] = {-1, -1};
    // O_CLOEXEC keeps the pipe ends out of this and later children; dup2 clears the flag on the
    // copy the child is meant to have. With neither a pipe nor a file, the child shares this
    // process's input.
    if (options.StdinPipe && pipe2(in, O_CLOEXEC) == 0) {
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        in_ = in[1];
    } else if (!options.StdinFile.empty()) {
        posix_spawn_file_actions_addopen(&actions, 0, options.StdinFile.c_str(), O_RDONLY, 0);
    }
    if (options.StdoutPipe && pipe2(out, O_CLOEXEC) == 0) {
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        out_ = out[0];
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 2,
                                     options.LogFile.empty() ? "/dev/null" : options.LogFile.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0)
        pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop the child's ends: while it held the write end of the output pipe,
    // reading would not reach end of file after the child quit.
    for (int fd : {in[0], out[1]})
        if (fd >= 0)
            close(fd);
    // The destructor does not run when a constructor throws, so the parent's ends are closed here.
    if (pid_ < 0) {
        for (int fd : {in_, out_})
            if (fd >= 0)
                close(fd);
        throw std::runtime_error("cannot start " + argv[0]);
    }
}

ChildProcess::~ChildProcess() {
    // Closing the command pipe first is what tells the child its input has ended; the wait below
    // gives it time to act on that.
    if (in_ >= 0)
        close(in_);
    if (pid_ > 0 && (in_ < 0 || !Wait(1s)))
        End();
    if (out_ >= 0)
        close(out_);
}

// Sends the signal, allows 2 s, then uses SIGKILL, which cannot be caught, so the final waitpid
// may block. The pid is cleared once the child is reaped, so a later call cannot signal an
// unrelated process that got the same number.
void ChildProcess::End(int signal) {
    if (pid_ <= 0)
        return;
    kill(pid_, signal);
    if (!Wait(2s)) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}

void ChildProcess::Say(const std::string& line) const {
    const std::string l = line + "\n";
    [[maybe_unused]] const ssize_t n = write(in_, l.data(), l.size());
}

// Polls every 2 ms and reaps the child when it has ended. A zero bound still checks once, and a
// child already reaped counts as ended.
bool ChildProcess::Wait(Clock::duration bound) {
    const auto end = Clock::now() + bound;
    for (;;) {
        if (pid_ <= 0 || waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            return true;
        }
        if (Clock::now() >= end)
            return false;
        std::this_thread::sleep_for(2ms);
    }
}

std::optional<std::string> CommandOutput(const std::vector<std::string>& argv,
                                         const std::vector<std::string>& extra) {
    try {
        ChildProcess child(argv, {extra, false, true, {}, {}});
        std::string text;
        char buf[4096];
        // The output is read to its end before the wait, since a child blocked on a full pipe
        // could not exit. Nullopt means that the start failed or the child was still running 15 s
        // after its output ended; a command that prints nothing gives an empty string.
        for (ssize_t n; (n = read(child.Out(), buf, sizeof buf)) > 0;)
            text.append(buf, size_t(n));
        if (!child.Wait(Bound))
            return std::nullopt;
        return text;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

const char* ServerName(ServerKind kind) {
    return kind == ServerKind::PulseAudio ? "PulseAudio" : "PipeWire";
}

SoundServer::SoundServer(ServerKind kind) : kind_(kind), dir_("tunaria-sound") {
    chmod(dir_.Path().c_str(), 0700);
    Start();
}

SoundServer::~SoundServer() {
    // The silent stream is a client of the server, so it goes before the server does.
    keepAlive_.reset();
    // The services before the server they serve.
    while (!processes_.empty())
        processes_.pop_back();
}

std::string SoundServer::Address() const {
    return "unix:" + (kind_ == ServerKind::PulseAudio ? dir_.File("sock") : dir_.File("pulse/native"));
}

std::vector<std::string> SoundServer::ServerEnvironment() const {
    return {"HOME=" + dir_.Path(),
            "XDG_RUNTIME_DIR=" + dir_.Path(),
            "PIPEWIRE_RUNTIME_DIR=" + dir_.Path(),
            "DBUS_SESSION_BUS_ADDRESS=unix:path=" + dir_.File("bus"),
            "PULSE_SERVER=" + Address(),
            "DISPLAY="};
}

bool SoundServer::WaitSocket() {
    // Cuts off the 5 characters of "unix:" to get the socket's path.
    const std::string socket = Address().substr(5);
    const auto end = Clock::now() + Bound;
    while (!Exists(socket) && Clock::now() < end)
        std::this_thread::sleep_for(10ms);
    return Exists(socket);
}

// An empty reason means running, so it is cleared first and filled in by whichever step fails; the
// general message is used only when no step gave its own. Processes started before a failure stay
// in the list until Kill or the destructor ends them.
bool SoundServer::Start() {
    why_.clear();
    try {
        if (!(kind_ == ServerKind::PulseAudio ? StartPulse() : StartPipeWire()) && why_.empty())
            why_ = std::string(ServerName(kind_)) + " did not come up";
    } catch (const std::exception& e) {
        why_ = std::string(ServerName(kind_)) + " cannot be started: " + e.what();
    }
    // Set after success only. A restart after Kill sets it again, but the value from before the
    // first start is still the one restored.
    if (why_.empty())
        environment_.Set("PULSE_SERVER", Address());
    return why_.empty();
}

bool SoundServer::StartPulse() {
    // With -n the default script is not loaded, so the sink and the socket come only from the
    // modules named here. Staying in the foreground keeps the child's pid that of the server, and
    // the idle time of -1 keeps it up without clients.
    processes_.push_back(std::make_unique<ChildProcess>(
        std::vector<std::string>{"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                                 "--use-pid-file=no", "--load=module-null-sink sink_name=cap",
                                 "--load=module-native-protocol-unix socket=" + dir_.File("sock") +
                                     " auth-anonymous=1"},
        ChildProcess::Options{ServerEnvironment(), false, false, {}, {}}));
    return WaitSocket();
}

// The bus wireplumber needs, the graph, its session manager and the PulseAudio service; then the sink.
bool SoundServer::StartPipeWire() {
    const auto env = ServerEnvironment();
    const ChildProcess::Options options{env, false, false, {}, {}};
    processes_.push_back(std::make_unique<ChildProcess>(
        std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--nopidfile",
                                 "--address=unix:path=" + dir_.File("bus")},
        options));
    // A bus that does not appear is not reported here; the start goes on after the bound.
    for (const auto end = Clock::now() + Bound; !Exists(dir_.File("bus")) && Clock::now() < end;)
        std::this_thread::sleep_for(10ms);
    processes_.push_back(std::make_unique<ChildProcess>(std::vector<std::string>{"pipewire"}, options));
    for (const auto end = Clock::now() + Bound; !Exists(dir_.File("pipewire-0")) && Clock::now() < end;)
        std::this_thread::sleep_for(10ms);
    if (!Exists(dir_.File("pipewire-0"))) {
        why_ = "pipewire did not open its socket (is it installed?)";
        return false;
    }
    // Only the session manager gets a log file, which Diagnostics reads back.
    auto logged = options;
    logged.LogFile = dir_.File("wireplumber.log");
    processes_.push_back(std::make_unique<ChildProcess>(std::vector<std::string>{"wireplumber"}, logged));
    processes_.push_back(std::make_unique<ChildProcess>(std::vector<std::string>{"pipewire-pulse"}, options));
    if (!WaitSocket()) {
        why_ = "pipewire-pulse did not open its socket";
        return false;
    }
    if (!CommandOutput({"pactl", "load-module", "module-null-sink", "sink_name=cap"}, env)) {
        why_ = "pactl could not make the null sink";
        return false;
    }
    // The sink is there once the session manager has seen it.
    for (const auto end = Clock::now() + Bound; Clock::now() < end; std::this_thread::sleep_for(50ms)) {
        const auto sinks = CommandOutput({"pactl", "list", "short", "sinks"}, env);
        if (sinks && sinks->find("cap") != std::string::npos)
            return true;
    }
    why_ = "the null sink never appeared";
    return false;
}

std::string SoundServer::Diagnostics() const {
    const std::string log = ReadFileText(dir_.File("wireplumber.log"));
    // Keeps the last 3000 characters. PulseAudio writes no such log, so the result is then empty.
    return log.size() > 3000 ? log.substr(log.size() - 3000) : log;
}

void SoundServer::Kill() {
    keepAlive_.reset();
    while (!processes_.empty()) {
        processes_.back()->End(SIGKILL);
        processes_.pop_back();
    }
    // Their sockets stay behind: gone, so a new start is waited for, not taken as already there.
    for (const char* name : {"sock", "pulse/native", "pipewire-0", "pipewire-0.lock", "bus"})
        unlink(dir_.File(name).c_str());
}

void SoundServer::KeepSinkRunning() {
    // Zero bytes are silence in signed 16-bit samples, and /dev/zero does not end, so the stream
    // lasts until its process is ended.
    keepAlive_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"pacat", "-p", "--raw", "--format=s16le", "--rate=44100", "--channels=2",
                                 "-d", "cap", "--latency-msec=20", "--client-name=keep-alive"},
        ChildProcess::Options{{"PULSE_SERVER=" + Address()}, false, false, "/dev/zero", {}});
}

Recording::Recording() {
    parec_.emplace(std::vector<std::string>{"parec", "-d", "cap.monitor", "--raw", "--format=s16le",
                                            "--rate=8000", "--channels=1", "--latency-msec=10"},
                   ChildProcess::Options{{}, false, true, {}, {}});
    reader_ = std::thread([this, fd = parec_->Out()] { Read(fd); });
    // Recording runs once the first samples arrive.
    const auto end = Clock::now() + Bound;
    // Waits for one window, 80 samples. If they do not arrive in time the object is still made,
    // and Running() is false.
    while (Size() < Window && Clock::now() < end)
        std::this_thread::sleep_for(5ms);
}

Recording::~Recording() {
    Stop();
}

void Recording::Stop() {
    if (stopped_)
        return;
    stopped_ = true;
    parec_->End(); // its output ends, and with it the reader
    if (reader_.joinable())
        reader_.join();
    // Only after the join, because destroying the child closes the descriptor the reader was
    // using.
    parec_.reset();
}

std::vector<int16_t> Recording::Samples() const {
    std::lock_guard lk(mu_);
    return samples_;
}

size_t Recording::Size() const {
    std::lock_guard lk(mu_);
    return samples_.size();
}

// Takes the first read that arrived at or after `t` and counts back, treating its last sample as
// recorded on arrival. If 8000 samples were in 5 ms after `t`, 5000 * 8000 / 1000000 = 40 samples
// are taken off, giving 7960. The result stops at 0, and a time after the last arrival gives the
// sample count.
size_t Recording::IndexAt(Clock::time_point t) const {
    std::lock_guard lk(mu_);
    for (const auto& [end, at] : arrivals_) {
        if (at >= t) {
            const auto before = std::chrono::duration_cast<std::chrono::microseconds>(at - t).count();
            const auto back = static_cast<size_t>(before * RecordRate / 1'000'000);
            return end > back ? end - back : 0;
        }
    }
    return samples_.size();
}

// The reverse of IndexAt: sample 7960 in a read ending at 8000 lies 40 samples, or 5000
// microseconds, before that read's arrival. An index past the end gives the last arrival time, or
// the present when nothing has arrived.
Recording::Clock::time_point Recording::TimeOf(size_t i) const {
    std::lock_guard lk(mu_);
    for (const auto& [end, at] : arrivals_)
        if (end > i)
            return at - std::chrono::microseconds((end - i) * 1'000'000 / RecordRate);
    return arrivals_.empty() ? Clock::now() : arrivals_.back().second;
}

void Recording::Read(int fd) {
    std::vector<char> buf(512);
    std::string carry;
    for (;;) {
        const ssize_t n = read(fd, buf.data(), buf.size());
        if (n <= 0)
            return;
        // Taken before the lock, so waiting for another thread does not shift the sample times.
        const auto at = Clock::now();
        carry.append(buf.data(), size_t(n));
        std::lock_guard lk(mu_);
        const size_t whole = carry.size() / 2;
        for (size_t i = 0; i < whole; ++i) {
            int16_t s = 0;
            std::memcpy(&s, carry.data() + 2 * i, 2);
            samples_.push_back(s);
        }
        // A read can end in the middle of a sample: 5 bytes give two samples, and the odd byte
        // waits for the next read.
        carry.erase(0, whole * 2);
        arrivals_.emplace_back(samples_.size(), at);
    }
}

// Compares the root mean square with about 327.7, so a steady 300 is silent and a steady 400 is
// not. The sum is always divided by the full window, so samples missing past the end count as
// zeros.
bool SilentAt(const std::vector<int16_t>& s, size_t i) {
    double sum = 0;
    for (size_t k = i; k < i + Recording::Window && k < s.size(); ++k)
        sum += double(s[k]) * double(s[k]);
    return std::sqrt(sum / Recording::Window) < Recording::SilentRms;
}

double MsUntil(const Recording& rec, Recording::Clock::time_point from, bool silence) {
    const std::vector<int16_t> s = rec.Samples();
    // Silence must hold for 10 windows, 800 samples or 100 ms, so a short gap does not count; one
    // sounding window is enough for sound. A recording with too little left after `from` gives -1.
    const size_t hold = silence ? 10 : 1; // windows
    for (size_t i = rec.IndexAt(from); i + Recording::Window * hold <= s.size(); ++i) {
        bool all = true;
        // Samples are only ever appended, so indices into this copy stay valid in the live
        // recording.
        for (size_t k = 0; k < hold && all; ++k)
            all = SilentAt(s, i + k * Recording::Window) == silence;
        if (all)
            return std::chrono::duration<double, std::milli>(rec.TimeOf(i) - from).count();
    }
    return -1;
}

std::vector<size_t> SoundStarts(const std::vector<int16_t>& s, size_t from, double quietMs) {
    std::vector<size_t> starts;
    // At 8 samples per millisecond, 50 ms is 400. The run below counts silent window positions,
    // one for each sample stepped.
    const size_t quiet = size_t(quietMs * Recording::RecordRate / 1000.0);
    size_t silentRun = quiet; // the recording's start counts as after silence
    for (size_t i = from; i + Recording::Window <= s.size(); ++i) {
        if (SilentAt(s, i)) {
            ++silentRun;
            continue;
        }
        if (silentRun >= quiet)
            starts.push_back(i);
        silentRun = 0;
        // The sound goes on: step to where it may end.
        i += Recording::Window / 2;
    }
    return starts;
}
