// The engine on a real private sound server (PulseAudio, and PipeWire through its PulseAudio service),
// checked against the sink's recorded monitor: a pause loses nothing, the position the engine tells is
// the one heard, a seek while paused lands where asked, a load stays in the same stream, and a server
// that goes away is reconnected or ends the playback, never hangs it.
#include "winplay3/PlaybackEngine.h"

#include "tests/support/EncodedAudio.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/SoundServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int Rate = 44100;
constexpr int64_t BeepEveryMs = 500; // a beep of BeepMs starts every half second of the file
constexpr int64_t BeepMs = 100;
// What the recording can tell: its windows (10 ms), its own latency and the machine's load. The goals
// (30 ms) are shown by bench_gapless; a test that fails here is far off them.
constexpr double ToleranceMs = 45;

// Seconds of beeps: a tone of BeepMs every BeepEveryMs, silence between.
std::vector<int16_t> Beeps(int seconds, double frequency) {
    std::vector<int16_t> s(size_t(seconds) * Rate, 0);
    for (int64_t at = 0; at + BeepMs <= seconds * 1000; at += BeepEveryMs) {
        const auto tone = SineSamples(size_t(BeepMs * Rate / 1000), frequency, Rate, 0.5);
        std::copy(tone.begin(), tone.end(), s.begin() + at * Rate / 1000);
    }
    return s;
}

class Events {
public:
    PlaybackEngine::Listener Listener() {
        return [this](PlayerEvent e, uint32_t token) {
            std::lock_guard lk(mu_);
            if (e != PlayerEvent::Playing)
                seen_.push_back({e, token});
            cv_.notify_all();
        };
    }
    bool WaitFor(PlayerEvent e, uint32_t token, Clock::duration bound) {
        std::unique_lock lk(mu_);
        return cv_.wait_for(lk, bound, [&] {
            return std::find(seen_.begin(), seen_.end(), std::pair{e, token}) != seen_.end();
        });
    }

private:
    std::mutex mu_;
    std::condition_variable cv_;
    std::vector<std::pair<PlayerEvent, uint32_t>> seen_;
};

// A position the engine told, and when.
struct Told {
    Clock::time_point At;
    int64_t Ms;
};

// The recorded beeps' starts on the steady clock, each with the time in the file it was played from.
struct HeardBeep {
    Clock::time_point At;
    int64_t FileMs;
};

// Beeps recorded from `from` on; the first is the file's beep at `firstFileMs`, each next one
// BeepEveryMs later in the file.
std::vector<HeardBeep> BeepsHeard(const Recording& rec, Clock::time_point from, int64_t firstFileMs) {
    const auto samples = rec.Samples();
    std::vector<HeardBeep> beeps;
    int64_t fileMs = firstFileMs;
    for (size_t i : SoundStarts(samples, rec.IndexAt(from), double(BeepEveryMs - BeepMs) / 2)) {
        beeps.push_back({rec.TimeOf(i), fileMs});
        fileMs += BeepEveryMs;
    }
    return beeps;
}

// How far each told position is from the one heard then: the last beep heard before it, plus the
// time since. Only told positions with a beep heard before them, after `from` and before `to`, count.
std::vector<double> ToldMinusHeard(const std::vector<Told>& told, const std::vector<HeardBeep>& beeps) {
    std::vector<double> diffs;
    for (const Told& t : told) {
        const HeardBeep* last = nullptr;
        for (const HeardBeep& b : beeps)
            if (b.At <= t.At)
                last = &b;
        if (last == nullptr || t.At - last->At > std::chrono::milliseconds(BeepEveryMs))
            continue;
        const double heard =
            double(last->FileMs) + std::chrono::duration<double, std::milli>(t.At - last->At).count();
        diffs.push_back(double(t.Ms) - heard);
    }
    return diffs;
}

std::string Show(const std::vector<double>& v);
void Note(const char* what, const std::vector<double>& v) {
    if (std::getenv("HEARD_NOTE"))
        std::printf("%s: %s\n", what, Show(v).c_str());
}

std::string Show(const std::vector<double>& v) {
    std::ostringstream os;
    for (double d : v)
        os << int(std::lround(d)) << " ";
    return os.str();
}

double Worst(const std::vector<double>& v) {
    double worst = 0;
    for (double d : v)
        worst = std::max(worst, std::abs(d));
    return worst;
}

class HeardOnServer : public testing::TestWithParam<ServerKind> {
protected:
    static void TearDownTestSuite() { servers_.clear(); }

    void SetUp() override {
        auto& server = servers_[GetParam()];
        if (!server) {
            server = std::make_unique<SoundServer>(GetParam());
            if (server->Running())
                server->KeepSinkRunning();
        }
        if (!server->Running())
            GTEST_SKIP() << ServerName(GetParam()) << " cannot run here: " << server->WhyNot();
        server_ = server.get();
        environment_.Set("PULSE_SERVER", server->Address());
        beeps_ =
            EncodeMp3(WriteWav(files_.File("beeps.wav"), Beeps(10, 1000), Rate), files_.File("beeps.mp3"));
        low_ = EncodeMp3(WriteWav(files_.File("low.wav"), Beeps(10, 300), Rate), files_.File("low.mp3"));
    }

