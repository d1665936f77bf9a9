// Reading track information in parallel: the rows, their order and the totals a parallel load gives
// are those of the serial one; the loader's batches hand every read over once, in order, within their
// window; cancelled or overtaken loads change nothing; a load read ahead finishes as the usual one. Also run
// under ThreadSanitizer (build-tsan).
#include "PlaylistTestSupport.h"

#include "playlist/EarlyLoad.h"
#include "playlist/TrackInfoLoader.h"
#include "tests/support/Mp3Fixture.h"
#include "tests/support/PlaylistRows.h"
#include "tests/support/ReadGate.h"
#include "tests/support/ScratchFolder.h"

#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>

namespace {

constexpr int64_t BytesPerSecond = 16'000; // 128 kbit/s
constexpr std::chrono::seconds Deadlock = ReadGate::Deadlock;

// Every kind of entry a playlist meets, in a folder of their own, and an M3U and a PLS file listing them.
class MixedFixture {
public:
    MixedFixture() {
        files = {
            WriteSizedMp3(folder.File("tagged.mp3"), 95 * BytesPerSecond,
                          Id3v1{"Song", "Band", "Album", "1999", "Note", 14}),
            WriteSizedMp3(folder.File("untagged.mp3"), 61 * BytesPerSecond),
            WriteSizedMp3(folder.File("tagged with no frame.mp3"), 4000, Id3v1{"Silent", "", "", "", "", 255},
                          false),
            folder.Write("garbage.mp3", std::string(3000, 'x')),
            folder.Write("empty.mp3", ""),
            folder.Write("locked.mp3", std::string(3000, 'y')), // no read permission (root reads it anyway)
            folder.File("missing.mp3"),
            folder.File("fifo.mp3"),
            folder.File("a folder"),
            folder.File("listed but missing.mp3"), // the M3U file's #EXTINF names it
        };
        Bytes v2 = Id3v2Bytes(Id3v2Tag{3,
                                       {{"TIT2", TextBody(Id3v2Encoding::Latin1, "From v2")},
                                        {"TPE1", TextBody(Id3v2Encoding::Utf8, "Z")}}});
        v2.insert(v2.end(), {0xFF, 0xFB, 0x90, 0x00});
        v2.resize(v2.size() + 7 * BytesPerSecond);
        files.push_back(folder.Write("id3v2 only.mp3", std::string(v2.begin(), v2.end())));
        ::chmod(folder.File("locked.mp3").c_str(), 0);
        ::mkfifo(folder.File("fifo.mp3").c_str(), 0644);
        ::mkdir(folder.File("a folder").c_str(), 0755);

        std::string m3u = "#EXTM3U\r\n";
        for (const std::string& file : files) {
            if (file.ends_with("listed but missing.mp3"))
                m3u += "#EXTINF:125,Listed Artist - Listed Title\r\n";
            if (file.ends_with("untagged.mp3"))
                m3u += "#EXTINF:61,Someone - Named In The List\r\n";
            m3u += file.substr(folder.Path().size() + 1) + "\r\n"; // relative to the playlist's folder
        }
        m3uFile = folder.Write("mixed.m3u", m3u);
        std::vector<std::string> plsEntries = files;
        plsEntries.insert(plsEntries.begin() + 2, ""); // an entry the file leaves out
        plsFile = folder.Write("mixed.pls", FormatPls(plsEntries));
        // The same files again, and an empty entry, as the file box or a drop could hand them over.
        chosen = files;
        chosen.insert(chosen.end(), files.begin(), files.begin() + 3);
        chosen.push_back("");
    }

    ScratchFolder folder;
    std::vector<std::string> files, chosen;
    std::string m3uFile, plsFile;
};

// What a model shows and keeps, for comparing two of them whole.
struct Snapshot {
    std::vector<PlaylistRow> Rows;
    std::vector<std::string> Paths;
    int32_t Seconds;
    bool Modified;
    std::string FileName, Title;
    std::vector<std::string> Events;
    PlaylistOutcome Outcome;
    StatusTexts Status;
    bool TrackListChanged;
    std::string Saved; // what saving it as M3U writes: the lines the model kept for each entry

