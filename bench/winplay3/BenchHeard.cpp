// Heard as shown, on both servers (PulseAudio, and PipeWire through pipewire-pulse), Tunaria beside two peer
// players in the same run: audacious (headless, driven by audtool on a bus of its own) and mpg123 -R. Each
// run records the null sink's monitor (parec at 10 ms latency, 8 kHz mono) while a silent stream keeps the
// sink running, as on a desktop, and measures from the recording:
//   pause_lost_ms     music skipped at the resume after a 0.6 s pause (a file of 100 ms beeps every 0.5 s:
//                     the beep after the pause comes the pause's length after the one before it, less what
//                     was skipped);
//   shown_heard_ms    the position the player shows minus the one heard (median of a reading every 20 ms
//                     while it plays, before and after the pause; _max the largest in size). Tunaria's is the
//                     elapsed time its windows and media controls show (the sequencer's), audacious's
//                     audtool's output time, mpg123's its @F frame time;
//   next_heard_ms     Next, from the command to the next track heard (a 440 Hz tone, then an 880 Hz one: a
//                     10 ms window counts as the new track when its zero crossings say 880 Hz);
//   next_silence_ms   the silence between the two tracks at that Next;
//   handover_gap_ms   the gap between two tracks that follow each other in a playlist (1 s tones);
//   cpu_percent       the player's processor time while it plays on, asked nothing, from 3 s after that
//                     Next for 2 s, of one core.
// Times include the recording's own latency (about 10 ms), the same for every player. Read the medians.
#include "bench/winplay3/GaplessStage.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>

