// One file on purpose, longer than our others: the recording, the stage and the peer that every figure
// shares would otherwise be split into headers used by this program alone.
//
// Heard, not assumed: the stand-in player on a private PulseAudio server (a null sink, its monitor recorded
// at 8 kHz mono), each figure beside the bare decoder's (the mpg123 program) in the same run.
//
// Gap: a two-track playlist of tones (440 Hz, then 880 Hz, 1 s each), the silence between them: the player
// handed the second track ahead of time, the player launched once per track, mpg123 playing both files in
// one process, and mpg123 once per file. Controls: a file of 4 s of silence and 6 s of tone; a seek into the
// tone until it is heard, Pause until silence, resume until heard, Stop until silence. Silence is a 10 ms
// window whose RMS is below 1% of full scale; a gap shorter than one window reads 0. The times run from
// just before the command to the recorded sound, so they include the recording's own latency (about
// 10 ms), the same for both players. The medians of the repetitions are the figures to read.
//
// Tunaria's own path: the same measures through the sequencer and the player channel with tunhook, as the
// program drives them (without its windows): the gap with the hand-over and with it hidden from the
// sequencer (a player per track), Next heard, and the controls beside mpg123's in the same run.
#include "platform/Win32.h"
#include "player/PlaybackSequencer.h"
#include "player/PlayerChannel.h"
#include "player/PlayerContract.h"

#include "tests/support/EncodedAudio.h"
#include "tests/support/PlaylistRows.h"
#include "tests/support/ScratchEnvironment.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int RecordRate = 8000;
constexpr size_t Window = RecordRate / 100;  // 10 ms
constexpr double SilentRms = 0.01 * 32767.0; // 1% of full scale
constexpr int ToneRate = 44100;
constexpr auto Bound = 15s;