    bool operator==(const Snapshot& other) const {
        return Rows == other.Rows && Paths == other.Paths && Seconds == other.Seconds &&
               Modified == other.Modified && FileName == other.FileName && Title == other.Title &&
               Events == other.Events && Outcome == other.Outcome &&
               Status.FileSize == other.Status.FileSize && Status.TrackTime == other.Status.TrackTime &&
               Status.PlaylistTime == other.Status.PlaylistTime &&
               Status.PlayStatus == other.Status.PlayStatus && TrackListChanged == other.TrackListChanged &&
               Saved == other.Saved;
    }
};

void PrintTo(const Snapshot& s, std::ostream* out) {
    *out << s.Rows.size() << " rows, " << s.Seconds << " s, events";
    for (const std::string& e : s.Events)
        *out << " [" << e << "]";
    for (const PlaylistRow& row : s.Rows)
        *out << "\n  " << row.Caption() << " | " << row.Column(1) << " | " << row.Column(7);
}

// One command that reads files, as its Begin... on the model.
struct Command {
    const char* Name;
    std::function<PlaylistLoad(const PlaylistModel&, const MixedFixture&)> Begin;
};

const Command Commands[] = {
    {"add files", [](const PlaylistModel& m, const MixedFixture& f) { return m.BeginAddFiles(f.chosen); }},
    {"load rows",
     [](const PlaylistModel& m, const MixedFixture& f) { return BeginPlaylistRows(m, f.chosen); }},
    {"open M3U",
     [](const PlaylistModel& m, const MixedFixture& f) { return m.BeginOpenPlaylist(f.m3uFile); }},
    {"import PLS", [](const PlaylistModel& m, const MixedFixture& f) { return m.BeginImportPls(f.plsFile); }},
    {"refresh", [](const PlaylistModel& m, const MixedFixture&) { return m.BeginRefresh(); }},
    {"open a missing file",
     [](const PlaylistModel& m, const MixedFixture& f) {
         return m.BeginOpenPlaylist(f.folder.File("none.m3u"));
     }},
};

// Runs `act` on `model` and records what it left: the model whole, its notifications, the result, and
// what saving it as M3U writes (the lines the model kept for each entry).
Snapshot Record(PlaylistModel& model, const MixedFixture& fixture,
                const std::function<PlaylistResult()>& act) {
    RecordingListener listener(model);
    model.AddListener(&listener);
    const PlaylistResult result = act();
    model.RemoveListener(&listener);
    Snapshot s{model.Rows(),
               model.PlaylistPaths(),
               model.PlaylistSeconds(),
               model.PlaylistModified(),
               model.PlaylistFileName(),
               model.PlaylistTitle(),
               listener.Events,
               result.Outcome,
               result.Status,
               result.TrackListChanged,
               {}};
    if (model.SaveAs(fixture.folder.File("saved.m3u")).Outcome == PlaylistOutcome::Done)
        s.Saved = ReadFileText(fixture.folder.File("saved.m3u"));
    return s;
}

// Runs `command` on a model holding the fixture's M3U file (so that refreshing has rows with their
// #EXTINF lines, and adding numbers on from them), finishing it with `finish`, and records it all.
Snapshot RunCommand(const MixedFixture& fixture, const Command& command,
                    const std::function<PlaylistResult(PlaylistModel&, PlaylistLoad)>& finish) {
    PlaylistModel model;
    model.OpenPlaylist(fixture.m3uFile);
    return Record(model, fixture, [&] { return finish(model, command.Begin(model, fixture)); });
}

PlaylistResult Serially(PlaylistModel& model, PlaylistLoad load) {
    load.ReadRest();
    return model.Finish(std::move(load));
}

// Blocks each read until every later file of the batch was read: the reads come in last first.
class BackwardsReader {
public:
    explicit BackwardsReader(std::vector<std::string> files) : files_(std::move(files)) {}
    int operator()(TTrackInfo& info, const std::string& path) {
        const size_t index = size_t(std::find(files_.begin(), files_.end(), path) - files_.begin());
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, Deadlock, [&] { return done_.size() == files_.size() - 1 - index; }))
            ADD_FAILURE() << "reads did not all run at once";
        lock.unlock();
        const int result = ReadShownTrackInfo(info, path.c_str());
        lock.lock();
        done_.push_back(index);
        changed_.notify_all();
        return result;
    }
    std::vector<size_t> Order() {
        std::lock_guard lock(mutex_);
        return done_;
    }