namespace {

using namespace gapless;
using Clock = gapless::Clock;

constexpr int64_t BeepEveryMs = 500;
constexpr int64_t BeepMs = 100;

struct HeardFiles {
    HeardFiles() : dir("tunaria-bench-heard") {
        std::vector<int16_t> s(size_t(10) * ToneRate, 0);
        for (int64_t at = 0; at + BeepMs <= 10'000; at += BeepEveryMs) {
            const auto tone = SineSamples(size_t(BeepMs * ToneRate / 1000), 1000, ToneRate, 0.5);
            std::copy(tone.begin(), tone.end(), s.begin() + at * ToneRate / 1000);
        }
        beeps = EncodeMp3(WriteWav(dir.File("beeps.wav"), s, ToneRate), dir.File("beeps.mp3"));
        const auto tone = [&](const char* name, double hz, int seconds) {
            return EncodeMp3(WriteWav(dir.File(std::string(name) + ".wav"),
                                      SineSamples(size_t(seconds) * ToneRate, hz, ToneRate, 0.5), ToneRate),
                             dir.File(std::string(name) + ".mp3"));
        };
        low = tone("low", 440, 4);
        high = tone("high", 880, 8);
    }
    ScratchFolder dir;
    std::string beeps, low, high;
};

HeardFiles& TheHeardFiles() {
    static HeardFiles files;
    return files;
}

// A player under test: it plays a playlist from its first track, pauses, goes to the next track and
// shows a position.
class Peer {
public:
    virtual ~Peer() = default;
    virtual void Start(const std::vector<std::string>& playlist) = 0;
    virtual void TogglePause() = 0;
    virtual void Next() = 0;
    virtual int64_t ShownMs() = 0;
    virtual pid_t Pid() = 0;
    // Waits, handling what the player reports meanwhile.
    virtual void Idle(Clock::duration span) { std::this_thread::sleep_for(span); }
};

class TunariaPeer final : public Peer {
public:
    void Start(const std::vector<std::string>& playlist) override {
        program_.reset();
        program_ = std::make_unique<Program>(playlist, true);
        program_->sequencer.PlayPlaylist();
    }
    void TogglePause() override { program_->sequencer.TogglePause(); }
    void Next() override { program_->sequencer.Next(); }
    int64_t ShownMs() override { return program_->sequencer.ElapsedMs(); }
    pid_t Pid() override { return pid_t(program_->player.InstanceProcess()); }
    void Idle(Clock::duration span) override { PumpFor(span); }

private:
    std::unique_ptr<Program> program_;
};

// mpg123 -R: LOAD plays a file; its @F lines tell the frame it decodes, in seconds.
class Mpg123Peer final : public Peer {
public:
    Mpg123Peer() : child_({"mpg123", "-R"}, {{}, true, true, {}, {}}), reader_([this] { Read(); }) {}
    ~Mpg123Peer() override {
        child_.Say("QUIT");
        child_.End();
        reader_.join();
    }
    void Start(const std::vector<std::string>& playlist) override {
        playlist_ = playlist;
        at_ = 0;
        child_.Say("LOAD " + playlist_[0]);
    }
    void TogglePause() override {
        std::lock_guard lk(mu_);
        paused_ = !paused_;
        child_.Say("PAUSE");
    }
    void Next() override { child_.Say("LOAD " + playlist_[++at_ % playlist_.size()]); }
    int64_t ShownMs() override {
        std::lock_guard lk(mu_);
        const double since = paused_ ? 0.0 : std::chrono::duration<double>(Clock::now() - when_).count();
        return int64_t((seconds_ + since) * 1000.0);
    }
    pid_t Pid() override { return child_.Pid(); }

private:
    void Read() {
        std::string carry;
        char buf[4096];
        for (ssize_t n; (n = read(child_.Out(), buf, sizeof buf)) > 0;) {
            carry.append(buf, size_t(n));
            for (size_t end; (end = carry.find('\n')) != std::string::npos; carry.erase(0, end + 1)) {
                long frame = 0, left = 0;
                double seconds = 0;
                if (std::sscanf(carry.c_str(), "@F %ld %ld %lf", &frame, &left, &seconds) == 3) {
                    std::lock_guard lk(mu_);
                    seconds_ = seconds;
                    when_ = Clock::now();
                }
            }
        }
    }
    ChildProcess child_;
    std::vector<std::string> playlist_;
    size_t at_ = 0;
    std::mutex mu_;
    double seconds_ = 0;
    Clock::time_point when_ = Clock::now();
    bool paused_ = false;
    std::thread reader_;
};

// audacious, headless, with a bus and settings of its own; audtool asks it, each call a process.
class AudaciousPeer final : public Peer {
public:
    AudaciousPeer() : dir_("tunaria-bench-audacious") {
        env_ = {"HOME=" + dir_.Path(), "XDG_CONFIG_HOME=" + dir_.File("config"),
                "DBUS_SESSION_BUS_ADDRESS=unix:path=" + dir_.File("bus"), "DISPLAY="};
        bus_.emplace(std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--nopidfile",
                                              "--address=unix:path=" + dir_.File("bus")},
                     ChildProcess::Options{env_, false, false, {}, {}});
        for (const auto end = Clock::now() + Bound;
             access(dir_.File("bus").c_str(), F_OK) != 0 && Clock::now() < end;)
            std::this_thread::sleep_for(10ms);
        app_.emplace(std::vector<std::string>{"audacious", "-H"},
                     ChildProcess::Options{env_, false, false, {}, {}});
        for (const auto end = Clock::now() + Bound; !Tool({"version"}) && Clock::now() < end;)
            std::this_thread::sleep_for(50ms);
    }
    ~AudaciousPeer() override {
        Tool({"shutdown"});
        app_->Wait(3s);
    }
    void Start(const std::vector<std::string>& playlist) override {
        Tool({"playback-stop"});
        Tool({"playlist-clear"});
        for (const auto& path : playlist)
            Tool({"playlist-addurl", path});
        Tool({"playlist-jump", "1"});
        Tool({"playback-play"});
    }
    void TogglePause() override { Tool({"playback-pause"}); }
    void Next() override { Tool({"playlist-advance"}); }
    // The call takes a while: its time is the middle of it.
    int64_t ShownMs() override {
        const auto before = Clock::now();
        const auto out = Tool({"current-song-output-length-frames"});
        const auto mid = before + (Clock::now() - before) / 2;
        shownAt_ = mid;
        return out ? std::atoll(out->c_str()) : -1;
    }
    pid_t Pid() override { return app_->Pid(); }
    Clock::time_point shownAt_;

private:
    std::optional<std::string> Tool(std::vector<std::string> args) {
        args.insert(args.begin(), "audtool");
        return CommandOutput(args, env_);
    }
    ScratchFolder dir_;
    std::vector<std::string> env_;
    std::optional<ChildProcess> bus_, app_;
};