// A process the bench started; ended (SIGTERM, then SIGKILL) and reaped when it goes.
class Child {
public:
    // Starts `argv` with the bench's environment plus `extra` ("NAME=value"); `stdinPipe` gives it a pipe
    // to write commands to. Its output goes to /dev/null.
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& extra = {},
          bool stdinPipe = false, bool stdoutPipe = false) {
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e)
            env.emplace_back(*e);
        env.insert(env.end(), extra.begin(), extra.end());
        std::vector<char*> args, envp;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (const auto& e : env)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        int in[2] = {-1, -1}, out[2] = {-1, -1};
        if (stdinPipe && pipe2(in, O_CLOEXEC) == 0) {
            posix_spawn_file_actions_adddup2(&actions, in[0], 0);
            in_ = in[1];
        }
        if (stdoutPipe && pipe2(out, O_CLOEXEC) == 0) {
            posix_spawn_file_actions_adddup2(&actions, out[1], 1);
            out_ = out[0];
        } else {
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        }
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        for (int fd : {in[0], out[1]})
            if (fd >= 0)
                close(fd);
        if (pid_ < 0)
            throw std::runtime_error("cannot start " + argv[0]);
    }
    // A child with a command pipe gets its end of input and a second to quit; any other is ended at once.
    ~Child() {
        if (in_ >= 0)
            close(in_);
        if (pid_ > 0 && (in_ < 0 || !Wait(1s)))
            End();
        if (out_ >= 0)
            close(out_);
    }
    void End() {
        if (pid_ <= 0)
            return;
        kill(pid_, SIGTERM);
        if (!Wait(2s)) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    void Say(const std::string& line) const {
        const std::string l = line + "\n";
        [[maybe_unused]] const ssize_t n = write(in_, l.data(), l.size());
    }
    // Whether it ended within `bound`.
    bool Wait(Clock::duration bound) {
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
    int Out() const { return out_; }

private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
};

// The private sound server: a null sink "cap" and a socket of its own, in a scratch folder that is also
// its HOME; PULSE_SERVER points every program the bench starts at it.
class SoundServer {
public:
    SoundServer() : dir_("tunaria-bench-pulse") {
        const std::string socket = dir_.File("sock");
        server_.emplace(std::vector<std::string>{"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                                                 "--load=module-null-sink sink_name=cap",
                                                 "--load=module-native-protocol-unix socket=" + socket +
                                                     " auth-anonymous=1"},
                        std::vector<std::string>{"HOME=" + dir_.Path(), "XDG_RUNTIME_DIR=" + dir_.Path()});
        const auto end = Clock::now() + Bound;
        struct stat st {};
        while (stat(socket.c_str(), &st) != 0 && Clock::now() < end)
            std::this_thread::sleep_for(10ms);
        if (stat(socket.c_str(), &st) != 0)
            throw std::runtime_error("the private PulseAudio server did not start");
        environment_.Set("PULSE_SERVER", "unix:" + socket);
    }

private:
    ScratchFolder dir_;
    std::optional<Child> server_;
    Environment environment_;
};

// The sink's monitor, recorded from construction on; each sample's arrival time is kept per read, so a
// sample can be placed on the bench's clock.
class Recording {
public:
    Recording()
        : parec_(std::in_place,
                 std::vector<std::string>{"parec", "-d", "cap.monitor", "--raw", "--format=s16le",
                                          "--rate=8000", "--channels=1", "--latency-msec=10"},
                 std::vector<std::string>{}, false, true),
          reader_([this, fd = parec_->Out()] { Read(fd); }) {
        // Recording runs once the first samples arrive.
        const auto end = Clock::now() + Bound;
        while (Size() < Window && Clock::now() < end)
            std::this_thread::sleep_for(5ms);
    }
    ~Recording() { Stop(); }

    void Stop() {
        if (stopped_)
            return;
        stopped_ = true;
        parec_->End(); // its output ends, and with it the reader
        if (reader_.joinable())
            reader_.join();
        parec_.reset();
    }

    std::vector<int16_t> Samples() const {
        std::lock_guard lk(mu_);
        return samples_;
    }
    size_t Size() const {
        std::lock_guard lk(mu_);
        return samples_.size();
    }
    // The first sample recorded at `t` or later.
    size_t IndexAt(Clock::time_point t) const {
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
    // When sample `i` was recorded.
    Clock::time_point TimeOf(size_t i) const {
        std::lock_guard lk(mu_);
        for (const auto& [end, at] : arrivals_)
            if (end > i)
                return at - std::chrono::microseconds((end - i) * 1'000'000 / RecordRate);
        return arrivals_.empty() ? Clock::now() : arrivals_.back().second;
    }

private:
    void Read(int fd) {
        std::vector<char> buf(512);
        std::string carry;
        for (;;) {
            const ssize_t n = read(fd, buf.data(), buf.size());
            if (n <= 0)
                return;
            const auto at = Clock::now();
            carry.append(buf.data(), size_t(n));
            std::lock_guard lk(mu_);
            const size_t whole = carry.size() / 2;
            for (size_t i = 0; i < whole; ++i) {
                int16_t s = 0;
                std::memcpy(&s, carry.data() + 2 * i, 2);
                samples_.push_back(s);
            }
            carry.erase(0, whole * 2);
            arrivals_.emplace_back(samples_.size(), at);
        }
    }

    std::optional<Child> parec_;
    mutable std::mutex mu_;
    std::vector<int16_t> samples_;
    std::vector<std::pair<size_t, Clock::time_point>> arrivals_; // samples so far, when they arrived
    bool stopped_ = false;
    std::thread reader_;
};

bool SilentAt(const std::vector<int16_t>& s, size_t i) {
    double sum = 0;
    for (size_t k = i; k < i + Window; ++k)
        sum += double(s[k]) * double(s[k]);
    return std::sqrt(sum / Window) < SilentRms;
}

// The longest silence between the first and the last sound, in milliseconds: 0 when no 10 ms window in
// between is silent. `heardMs` gets the time from the first sound to the last, which says that both
// tracks played.
double LongestGapMs(const std::vector<int16_t>& s, double& heardMs) {
    heardMs = 0;
    if (s.size() < Window)
        return -1;
    const size_t last = s.size() - Window;
    size_t first = 0, end = 0;
    while (first <= last && SilentAt(s, first))
        ++first;
    for (size_t i = last + 1; i-- > first;)
        if (!SilentAt(s, i)) {
            end = i;
            break;
        }
    heardMs = end > first ? double(end + Window - first) * 1000.0 / RecordRate : 0.0;
    size_t best = 0, run = 0;
    for (size_t i = first; i <= end; ++i) {
        run = SilentAt(s, i) ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best == 0 ? 0.0 : double(best - 1 + Window) * 1000.0 / RecordRate;
}

// Milliseconds from `command` until the recording turns silent (for good: the next 100 ms too) or sounding.
double MsUntil(const Recording& rec, Clock::time_point command, bool silence) {
    const std::vector<int16_t> s = rec.Samples();
    const size_t hold = silence ? 10 : 1; // windows
    for (size_t i = rec.IndexAt(command); i + Window * hold <= s.size(); ++i) {
        bool all = true;
        for (size_t k = 0; k < hold && all; ++k)
            all = SilentAt(s, i + k * Window) == silence;
        if (all)
            return std::chrono::duration<double, std::milli>(rec.TimeOf(i) - command).count();
    }
    return -1;
}

// The files, once: the two tones and the probe (silence, then a tone).
struct Files {
    Files() : dir("tunaria-bench-gapless") {
        const size_t second = ToneRate;
        toneA = EncodeMp3(WriteWav(dir.File("a.wav"), SineSamples(second, 440, ToneRate, 0.5), ToneRate),
                          dir.File("a.mp3"));
        toneB = EncodeMp3(WriteWav(dir.File("b.wav"), SineSamples(second, 880, ToneRate, 0.5), ToneRate),
                          dir.File("b.mp3"));
        std::vector<int16_t> probeSamples(4 * second, 0);
        const auto tone = SineSamples(6 * second, 660, ToneRate, 0.5);
        probeSamples.insert(probeSamples.end(), tone.begin(), tone.end());
        probe = EncodeMp3(WriteWav(dir.File("probe.wav"), probeSamples, ToneRate), dir.File("probe.mp3"));
    }
    ScratchFolder dir;
    std::string toneA, toneB, probe;
};

// The desktop, the sound server and the files, shared by every benchmark.
struct Stage {
    Stage() {
        environment.Set("QT_QPA_PLATFORM", "offscreen");
        environment.Set("TUNARIA_WINPLAY3_OUTPUT", "pulse");
        environment.Set("TUNARIA_WINPLAY3_SPEED", std::nullopt);
    }
    PrivateDesktop desktop{"tunaria-bench"};
    Environment environment;
    SoundServer server;
    Files files;
};
Stage& TheStage() {
    static Stage stage;
    return stage;
}

// The stand-in player as the program drives it.
class Player {
public:
    explicit Player(const std::string& file) {
        ShellExecuteA(nullptr, "open", WINPLAY3_PATH, file.c_str(), nullptr, SW_HIDE);
        const auto end = Clock::now() + Bound;
        while ((hwnd_ = Ready()) == nullptr && Clock::now() < end)
            std::this_thread::sleep_for(1ms);
        if (hwnd_ == nullptr)
            throw std::runtime_error("the player never became ready");
    }
    ~Player() {
        SendMessageA(hwnd_, WM_CLOSE, 0, 0);
        const auto end = Clock::now() + Bound;
        while (IsWindow(hwnd_) && Clock::now() < end)
            std::this_thread::sleep_for(1ms);
    }
    bool HandOver(uint32_t token, uint32_t after, const std::string& path) const {
        std::string bytes(WinPlayNextPathOffset, '\0');
        std::memcpy(bytes.data() + WinPlayNextTokenOffset, &token, sizeof token);
        std::memcpy(bytes.data() + WinPlayNextAfterOffset, &after, sizeof after);
        bytes += path;
        COPYDATASTRUCT data{WINPLAY_COPY_NEXT, DWORD(bytes.size()), bytes.data()};
        return SendMessageA(hwnd_, WM_COPYDATA, 0, LPARAM(&data)) == WinPlayNextTaken;
    }
    void Command(int id) const { SendMessageA(hwnd_, WM_COMMAND, WPARAM(id), LPARAM(GetDlgItem(hwnd_, id))); }
    bool Seek(int64_t ms) const { return SendMessageA(hwnd_, WINPLAY_MSG_SEEK, WPARAM(ms), 0) == 1; }
    // Waits until the playback has ended (the position reads -1).
    bool WaitEnd() const {
        const auto end = Clock::now() + Bound;
        while (SendMessageA(hwnd_, WINPLAY_MSG_POSITION, 0, 0) != -1)
            if (Clock::now() >= end)
                return false;
            else
                std::this_thread::sleep_for(5ms);
        return true;
    }

private:
    static HWND Ready() {
        const HWND w = FindWindowA(WinPlayClass, nullptr);
        if (w == nullptr)
            return nullptr;
        for (int id : WinPlayItemIds)
            if (GetDlgItem(w, id) == nullptr)
                return nullptr;
        return w;
    }
    HWND hwnd_ = nullptr;
};

void Report(benchmark::State& state, const char* name, double ms) {
    state.counters[name] = ms;
}

// Lets the last sound reach the recording, then reports the longest silence between the two tones
// and all that was heard (both tones and the gap: about 2,000 ms plus the gap).
void ReportGap(benchmark::State& state, Recording& rec) {
    std::this_thread::sleep_for(200ms);
    rec.Stop();
    double heard = 0;
    const double gap = LongestGapMs(rec.Samples(), heard);
    state.SetIterationTime(gap / 1000.0);
    Report(state, "gap_ms", gap);
    Report(state, "heard_ms", heard);
}

enum class GapWay { HandOver, PlayerPerProcess, DecoderOneProcess, DecoderPerProcess };

void BM_GapBetweenTracks(benchmark::State& state) {
    Stage& stage = TheStage();
    const auto way = GapWay(state.range(0));
    const Files& f = stage.files;
    for (auto _ : state) {
        Recording rec;
        switch (way) {
        case GapWay::HandOver: {
            Player p(f.toneA);
            p.HandOver(1, 0, f.toneB);
            p.WaitEnd();
            break;
        }
        case GapWay::PlayerPerProcess: {
            // What the launch costs alone: no sleeps, the new player launched as soon as the old one ended.
            {
                Player p(f.toneA);
                p.WaitEnd();
            }
            Player p(f.toneB);
            p.WaitEnd();
            break;
        }
        case GapWay::DecoderOneProcess:
            Child({"mpg123", "-q", f.toneA, f.toneB}).Wait(Bound);
            break;
        case GapWay::DecoderPerProcess:
            Child({"mpg123", "-q", f.toneA}).Wait(Bound);
            Child({"mpg123", "-q", f.toneB}).Wait(Bound);
            break;
        }
        ReportGap(state, rec);
    }
}
BENCHMARK(BM_GapBetweenTracks)
    ->ArgName("way") // 0 the player's hand-over, 1 a player per track, 2 mpg123 one process, 3 one per file
    ->DenseRange(0, 3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// One control run on the probe: a seek into the tone, Pause, resume, Stop, each measured from just before
// the command. `say` gives a command to the player under test.
struct Controls {
    double Seek, Pause, Resume, Stop;
};

template <typename Say> Controls RunControls(Recording& rec, Say say) {
    // Each command, then how long until the recording turns silent (or sounds again).
    const auto heard = [&](const char* command, bool silence) {
        const auto t = Clock::now();
        say(command);
        std::this_thread::sleep_for(700ms);
        return MsUntil(rec, t, silence);
    };
    Controls c{};
    std::this_thread::sleep_for(700ms); // in the silence
    c.Seek = heard("seek", false);
    c.Pause = heard("pause", true);
    c.Resume = heard("pause", false);
    c.Stop = heard("stop", true);
    return c;
}

void BM_ControlsHeard(benchmark::State& state) {
    Stage& stage = TheStage();
    const bool player = state.range(0) == 0;
    for (auto _ : state) {
        Recording rec;
        Controls c{};
        if (player) {
            Player p(stage.files.probe);
            c = RunControls(rec, [&](const std::string& what) {
                if (what == "seek")
                    p.Seek(5000);
                else if (what == "pause")
                    p.Command(WINPLAY_CMD_PAUSE);
                else
                    p.Command(WINPLAY_CMD_STOP);
            });
        } else {
            Child mpg123({"mpg123", "-R"}, {}, true);
            mpg123.Say("LOAD " + stage.files.probe);
            c = RunControls(rec, [&](const std::string& what) {
                mpg123.Say(what == "seek" ? "JUMP 5s" : what == "pause" ? "PAUSE" : "STOP");
            });
            mpg123.Say("QUIT");
        }
        rec.Stop();
        state.SetIterationTime(c.Pause / 1000.0);
        Report(state, "seek_heard_ms", c.Seek);
        Report(state, "pause_silent_ms", c.Pause);
        Report(state, "resume_heard_ms", c.Resume);
        Report(state, "stop_silent_ms", c.Stop);
    }
}
BENCHMARK(BM_ControlsHeard)
    ->ArgName("mpg123") // 0 the stand-in player, 1 mpg123 -R
    ->DenseRange(0, 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// ---- Tunaria's own path: the sequencer and the channel ----

// Handles what waits in this thread's queue for at most `ms`.
void Pump(int ms) {
    pollfd fd{platform::QueueFd(), POLLIN, 0};
    if (poll(&fd, 1, ms) > 0)
        platform::ProcessQueue();
}

void PumpFor(Clock::duration span) {
    for (const auto end = Clock::now() + span; Clock::now() < end;)
        Pump(5);
}

// The channel, with its hand-over shown to the sequencer or hidden (then a player runs per track).
class BenchPort : public PlayerChannel {
public:
    bool HandOvers = true;
    bool CanHandOver() const override { return HandOvers && PlayerChannel::CanHandOver(); }
};

// What the windows would show: only the now-playing text.
class NowPlayingWatch : public PlaybackWindow {
public:
    void Show(const PlaybackDisplay& d) override {
        if (d.NowPlaying)
            Text = *d.NowPlaying;
    }
    std::string Text;
};

// The program's side: a main window of class "TMainForm" that tunhook and the player report to, the
// channel, the sequencer and a playlist.
struct Program {
    explicit Program(const std::vector<std::string>& paths, bool handOvers) {
        window = platform::CreateLayerWindow(MainFormClass, "Tunaria", nullptr, 0, &Program::Proc, this);
        player.SetEvents(&reports);
        player.HandOvers = handOvers;
        player.ReportWindow = window;
        player.Connect(WINPLAY3_PATH);
        LoadPlaylistRows(playlist, paths);
    }
    ~Program() {
        player.Disconnect(true);
        DestroyWindow(window);
    }
    // The reports reach the channel before this window; it hands the current instance's on.
    static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM) { return 0; }
    struct Reports final : PlayerEvents {
        explicit Reports(PlaybackSequencer& sequencer) : sequencer_(sequencer) {}
        void PlayStarted() override { sequencer_.PlayStarted(); }
        void PlayFinished() override { sequencer_.PlayFinished(); }
        void PlayAdvanced(uint32_t token) override { sequencer_.PlayAdvanced(token); }
        void NextFailed(uint32_t token) override { sequencer_.NextFailed(token); }
        PlaybackSequencer& sequencer_;
    };
    bool WaitFor(const std::string& text) {
        for (const auto end = Clock::now() + Bound; watch.Text != text && Clock::now() < end;)
            Pump(5);
        return watch.Text == text;
    }

    HWND window = nullptr;
    BenchPort player;
    PlaylistModel playlist;
    SystemClock clock;
    NowPlayingWatch watch;
    PlaybackSequencer sequencer{player, playlist, clock, watch};
    Reports reports{sequencer};
};

void BM_TunariaGapBetweenTracks(benchmark::State& state) {
    Stage& stage = TheStage();
    const bool handOver = state.range(0) == 0;
    for (auto _ : state) {
        Program program({stage.files.toneA, stage.files.toneB}, handOver);
        Recording rec;
        program.sequencer.PlayPlaylist();
        if (!program.WaitFor("Finished playing.")) {
            state.SkipWithError("the playlist never finished");
            break;
        }
        ReportGap(state, rec);
    }
}
BENCHMARK(BM_TunariaGapBetweenTracks)
    ->ArgName("per_track") // 0 the sequencer hands the next track over, 1 a player per track
    ->DenseRange(0, 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// Next during the probe's silence until the next track (a tone) is heard, then on the probe alone the seek
// into its tone, Pause, resume and Stop, each through the sequencer; mpg123 -R beside it, Next being LOAD.
void BM_TunariaControlsHeard(benchmark::State& state) {
    Stage& stage = TheStage();
    const bool tunaria = state.range(0) == 0;
    const Files& f = stage.files;
    for (auto _ : state) {
        Recording rec;
        Controls c{};
        double next = 0;
        if (tunaria) {
            Program program({f.probe, f.toneB}, true);
            program.sequencer.PlayPlaylist();
            PumpFor(700ms); // in the silence
            auto t = Clock::now();
            program.sequencer.Next();
            PumpFor(700ms);
            next = MsUntil(rec, t, false);
            program.sequencer.Stop();
            PumpFor(300ms);
            program.sequencer.PlayPlaylist();
            c = RunControls(rec, [&](const std::string& what) {
                if (what == "seek")
                    program.sequencer.SeekTo(5000);
                else if (what == "pause")
                    program.sequencer.TogglePause();
                else
                    program.sequencer.Stop();
                Pump(0);
            });
        } else {
            Child mpg123({"mpg123", "-R"}, {}, true);
            mpg123.Say("LOAD " + f.probe);
            std::this_thread::sleep_for(700ms);
            auto t = Clock::now();
            mpg123.Say("LOAD " + f.toneB);
            std::this_thread::sleep_for(700ms);
            next = MsUntil(rec, t, false);
            mpg123.Say("LOAD " + f.probe);
            c = RunControls(rec, [&](const std::string& what) {
                mpg123.Say(what == "seek" ? "JUMP 5s" : what == "pause" ? "PAUSE" : "STOP");
            });
            mpg123.Say("QUIT");
        }
        rec.Stop();
        state.SetIterationTime(c.Pause / 1000.0);
        Report(state, "next_heard_ms", next);
        Report(state, "seek_heard_ms", c.Seek);
        Report(state, "pause_silent_ms", c.Pause);
        Report(state, "resume_heard_ms", c.Resume);
        Report(state, "stop_silent_ms", c.Stop);
    }
}
BENCHMARK(BM_TunariaControlsHeard)
    ->ArgName("mpg123") // 0 Tunaria's sequencer and channel, 1 mpg123 -R
    ->DenseRange(0, 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