private:
    std::vector<std::string> files_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<size_t> done_;
};

TEST(ParallelRead, GivesTheRowsOrderTotalsAndNotificationsOfTheSerialRead) {
    const MixedFixture fixture;
    for (const Command& command : Commands) {
        const Snapshot serial = RunCommand(fixture, command, Serially);
        for (const int workers : {1, 3, 16}) {
            TrackInfoLoader loader({}, workers);
            EXPECT_EQ(RunCommand(fixture, command,
                                 [&](PlaylistModel& model, PlaylistLoad load) {
                                     return LoadRows(model, std::move(load), loader);
                                 }),
                      serial)
                << command.Name << ", " << workers << " workers";
        }
    }
    // The fixture is what it claims: each kind of row is there.
    PlaylistModel model;
    model.OpenPlaylist(fixture.m3uFile);
    EXPECT_EQ(Captions(model), (std::vector<std::string>{
                                   "01 - Song", "02 - Named In The List", "03 - Silent", "04 - garbage.mp3",
                                   "05 - empty.mp3", "06 - locked.mp3", "07 - missing.mp3", "08 - fifo.mp3",
                                   "09 - a folder", "10 - Listed Title", "11 - From v2"}));
    EXPECT_EQ(model.PlaylistSeconds(), 95 + 61 + 125 + 7);
}

TEST(ParallelRead, BuildsInPlaylistOrderWhateverOrderTheReadsComeIn) {
    const MixedFixture fixture;
    PlaylistModel model;
    const PlaylistLoad load = model.BeginOpenPlaylist(fixture.m3uFile);
    BackwardsReader backwards(load.Files());
    TrackInfoLoader loader(std::ref(backwards), int(load.Files().size()));
    const Snapshot serial = RunCommand(fixture, Commands[2], Serially);
    const Snapshot parallel = RunCommand(fixture, Commands[2], [&](PlaylistModel& m, PlaylistLoad l) {
        return LoadRows(m, std::move(l), loader);
    });
    EXPECT_EQ(parallel, serial);
    std::vector<size_t> lastFirst(load.Files().size());
    for (size_t i = 0; i < lastFirst.size(); ++i)
        lastFirst[i] = lastFirst.size() - 1 - i;
    EXPECT_EQ(backwards.Order(), lastFirst);
}

// A reader of made-up files: file "n" lasts n seconds; "throws" breaks the reader's word.
int MadeUpRead(TTrackInfo& info, const std::string& path) {
    if (path == "throws")
        throw std::runtime_error("broken reader");
    info.Seconds = std::stoi(path);
    return tiNoTag;
}

std::vector<std::string> Numbers(size_t count) {
    std::vector<std::string> names;
    for (size_t i = 0; i < count; ++i)
        names.push_back(std::to_string(i));
    return names;
}

TEST(TrackReads, HandsEveryReadOverOnceInOrderWhateverTheTakersSteps) {
    const size_t count = TrackReads::Window * 2 + 123;
    TrackInfoLoader loader(MadeUpRead, 5);
    for (const size_t step : {size_t(1), size_t(1000), TrackReads::Window, SIZE_MAX}) {
        const std::vector<std::string> files = Numbers(count);
        const std::shared_ptr<TrackReads> reads = loader.Read(files);
        std::vector<int32_t> seen;
        while (seen.size() < count) {
            ASSERT_TRUE(reads->WaitReady(Deadlock)) << step;
            reads->Take(step, [&](const TrackRead& read) { seen.push_back(read.Info.Seconds); });
        }
        EXPECT_EQ(reads->Ready(), 0u);
        std::vector<int32_t> expected(count);
        for (size_t i = 0; i < count; ++i)
            expected[i] = int32_t(i);
        EXPECT_EQ(seen, expected) << step;
    }
}