std::unique_ptr<Peer> MakePeer(int which) {
    if (which == 0)
        return std::make_unique<TunariaPeer>();
    if (which == 1)
        return std::make_unique<AudaciousPeer>();
    return std::make_unique<Mpg123Peer>();
}

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Processor time of a process so far (user and system), from /proc.
double CpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t paren = line.rfind(')');
    if (paren == std::string::npos)
        return 0;
    std::istringstream fields(line.substr(paren + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14)
            utime = std::stoull(field);
        if (i == 15) {
            stime = std::stoull(field);
            break;
        }
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

struct Told {
    Clock::time_point At;
    int64_t Ms;
};

double Median(std::vector<double> v) {
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Whether the 10 ms window from `i` sounds like the high tone (880 Hz: about 17 zero crossings).
bool HighAt(const std::vector<int16_t>& s, size_t i) {
    int crossings = 0;
    for (size_t k = i + 1; k < i + Recording::Window && k < s.size(); ++k)
        crossings += (s[k - 1] < 0) != (s[k] < 0);
    return !SilentAt(s, i) && crossings >= 13;
}

void BM_HeardAsShown(benchmark::State& state) {
    const auto kind = ServerKind(state.range(0));
    Stage& stage = TheStage();
    SoundServer& server = stage.Use(kind);
    if (!server.Running()) {
        state.SkipWithError(server.WhyNot().c_str());
        return;
    }
    const HeardFiles& f = TheHeardFiles();
    for (auto _ : state) {
        auto peer = MakePeer(int(state.range(1)));
        Recording rec;
        // Beeps: the position shown, a pause, and the player's processor time while it plays.
        const auto start = Clock::now();
        peer->Start({f.beeps, f.low});
        std::vector<Told> told;
        const auto tell = [&](Clock::duration span) {
            for (const auto end = Clock::now() + span; Clock::now() < end;) {
                const auto before = Clock::now();
                const int64_t ms = peer->ShownMs();
                told.push_back({before + (Clock::now() - before) / 2, ms});
                peer->Idle(20ms);
            }
        };
        peer->Idle(300ms);
        tell(1000ms);
        // Pause between two beeps, as the player shows them.
        for (const auto end = Clock::now() + 2s; Clock::now() < end; peer->Idle(2ms)) {
            const int64_t at = peer->ShownMs() % BeepEveryMs;
            if (at >= 250 && at <= 300)
                break;
        }
        const auto pauseAt = Clock::now();
        peer->TogglePause();
        peer->Idle(600ms);
        const auto resumeAt = Clock::now();
        peer->TogglePause();
        tell(1200ms);

        // Next: from the low tone to the high one.
        peer->Start({f.low, f.high});
        peer->Idle(1000ms);
        const auto nextAt = Clock::now();
        peer->Next();
        peer->Idle(3000ms);
        // Processor time while it plays on, asked nothing, its start well behind it.
        const double cpuBefore = CpuSeconds(peer->Pid());
        const auto cpuFrom = Clock::now();
        peer->Idle(2000ms);
        const double cpu = (CpuSeconds(peer->Pid()) - cpuBefore) /
                           std::chrono::duration<double>(Clock::now() - cpuFrom).count();
        rec.Stop();

        const auto samples = rec.Samples();
        std::vector<std::pair<Clock::time_point, int64_t>> beeps; // heard, file time
        int64_t fileMs = 0;
        for (size_t i : SoundStarts(samples, rec.IndexAt(start), double(BeepEveryMs - BeepMs) / 2)) {
            if (rec.TimeOf(i) >= nextAt - 1000ms)
                break;
            beeps.emplace_back(rec.TimeOf(i), fileMs);
            fileMs += BeepEveryMs;
        }
        double lost = -1;
        for (size_t k = 0; k + 1 < beeps.size(); ++k)
            if (beeps[k].first < pauseAt && beeps[k + 1].first > resumeAt)
                lost = double(BeepEveryMs) + Ms(resumeAt - pauseAt) - Ms(beeps[k + 1].first - beeps[k].first);
        std::vector<double> diffs;
        for (const Told& t : told) {
            const std::pair<Clock::time_point, int64_t>* last = nullptr;
            for (const auto& b : beeps)
                if (b.first <= t.At)
                    last = &b;
            if (last != nullptr && t.At - last->first <= 500ms && t.Ms >= 0 &&
                !(t.At > pauseAt && t.At < resumeAt + 100ms))
                diffs.push_back(double(t.Ms) - (double(last->second) + Ms(t.At - last->first)));
        }
        double worst = 0;
        for (double d : diffs)
            worst = std::abs(d) > std::abs(worst) ? d : worst;

        double nextHeard = -1, silence = 0;
        size_t lastLow = 0;
        for (size_t i = rec.IndexAt(nextAt); i + Recording::Window <= samples.size();
             i += Recording::Window / 2) {
            if (HighAt(samples, i)) {
                nextHeard = Ms(rec.TimeOf(i) - nextAt);
                if (lastLow != 0) // the last sounding window ended Window after its start
                    silence =
                        (double(i) - double(lastLow + Recording::Window)) * 1000.0 / Recording::RecordRate;
                break;
            }
            if (!SilentAt(samples, i))
                lastLow = i;
        }
        state.SetIterationTime(std::max(nextHeard, 0.0) / 1000.0);
        Report(state, "pause_lost_ms", lost);
        Report(state, "shown_heard_ms", Median(diffs));
        Report(state, "shown_heard_max_ms", worst);
        Report(state, "next_heard_ms", nextHeard);
        Report(state, "next_silence_ms", std::max(silence, 0.0));
        Report(state, "cpu_percent", cpu * 100.0);
    }
}
BENCHMARK(BM_HeardAsShown)
    ->ArgNames({"pipewire", "player"}) // player: 0 Tunaria, 1 audacious, 2 mpg123
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// Two 1 s tones in a playlist, the second after the first by itself: the silence between them.
void BM_HandOverHeard(benchmark::State& state) {
    const auto kind = ServerKind(state.range(0));
    Stage& stage = TheStage();
    SoundServer& server = stage.Use(kind);
    if (!server.Running()) {
        state.SkipWithError(server.WhyNot().c_str());
        return;
    }
    const Files& f = stage.files;
    for (auto _ : state) {
        Recording rec;
        if (state.range(1) == 2) {
            ChildProcess({"mpg123", "-q", f.toneA, f.toneB}).Wait(Bound);
        } else {
            auto peer = MakePeer(int(state.range(1)));
            peer->Start({f.toneA, f.toneB});
            peer->Idle(2600ms);
        }
        std::this_thread::sleep_for(200ms);
        rec.Stop();
        double heard = 0;
        const double gap = LongestGapMs(rec.Samples(), heard);
        state.SetIterationTime(gap / 1000.0);
        Report(state, "handover_gap_ms", gap);
        Report(state, "heard_ms", heard);
    }
}
BENCHMARK(BM_HandOverHeard)
    ->ArgNames({"pipewire", "player"}) // player: 0 Tunaria, 1 audacious, 2 mpg123
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace
