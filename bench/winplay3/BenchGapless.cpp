// Heard, not assumed (BenchHeard.cpp adds the figures of both servers beside audacious and mpg123): the
// stand-in player on a private PulseAudio server (a null sink, its monitor recorded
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
#include "bench/winplay3/GaplessStage.h"

#include <benchmark/benchmark.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using namespace gapless;
using Clock = gapless::Clock;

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
            ChildProcess({"mpg123", "-q", f.toneA, f.toneB}).Wait(Bound);
            break;
        case GapWay::DecoderPerProcess:
            ChildProcess({"mpg123", "-q", f.toneA}).Wait(Bound);
            ChildProcess({"mpg123", "-q", f.toneB}).Wait(Bound);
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
            ChildProcess mpg123({"mpg123", "-R"}, {{}, true, false, {}, {}});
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
            ChildProcess mpg123({"mpg123", "-R"}, {{}, true, false, {}, {}});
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