TEST(TrackReads, WorkersRunNoFurtherAheadThanTheWindow) {
    std::atomic<size_t> calls{0};
    TrackInfoLoader loader(
        [&](TTrackInfo& info, const std::string& path) {
            ++calls;
            return MadeUpRead(info, path);
        },
        4);
    const std::vector<std::string> files = Numbers(TrackReads::Window * 3);
    const std::shared_ptr<TrackReads> reads = loader.Read(files);
    ASSERT_TRUE(reads->WaitReady(Deadlock, TrackReads::Window));
    // The window is full of reads in; none beyond it was started.
    EXPECT_EQ(reads->Ready(), TrackReads::Window);
    EXPECT_EQ(calls.load(), TrackReads::Window);
    EXPECT_EQ(reads->Take(10, [](const TrackRead&) {}), 10u);
    ASSERT_TRUE(reads->WaitReady(Deadlock, TrackReads::Window));
    EXPECT_EQ(reads->Ready(), TrackReads::Window);
    EXPECT_EQ(calls.load(), TrackReads::Window + 10);
}

TEST(TrackReads, WorkersRunOnlyWhileABatchHasReadsToStart) {
    TrackInfoLoader loader(MadeUpRead, 4);
    EXPECT_EQ(loader.RunningWorkers(), 0); // none before the first load
    for (int load = 0; load < 2; ++load) { // and a load after an idle spell gets workers again
        const std::vector<std::string> files = Numbers(100);
        const std::shared_ptr<TrackReads> reads = loader.Read(files);
        size_t taken = 0;
        while (taken < files.size() && reads->WaitReady(Deadlock))
            taken += reads->Take(SIZE_MAX, [](const TrackRead&) {});
        EXPECT_EQ(taken, files.size()) << load;
        EXPECT_TRUE(loader.WaitIdle(Deadlock)) << load;
        EXPECT_EQ(loader.RunningWorkers(), 0) << load;
    }
    // Workers waiting for the taker to move the window on end when it cancels instead.
    const std::vector<std::string> files = Numbers(TrackReads::Window * 2);
    const std::shared_ptr<TrackReads> reads = loader.Read(files);
    ASSERT_TRUE(reads->WaitReady(Deadlock, TrackReads::Window));
    EXPECT_EQ(loader.RunningWorkers(), 4);
    reads->Cancel();
    EXPECT_TRUE(loader.WaitIdle(Deadlock));
    // A batch of fewer reads than workers starts no more workers than reads.
    const std::vector<std::string> two = Numbers(2);
    ReadGate gate(two, MadeUpRead);
    TrackInfoLoader gated(std::ref(gate), 4);
    const std::shared_ptr<TrackReads> small = gated.Read(two);
    ASSERT_TRUE(gate.WaitEntered(2));
    EXPECT_EQ(gated.RunningWorkers(), 2);
    gate.OpenAll();
    EXPECT_TRUE(gated.WaitIdle(Deadlock));
}

TEST(TrackReads, AReaderThatThrowsReadsNothing) {
    TrackInfoLoader loader(MadeUpRead, 2);
    const std::vector<std::string> files{"7", "throws", "9"};
    const std::shared_ptr<TrackReads> reads = loader.Read(files);
    std::vector<std::pair<int, int32_t>> seen;
    while (seen.size() < 3) {
        ASSERT_TRUE(reads->WaitReady(Deadlock));
        reads->Take(SIZE_MAX,
                    [&](const TrackRead& read) { seen.emplace_back(read.Result, read.Info.Seconds); });
    }
    EXPECT_EQ(seen, (std::vector<std::pair<int, int32_t>>{{tiNoTag, 7}, {tiCannotOpen, 0}, {tiNoTag, 9}}));
}