    std::unique_ptr<PlaybackEngine> Engine(const std::string& file, double buffer = 0.05) {
        EngineSettings s;
        s.Output = "pulse";
        s.DeviceBuffer = buffer;
        return std::make_unique<PlaybackEngine>(file, s, events_.Listener());
    }

    // Asks the position every 20 ms for `span`.
    static void Tell(PlaybackEngine& e, std::vector<Told>& told, Clock::duration span) {
        for (const auto end = Clock::now() + span; Clock::now() < end; std::this_thread::sleep_for(20ms))
            told.push_back({Clock::now(), e.Position()});
    }

    // Waits until the position is between two beeps (200..350 ms past one), so a pause splits none.
    static bool BetweenBeeps(PlaybackEngine& e, int64_t after) {
        for (const auto end = Clock::now() + 10s; Clock::now() < end; std::this_thread::sleep_for(2ms)) {
            const int64_t p = e.Position();
            if (p >= after && p % BeepEveryMs >= 200 && p % BeepEveryMs <= 350)
                return true;
        }
        return false;
    }

    static std::map<ServerKind, std::unique_ptr<SoundServer>> servers_;
    SoundServer* server_ = nullptr;
    Environment environment_;
    ScratchFolder files_{"tunaria-heard"};
    std::string beeps_, low_;
    Events events_;
};

std::map<ServerKind, std::unique_ptr<SoundServer>> HeardOnServer::servers_;

} // namespace

// The player's own position and the recording agree while it plays, across a pause and after it; the
// pause is as long in the recording as it was asked to be, so no music went missing. A deep buffer
// (400 ms) shows what a clock of the writes, or a pause that drops what the output holds, would lose.
TEST_P(HeardOnServer, PauseLosesNothingAndThePositionIsTheOneHeard) {
    Recording rec;
    ASSERT_TRUE(rec.Running());
    auto engine = Engine(beeps_, 0.4);
    const auto start = Clock::now();
    engine->Play();
    std::vector<Told> told;
    Tell(*engine, told, 900ms);
    ASSERT_TRUE(BetweenBeeps(*engine, 1000));
    const auto pauseAt = Clock::now();
    engine->TogglePause();
    std::this_thread::sleep_for(150ms); // the cork reached the server, which said where it was heard
    const int64_t paused = engine->Position();
    std::this_thread::sleep_for(450ms);
    EXPECT_EQ(engine->Position(), paused) << "a paused position stands";
    const auto resumeAt = Clock::now();
    engine->TogglePause();
    Tell(*engine, told, 1600ms);
    engine->Stop();
    std::this_thread::sleep_for(100ms);
    rec.Stop();

    const auto beeps = BeepsHeard(rec, start, 0);
    ASSERT_GE(beeps.size(), 5u) << "beeps heard";
    // The pause: the beep after it comes the pause's length later than the file says.
    const HeardBeep* before = nullptr;
    const HeardBeep* after = nullptr;
    for (const auto& b : beeps) {
        if (b.At < pauseAt)
            before = &b;
        else if (after == nullptr && b.At > resumeAt)
            after = &b;
    }
    ASSERT_TRUE(before != nullptr && after != nullptr);
    const double pauseMs = std::chrono::duration<double, std::milli>(resumeAt - pauseAt).count();
    const double between = std::chrono::duration<double, std::milli>(after->At - before->At).count();
    const double lostMs = double(after->FileMs - before->FileMs) + pauseMs - between;
    EXPECT_NEAR(lostMs, 0.0, ToleranceMs) << "music lost at the pause, ms";
    Note("lost", {lostMs});

    const auto diffs = ToldMinusHeard(told, beeps);
    Note("told-heard", diffs);
    ASSERT_GE(diffs.size(), 40u);
    EXPECT_LE(Worst(diffs), ToleranceMs) << "position told minus heard, ms: " << Show(diffs);
}