TEST(TrackReads, ACancelledBatchStartsNoMoreReadsAndHandsNoneOver) {
    const std::vector<std::string> files = Numbers(100);
    ReadGate gate(files, MadeUpRead);
    std::shared_ptr<TrackReads> reads;
    {
        TrackInfoLoader loader(std::ref(gate), 4);
        reads = loader.Read(files);
        ASSERT_TRUE(gate.WaitEntered(4)); // every worker waits in a read
        reads->Cancel();
        EXPECT_FALSE(reads->WaitReady(std::chrono::milliseconds(0)));
        gate.OpenAll();
    } // the loader waits for the four reads in flight
    EXPECT_EQ(gate.Entered(), 4u);
    EXPECT_TRUE(reads->Cancelled());
    EXPECT_EQ(reads->Ready(), 0u);
}

TEST(TrackReads, ALaterBatchIsReadWhileACancelledOneHangsInItsReads) {
    const std::vector<std::string> hanging{"100", "200"}, files = Numbers(30);
    ReadGate gate(hanging, MadeUpRead);
    TrackInfoLoader loader(std::ref(gate), 4);
    const std::shared_ptr<TrackReads> first = loader.Read(hanging);
    ASSERT_TRUE(gate.WaitEntered(2));
    first->Cancel();
    const std::shared_ptr<TrackReads> second = loader.Read(files);
    std::vector<int32_t> seen;
    while (seen.size() < 30) {
        ASSERT_TRUE(second->WaitReady(Deadlock));
        second->Take(SIZE_MAX, [&](const TrackRead& read) { seen.push_back(read.Info.Seconds); });
    }
    EXPECT_EQ(seen.back(), 29);
    gate.OpenAll();
    EXPECT_EQ(first->Ready(), 0u);
}

TEST(TrackReads, ATakerWokenOnlyByTheWakeGetsEveryRead) {
    std::mutex mutex;
    std::condition_variable woken;
    int wakes = 0;
    const size_t count = 40;
    const std::vector<std::string> files = Numbers(count);
    ReadGate gate(files, MadeUpRead);
    TrackInfoLoader loader(std::ref(gate), 3);
    const std::shared_ptr<TrackReads> reads = loader.Read(files);
    reads->SetWake(
        [&] {
            std::lock_guard lock(mutex);
            ++wakes;
            woken.notify_all();
        },
        5);
    gate.Open(5);
    size_t taken = 0;
    int handled = 0;
    while (taken < count) {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(woken.wait_for(lock, Deadlock, [&] { return wakes > handled; })) << taken << " taken";
        handled = wakes;
        lock.unlock();
        // Takes in small steps, as a user-interface thread with other work does; what is left after
        // a step brings no wake of its own, so the step is repeated while reads are in.
        while (reads->Ready() > 0)
            taken += reads->Take(2, [](const TrackRead&) {});
        gate.Open(taken + 5);
    }
    EXPECT_EQ(taken, count);
    reads->SetWake({});
}

TEST(TrackReads, ABatchOutlivesItsLoaderWithEveryReadInOrCancelled) {
    const size_t count = 1000;
    const std::vector<std::string> files = Numbers(count);
    ReadGate gate(files, MadeUpRead);
    std::shared_ptr<TrackReads> reads;
    {
        TrackInfoLoader loader(std::ref(gate), 2);
        reads = loader.Read(files);
        ASSERT_TRUE(gate.WaitEntered(2));
        gate.OpenAll();
    } // reads not started by now never will be
    size_t taken = 0;
    while (reads->WaitReady(std::chrono::milliseconds(0)))
        taken += reads->Take(SIZE_MAX, [](const TrackRead&) {});
    EXPECT_TRUE(reads->Cancelled() || taken == count) << taken;
}

// A change a user or another command can make while a load runs.
struct Intervention {
    const char* Name;
    std::function<void(PlaylistModel&, const MixedFixture&)> Make;
    bool Abandons;
};

TEST(PlaylistLoad, AChangeOfThePlaylistBeforeTheLoadEndsLeavesItUnwritten) {
    const MixedFixture fixture;
    const Intervention interventions[] = {
        {"new playlist",
         [](PlaylistModel& m, const MixedFixture&) {
             PlayState s;
             m.NewPlaylist(s);
         },
         true},
        {"another playlist opened", [](PlaylistModel& m, const MixedFixture& f) { m.ImportPls(f.plsFile); },
         true},
        {"files added", [](PlaylistModel& m, const MixedFixture& f) { m.AddFiles({f.files[0]}); }, true},
        {"row removed",
         [](PlaylistModel& m, const MixedFixture&) {
             PlayState s;
             m.RemoveFile(1, s);
         },
         true},
        {"row moved",
         [](PlaylistModel& m, const MixedFixture&) {
             PlayState s;
             m.MoveDown(0, s);
         },
         true},
        {"shuffled",
         [](PlaylistModel& m, const MixedFixture&) {
             m.Shuffle(PlayState{-1, false, false});
         },
         true},
        {"refreshed", [](PlaylistModel& m, const MixedFixture&) { m.RefreshList(); }, true},
        {"saved elsewhere",
         [](PlaylistModel& m, const MixedFixture& f) { m.SaveAs(f.folder.File("elsewhere.m3u")); }, false},
        {"row checked", [](PlaylistModel& m, const MixedFixture&) { m.CheckTrack(0); }, false},
    };
    for (const Command& command : Commands) {
        if (std::string(command.Name) == "open a missing file")
            continue;
        for (const Intervention& change : interventions) {
            PlaylistModel model;
            LoadPlaylistRows(model, {fixture.files[0], fixture.files[1], fixture.files[5]});
            PlaylistLoad load = command.Begin(model, fixture);
            TrackInfoLoader loader({}, 2);
            ParallelLoad run(loader, std::move(load));
            change.Make(model, fixture);
            const std::vector<PlaylistRow> rows = model.Rows();
            const std::string caption = model.PlaylistTitle();
            RecordingListener listener(model);
            model.AddListener(&listener);
            while (!run.Complete()) {
                ASSERT_TRUE(run.WaitReady(Deadlock));
                run.Step();
            }
            const PlaylistResult result = model.Finish(run.TakeLoad());
            const std::string what = std::string(command.Name) + ", " + change.Name;
            if (change.Abandons) {
                EXPECT_EQ(result.Outcome, PlaylistOutcome::Abandoned) << what;
                EXPECT_EQ(model.Rows(), rows) << what;
                EXPECT_EQ(model.PlaylistTitle(), caption) << what;
                EXPECT_TRUE(listener.Events.empty()) << what;
            } else {
                EXPECT_EQ(result.Outcome, PlaylistOutcome::Done) << what;
                EXPECT_FALSE(listener.Events.empty()) << what;
            }
            model.RemoveListener(&listener);
        }
    }
}

TEST(PlaylistLoad, ACancelledOrUnfinishedLoadChangesNothing) {
    const MixedFixture fixture;
    PlaylistModel model;
    model.OpenPlaylist(fixture.m3uFile);
    PlaylistLoad load = model.BeginImportPls(fixture.plsFile);
    ReadGate gate(load.Files(), [](TTrackInfo& info, const std::string& path) {
        return ReadShownTrackInfo(info, path.c_str());
    });
    TrackInfoLoader loader(std::ref(gate), 2);
    const std::vector<PlaylistRow> rows = model.Rows();
    RecordingListener listener(model);
    model.AddListener(&listener);

    ParallelLoad run(loader, std::move(load));
    gate.Open(3);
    ASSERT_TRUE(run.WaitReady(Deadlock, 3));
    EXPECT_EQ(run.Step(), 3u);
    run.Cancel();
    EXPECT_FALSE(run.WaitReady(std::chrono::milliseconds(0)));
    gate.OpenAll();
    EXPECT_EQ(model.Finish(run.TakeLoad()).Outcome, PlaylistOutcome::Abandoned);
    EXPECT_EQ(model.Rows(), rows);
    EXPECT_EQ(model.PlaylistTitle(), "Current Playlist - mixed.m3u");
    EXPECT_FALSE(model.PlaylistModified());
    EXPECT_TRUE(listener.Events.empty());
    model.RemoveListener(&listener);
}