// A seek while paused: the position is the one asked at once and stays there; nothing is heard until
// the resume, and then the file from there.
TEST_P(HeardOnServer, SeekWhilePausedIsHeardFromThereAtTheResume) {
    Recording rec;
    ASSERT_TRUE(rec.Running());
    auto engine = Engine(beeps_);
    engine->Play();
    ASSERT_TRUE(BetweenBeeps(*engine, 700));
    engine->TogglePause();
    std::this_thread::sleep_for(100ms);
    const auto silentFrom = Clock::now();
    ASSERT_TRUE(engine->Seek(6200));
    EXPECT_EQ(engine->Position(), 6200);
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(engine->Position(), 6200) << "still paused";
    EXPECT_EQ(engine->State(), EngineState::Paused);
    const auto resumeAt = Clock::now();
    engine->TogglePause();
    std::vector<Told> told;
    Tell(*engine, told, 1200ms);
    engine->Stop();
    std::this_thread::sleep_for(100ms);
    rec.Stop();

    const auto samples = rec.Samples();
    for (size_t i = rec.IndexAt(silentFrom); i < rec.IndexAt(resumeAt); i += Recording::Window)
        ASSERT_TRUE(SilentAt(samples, i)) << "heard while paused, at sample " << i;
    const auto beeps = BeepsHeard(rec, resumeAt, 6500);
    ASSERT_GE(beeps.size(), 2u);
    // The first beep after the resume is the one 300 ms on in the file.
    const double firstMs = std::chrono::duration<double, std::milli>(beeps[0].At - resumeAt).count();
    EXPECT_GE(firstMs, 300 - ToleranceMs / 3);
    EXPECT_LE(firstMs, 300 + 50 + ToleranceMs) << "heard within 50 ms of the resume, from where it was asked";
    const auto diffs = ToldMinusHeard(told, beeps);
    Note("told-heard", diffs);
    ASSERT_GE(diffs.size(), 20u);
    EXPECT_LE(Worst(diffs), ToleranceMs) << "position told minus heard, ms: " << Show(diffs);
}

// Another file at once: the same server stream goes on with it (the sink has one input, the same
// before and after), its report comes as it is heard, and its position is heard from its start.
TEST_P(HeardOnServer, ALoadGoesOnInTheSameStream) {
    auto engine = Engine(beeps_);
    engine->Play();
    std::this_thread::sleep_for(600ms);
    const auto inputs = CommandOutput({"pactl", "list", "short", "sink-inputs"});
    ASSERT_TRUE(inputs.has_value());
    Recording rec;
    const auto loadAt = Clock::now();
    ASSERT_TRUE(engine->Load(7, low_));
    ASSERT_TRUE(events_.WaitFor(PlayerEvent::Advanced, 7, 2s));
    const double reportMs = std::chrono::duration<double, std::milli>(Clock::now() - loadAt).count();
    std::vector<Told> told;
    Tell(*engine, told, 1200ms);
    EXPECT_EQ(CommandOutput({"pactl", "list", "short", "sink-inputs"}), inputs) << "no new stream";
    engine->Stop();
    std::this_thread::sleep_for(100ms);
    rec.Stop();

    const auto beeps = BeepsHeard(rec, loadAt, 0);
    ASSERT_GE(beeps.size(), 2u);
    const double heardMs = std::chrono::duration<double, std::milli>(beeps[0].At - loadAt).count();
    EXPECT_LE(heardMs, 100) << "the new file heard soon after the load";
    EXPECT_NEAR(reportMs, heardMs, ToleranceMs) << "its report came as it was heard";
    const auto diffs = ToldMinusHeard(told, beeps);
    Note("told-heard", diffs);
    ASSERT_GE(diffs.size(), 20u);
    EXPECT_LE(Worst(diffs), ToleranceMs) << "position told minus heard, ms: " << Show(diffs);
}

// The server goes away while the engine plays: back at once, the engine opens its output again and
// goes on from where it was heard; gone for good, the playback ends. Never a hang.
TEST_P(HeardOnServer, AServerRestartIsSurvivedOrEndsThePlayback) {
    auto engine = Engine(beeps_);
    engine->Play();
    std::this_thread::sleep_for(1200ms);
    const int64_t before = engine->Position();
    server_->Kill();
    ASSERT_TRUE(server_->Start()) << server_->WhyNot();
    server_->KeepSinkRunning();
    Recording rec;
    ASSERT_TRUE(rec.Running()) << server_->Diagnostics();
    std::this_thread::sleep_for(2500ms);
    EXPECT_EQ(engine->State(), EngineState::Playing);
    const int64_t after = engine->Position();
    rec.Stop();
    EXPECT_GT(after, before + 500) << "it went on";
    EXPECT_LT(after, before + 3500);
    EXPECT_GE(BeepsHeard(rec, Clock::time_point{}, 0).size(), 2u) << "heard on the new server";

    server_->Kill();
    const auto goneAt = Clock::now();
    ASSERT_TRUE(events_.WaitFor(PlayerEvent::Ended, 0, 10s)) << "the playback ends";
    EXPECT_LT(Clock::now() - goneAt, 6s);
    EXPECT_EQ(engine->Position(), -1);
    engine.reset(); // and the engine goes
    ASSERT_TRUE(server_->Start()) << server_->WhyNot();
    server_->KeepSinkRunning();
}

INSTANTIATE_TEST_SUITE_P(Servers, HeardOnServer,
                         testing::Values(ServerKind::PulseAudio, ServerKind::PipeWire),
                         [](const testing::TestParamInfo<ServerKind>& info) {
                             return std::string(ServerName(info.param));
                         });