TEST(PlaylistLoad, ALoadFinishesOnlyOnTheModelItBeganOn) {
    const MixedFixture fixture;
    PlaylistModel first, second;
    PlaylistLoad load = first.BeginOpenPlaylist(fixture.m3uFile);
    load.ReadRest();
    EXPECT_EQ(second.Finish(std::move(load)).Outcome, PlaylistOutcome::Abandoned);
    EXPECT_EQ(second.RowCount(), 0);
    EXPECT_EQ(second.PlaylistTitle(), UntitledPlaylistTitle);
}

// What opening leaves in a new model, opened by `open`.
Snapshot Opened(const MixedFixture& fixture, const std::function<PlaylistResult(PlaylistModel&)>& open) {
    PlaylistModel model;
    return Record(model, fixture, [&] { return open(model); });
}

// Taken over before, while or after its files are read, a load read ahead finishes as the usual
// open of the same file: rows, totals, texts, the lines kept for saving; a file that cannot be read
// fails alike.
TEST(EarlyLoad, FinishesAsTheUsualOpenWhereverItIsTakenOver) {
    const MixedFixture fixture;
    for (const std::string& file : {fixture.m3uFile, fixture.folder.File("none.m3u")}) {
        const Snapshot usual = Opened(fixture, [&](PlaylistModel& m) { return m.OpenPlaylist(file); });
        for (const size_t readsIn : {size_t(0), size_t(3), SIZE_MAX}) {
            ReadGate gate(PlaylistModel().BeginOpenPlaylist(file).Files(),
                          [](TTrackInfo& info, const std::string& path) {
                              return ReadShownTrackInfo(info, path.c_str());
                          });
            TrackInfoLoader loader(std::ref(gate), 3);
            gate.Open(readsIn);
            EarlyLoad early(loader, file);
            EXPECT_EQ(early.PlaylistFileName(), file);
            if (readsIn == SIZE_MAX) { // every read in before the take-over
                ASSERT_TRUE(loader.WaitIdle(Deadlock));
            }
            const Snapshot taken = Opened(fixture, [&](PlaylistModel& m) {
                std::unique_ptr<ParallelLoad> run = early.TakeOver();
                gate.OpenAll();
                while (!run->Complete()) {
                    run->WaitReady(Deadlock);
                    run->Step();
                }
                return m.Finish(run->TakeLoad());
            });
            EXPECT_EQ(taken, usual) << file << ", reads in: " << readsIn;
            EXPECT_FALSE(early.TakeOver());
        }
    }
}

// A load read ahead finishes only on a playlist nothing has changed since it was made.
TEST(EarlyLoad, FinishesOnlyOnAnUnchangedPlaylist) {
    const MixedFixture fixture;
    for (const bool changed : {false, true}) {
        PlaylistModel model;
        if (changed)
            AddTrackRow(model, fixture.files[0], TTrackInfo{}, tiNoTag);
        EXPECT_EQ(model.Unchanged(), !changed);
        PlaylistLoad load = PlaylistModel::BeginOpenPlaylistAhead(fixture.m3uFile);
        load.ReadRest();
        EXPECT_EQ(model.Finish(std::move(load)).Outcome,
                  changed ? PlaylistOutcome::Abandoned : PlaylistOutcome::Done);
        EXPECT_EQ(model.RowCount(), changed ? 1 : int(fixture.files.size()));
    }
}

// Dropped without being taken over, it stops at once, its reads cancelled, even while they hang.
TEST(EarlyLoad, DroppedUntakenItCancelsItsReads) {
    const MixedFixture fixture;
    ReadGate gate(
        PlaylistModel().BeginOpenPlaylist(fixture.m3uFile).Files(),
        [](TTrackInfo& info, const std::string& path) { return ReadShownTrackInfo(info, path.c_str()); });
    TrackInfoLoader loader(std::ref(gate), 2);
    {
        EarlyLoad early(loader, fixture.m3uFile);
        ASSERT_TRUE(gate.WaitEntered(2)); // both workers hang in a read
    }
    gate.OpenAll();
    ASSERT_TRUE(loader.WaitIdle(Deadlock));
    EXPECT_EQ(gate.Entered(), 2u); // no read started after the drop
}

} // namespace
