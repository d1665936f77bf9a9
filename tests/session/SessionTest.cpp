// One session, whole, with no Qt: its windows, its settings, the system volume and the way commands
// run are fakes, and its player is a kind of its own (InTurnPlayer), written here behind the port as
// a second kind of player is: one class, chosen on the line that makes the session.
#include "session/Session.h"
#include "notify/TrackNotifier.h"

#include "tests/support/Mp3Fixture.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// A player of another kind: no process and no window; it "plays" a file for as long as the test says
// and reports its start and end through the port's events, as any player does.
class InTurnPlayer final : public PlayerPort {
public:
    std::vector<std::string> Connect(const std::string&) override { return {}; }
    // Drops the file without reporting an end. Only Stop and Ends() raise PlayFinished, so
    // disconnecting can't make the session move on to another track.
    void Disconnect(bool) override { playing_.reset(); }
    bool ToggleVisible() override { return visible_ = !visible_; }
    std::string NotStartedText() const override { return "the player did not start"; }
    // Accepts any path and clears the pause, so a track started after a paused one doesn't begin
    // paused. No event is raised here: the session hears PlayStarted only when the test calls
    // Sounds().
    bool StartFile(const std::string& path) override {
        Started.push_back(path);
        playing_ = path;
        paused_ = false;
        return true;
    }
    // TogglePause only flips a flag and isn't logged in Sent; tests see it through Paused(). Stop
    // counts only while a file is held, so a second Stop neither logs nor reports an end.
    void Send(PlayerCommand command) override {
        if (command == PlayerCommand::TogglePause) {
            paused_ = !paused_;
        } else if (command == PlayerCommand::Stop && playing_) {
            playing_.reset();
            Sent.push_back("stop");
            Events()->PlayFinished(); // a stopped player reports its end
        } else if (command == PlayerCommand::Restart) {
            Sent.push_back("restart");
        }
    }
    bool InstanceAlive() override { return playing_.has_value(); }
    bool InstanceReports() const override { return true; }
    bool CanSetGain() const override { return true; }
    void SetGain(int gain) override { Gain = gain; }

    // The file begins to sound, and later ends by itself.
    void Sounds() { Events()->PlayStarted(); }
    // The file is let go before the event goes out. The session may answer PlayFinished by calling
    // StartFile for the next track within the same call, and a reset afterwards would wipe out
    // that new file.
    void Ends() {
        playing_.reset();
        Events()->PlayFinished();
    }
    bool Paused() const { return paused_; }

    std::vector<std::string> Started, Sent;
    // Starts at full, so a test that finds 0 here knows the session itself turned the gain down.
    int Gain = FullGain;

private:
    std::optional<std::string> playing_;
    bool paused_ = false, visible_ = false;
};

// Time stands still until a test assigns a new one. The two times are separate: moving Local
// leaves Ms where it was.
class SteppedClock final : public Clock {
public:
    LocalDateTime LocalNow() const override { return Local; }
    int64_t MonotonicMs() const override { return Ms; }
    LocalDateTime Local{};
    int64_t Ms = 1'000'000;
};

// Commands run at once; what is to run later waits for the test's Later().
class DirectRunner final : public CommandRunner, public SystemVolume {
public:
    // The body has run to its end when this returns, which is why tests can check results on the
    // line after a session call.
    void Run(bool, const std::function<void()>& body) override { body(); }
    void Later(std::function<void()> command) override { Queued.push_back(std::move(command)); }
    void WhileBusy(const std::function<void()>& body) override { body(); }
    std::optional<uint16_t> Level() override { return Level_; }
    void SetLevel(uint16_t level) override { Level_ = level; }
    // The queue is emptied into a local list before any command runs. A command that calls Later()
    // therefore adds to a fresh queue, which waits for the next RunQueued(), and the list being
    // walked never changes under the loop.
    void RunQueued() {
        for (auto commands = std::exchange(Queued, {}); const auto& command : commands)
            command();
    }
    std::vector<std::function<void()>> Queued;
    uint16_t Level_ = 40000;
};

// A store in memory that starts empty. Every value is kept as text: a number through
// std::to_string, a flag as the number 1 or 0, so ReadFlag takes any number but 0 as true.
class MapSettings final : public SettingsStorePort {
public:
    bool OpenPath(const std::string&, bool) override { return true; }
    void ClosePath() override {}
    bool HasKey(const std::string&) override { return true; }
    bool HasValue(const std::string& name) override { return Values.contains(name); }
    std::string ReadText(const std::string& name) override { return Values[name]; }
    // A name that was never stored throws std::out_of_range, so reading a number without asking
    // HasValue first fails the test instead of passing as 0.
    int32_t ReadInt(const std::string& name) override { return std::stoi(Values.at(name)); }
    bool ReadFlag(const std::string& name) override { return ReadInt(name) != 0; }
    void WriteText(const std::string& name, const std::string& text) override { Values[name] = text; }
    void WriteInt(const std::string& name, int32_t value) override { Values[name] = std::to_string(value); }
    void WriteFlag(const std::string& name, bool value) override { WriteInt(name, value); }
    int CountValues() override { return int(Values.size()); }
    bool RemoveValue(const std::string& name) override { return Values.erase(name) > 0; }
    std::map<std::string, std::string> Values;
};

// The windows: loads run while the test looks on (a hook runs in the middle of one), and what the
// session tells its observers is kept.
class Windows final : public PlaylistWindows, public SessionObserver {
public:
    explicit Windows(Session& session) : session_(session) {}
    DiscardAnswer AskSaveChanges() override { return DiscardAnswer::No; }
    // Empty until the test sets it, so a test names its file in Chosen before it calls Open().
    std::optional<std::string> ChooseFileToOpen(const FileChoice&) override { return Chosen; }
    std::optional<std::string> ChooseFileToSave(const FileChoice&) override { return std::nullopt; }
    bool AskYesNo(const std::string&, const std::string&) override { return true; }
    void ShowError(const std::string& text) override { Errors.push_back(text); }
    TagEditorRun RunTagEditor(const std::string&) override { return {}; }
    void RunRename() override {}
    // Does the whole load inside one call. Between LoadBegins and LoadEnds the session counts as
    // loading, and the rows join the playlist only in Finish; a hook run before that sees
    // Loading() true and none of the new rows. The result is taken before LoadEnds and handed back
    // after it.
    PlaylistResult RunLoad(PlaylistLoad load) override {
        session_.LoadBegins();
        // The hook is cleared before it is called, so it runs for one load only. A later load,
        // such as that of a command the hook left waiting, goes through without it.
        if (DuringLoad)
            std::exchange(DuringLoad, nullptr)();
        load.ReadRest();
        PlaylistResult result = session_.Playlist().Finish(std::move(load));
        session_.LoadEnds();
        return result;
    }
    PlaylistResult RunLoadShownAtOnce(PlaylistLoad load) override { return RunLoad(std::move(load)); }
    void ShowStatus(const StatusTexts&) override {}
    void ShowPlaylistCaption() override {}
    void ShowEdited(const PlaylistResult&) override {}
    void ShowTracksChanged() override {}
    void ShowFolderChanged() override {}
    void ShowFileChanged() override {}

    // A field that isn't set means nothing new to tell, so the last known value stays. The texts
    // are kept as a history, of which Last() gives the newest.
    void PlaybackChanged(const PlaybackDisplay& d) override {
        if (d.NowPlaying)
            NowPlaying.push_back(*d.NowPlaying);
        if (d.Ticking)
            Ticking = *d.Ticking;
    }
    void VolumeChanged(int step) override { Volume = step; }
    void AlarmTicksWanted(bool run) override { AlarmTicks = run; }
    void Settled() override { ++Settles; }

    std::optional<std::string> Chosen;
    std::function<void()> DuringLoad;
    std::vector<std::string> Errors, NowPlaying;
    bool Ticking = false, AlarmTicks = false;
    int Volume = -1, Settles = 0;

private:
    Session& session_;
};

// Each test gets a new session on new fakes, with an empty settings store and a scratch folder for
// its files.
class SessionTest : public testing::Test {
protected:
    void SetUp() override {
        session_.UseSettings(settings_);
        session_.AddObserver(windows_);
        session_.AttachWindows(windows_);
    }
    // windows_ is declared after session_ and so is destroyed before it; taking it off the list
    // here keeps the session from telling an observer that is gone.
    void TearDown() override { session_.RemoveObserver(windows_); }

    // An M3U playlist of tagged files "<name>.mp3".
    std::string Playlist(const std::string& file, const std::vector<std::string>& names) {
        // The list is closed, and so fully written, when this function returns; the caller can
        // open it at once. Names {"One", "Two"} give One.mp3 and Two.mp3 and a list of their two
        // paths, in that order.
        std::ofstream list(folder_.File(file));
        for (const std::string& name : names)
            list << WriteSilentMp3(folder_.File(name + ".mp3"), 40, Id3v1{.Song = name}) << "\r\n";
        return folder_.File(file);
    }
    std::string Last() const { return windows_.NowPlaying.empty() ? "" : windows_.NowPlaying.back(); }

    ScratchFolder folder_{"tunaria-session"};
    InTurnPlayer player_;
    SteppedClock clock_;
    DirectRunner runner_;
    MapSettings settings_;
    // Members are built in the order they are declared, so the player, clock and runner must stand
    // above the session that is given them, and windows_ below it. runner_ is passed twice because
    // it is both the command runner and the system volume.
    Session session_{player_, clock_, {runner_, runner_, [](const std::string&) { return true; }}};
    Windows windows_{session_};
};

TEST_F(SessionTest, APlaylistOpenedPlaysNextPausesAndItsEndReportsMoveItOn) {
    windows_.Chosen = Playlist("mix.m3u", {"One", "Two", "Three"});
    session_.Playlists().Open();
    ASSERT_EQ(session_.Playlist().RowCount(), 3);

    session_.PlayPlaylist();
    EXPECT_EQ(Last(), "Playing... One (Track 1)");
    EXPECT_TRUE(session_.Enabled().Skip);
    player_.Sounds();
    EXPECT_TRUE(windows_.Ticking) << "the clock runs once the player reports its sound";

    session_.Next();
    EXPECT_EQ(Last(), "Playing... Two (Track 2)");
    session_.Pause();
    EXPECT_TRUE(player_.Paused());
    EXPECT_EQ(Last(), "Paused... Two (Track 2)");
    session_.Play(); // resumes
    EXPECT_FALSE(player_.Paused());
    EXPECT_EQ(Last(), "Playing... Two (Track 2)");

    player_.Sounds();
    player_.Ends(); // the player's end report: the next track
    EXPECT_EQ(Last(), "Playing... Three (Track 3)");
    // Rows count from 0 here while the caption counts from 1: index 2 is "Track 3".
    EXPECT_EQ(session_.Playback().Play().CurrentTrack, 2);
    player_.Ends();
    EXPECT_EQ(Last(), "Finished playing.");
    EXPECT_FALSE(session_.Playback().Play().Playing);
    // Three starts for three tracks: the resume went to the player as a second TogglePause, not as
    // a new StartFile.
    EXPECT_EQ(player_.Started.size(), 3u);
}

TEST_F(SessionTest, EachCommandIsToldToTheObserversOnceItSettled) {
    windows_.Chosen = Playlist("mix.m3u", {"One", "Two"});
    session_.Playlists().Open();
    // Setting up and opening the playlist may already have settled some commands, so only the
    // difference from here on is checked.
    const int before = windows_.Settles;
    session_.PlayPlaylist(); // many changes, one command
    EXPECT_EQ(windows_.Settles, before + 1);
    player_.Sounds(); // a report is a change of its own
    EXPECT_EQ(windows_.Settles, before + 2);
    session_.SetVolume(16);
    EXPECT_EQ(windows_.Volume, 16);
    EXPECT_EQ(runner_.Level_, LevelOfStep(16));
    // Just under the level of step 20. Reading it must round to the nearest step; cutting the
    // fraction off would give 19.
    runner_.Level_ = 20 * LevelPerStep - 100; // another program's rounding
    session_.ReadVolume();
    EXPECT_EQ(session_.VolumeStep(), 20);
}

TEST_F(SessionTest, CommandsFromOutsideWaitForTheLoadThatRunsThenRunInTurn) {
    const std::string big = Playlist("big.m3u", {"A", "B"});
    const std::string extra = WriteSilentMp3(folder_.File("Extra.mp3"), 40, Id3v1{.Song = "Extra"});
    windows_.Chosen = big;
    // Called from inside RunLoad, while Open() below is still running, so the locals it captures
    // by reference are alive.
    windows_.DuringLoad = [&] {
        session_.OpenFiles({extra}, false); // a second start's file, in the middle of the load
        EXPECT_TRUE(session_.Loading());
        EXPECT_EQ(session_.Playlist().RowCount(), 0) << "it waits";
    };
    session_.Playlists().Open();
    EXPECT_FALSE(session_.Loading());
    EXPECT_EQ(session_.Playlist().RowCount(), 2) << "the load's own rows first";
    ASSERT_EQ(runner_.Queued.size(), 1u);
    // Runs the OpenFiles call that was put off. Its one file goes after the two rows already
    // there, so it is row 2 counted from 0.
    runner_.RunQueued(); // once the load's command has ended
    ASSERT_EQ(session_.Playlist().RowCount(), 3);
    EXPECT_EQ(session_.Playlist().Path(2), extra);
}

TEST_F(SessionTest, AnAlarmThatFallsDueStartsItsFileWithTheStoredFade) {
    const std::string song = WriteSilentMp3(folder_.File("Wake.mp3"), 40, Id3v1{.Song = "Wake"});
    settings_.WriteInt(AlarmFadeSecondsSetting.Name, 30);
    session_.SetAlarmsEnabled(true);
    EXPECT_TRUE(windows_.AlarmTicks) << "the alarm timer runs only while alarms are on";
    session_.Alarms().SetAlarmEntries({AlarmText(Alarm{.Hour = 7, .Minute = 30, .File = song})});
    // Ten seconds before the alarm's 7:30, so the first check must start nothing. No timer runs in
    // the test: each step sets the clock and calls CheckAlarms() itself.
    clock_.Local = LocalDateTime{
        .Year = 2026, .Month = 12, .Day = 18, .DayOfWeek = 5, .Hour = 7, .Minute = 29, .Second = 50};
    session_.CheckAlarms();
    EXPECT_TRUE(player_.Started.empty());
    clock_.Local.Minute = 30;
    clock_.Local.Second = 0;
    session_.CheckAlarms();
    ASSERT_EQ(player_.Started, std::vector<std::string>{song});
    // No "(Track n)" here, as the alarm's file is played by itself and not from a playlist row.
    EXPECT_EQ(Last(), "Playing... Wake");
    EXPECT_EQ(session_.Fading(), FadeKind::In);
    EXPECT_EQ(player_.Gain, 0) << "the player starts silent and the fade raises it";
    session_.CheckAlarms(); // at most once each time it falls due
    EXPECT_EQ(player_.Started.size(), 1u);
    session_.SetAlarmsEnabled(false);
    EXPECT_FALSE(windows_.AlarmTicks);
}

TEST_F(SessionTest, TheSettingsTableGivesEachDefaultUntilAValueIsStored) {
    EXPECT_TRUE(Read(settings_, ShowConsoleSetting));
    EXPECT_FALSE(Read(settings_, DoubleClickSetting));
    EXPECT_EQ(Read(settings_, SleepMinutesSetting), 30);
    EXPECT_EQ(Read(settings_, HomePageSetting), DefaultHomePage);
    WriteOptionDefaults(settings_); // a first run whose options dialog was cancelled
    // ReadFlag throws on a name that isn't stored, so this loop shows that each default was really
    // written and not merely assumed on reading.
    for (const FlagSetting& flag : OptionFlags)
        EXPECT_EQ(settings_.ReadFlag(flag.Name), flag.Default) << flag.Name;
    EXPECT_EQ(settings_.ReadText(WinPlay3Setting.Name), "");
    // 5000 minutes is over the limit of 1440, which is 24 hours of 60 minutes.
    Write(settings_, SleepMinutesSetting, 5000);
    EXPECT_EQ(Read(settings_, SleepMinutesSetting), 1440) << "brought into its range";
}

// The desktop hears of each track that starts while the option is on (read at each start): title,
// artist and the cover's file. A pause, a resume, a stop and the playlist's end tell it nothing.
class RecordedNotices final : public NoticeSender {
public:
    // Keeps a copy, so the test can look at a notice after the call that showed it has ended.
    void Show(const TrackNotice& notice) override { Shown.push_back(notice); }
    std::vector<TrackNotice> Shown;
};

TEST_F(SessionTest, EachTrackThatStartsIsNoticedWhileTheOptionIsOn) {
    RecordedNotices notices;
    std::vector<std::string> coversAsked;
    // Stands in for the cover lookup: it gives the same image path for any track and notes who was
    // asked, so the test can tell a track that was looked up from one that wasn't.
    TrackNotifier notifier(session_, notices, [&](const std::string& track) {
        coversAsked.push_back(track);
        return std::string("/covers/front.png");
    });
    session_.AddObserver(notifier);
    std::vector<std::string> paths;
    for (const char* name : {"One", "Two", "Three"})
        paths.push_back(WriteSilentMp3(folder_.File(std::string(name) + ".mp3"), 40,
                                       Id3v1{.Song = name, .Artist = "Band"}));
    const Bytes cover = {0, 'i', 'm', 'a', 'g', 'e', '/', 'p', 'n', 'g', 0, 3, 0, 0x89, 'P', 'N', 'G'};
    const std::string covered = WriteFile(
        folder_.File("covered.mp3"),
        Join({Id3v2Bytes({3, {{"TIT2", TextBody(Id3v2Encoding::Latin1, "Front")}, {"APIC", cover}}}),
              Frames(Mpeg1At128, 40)}));
    // No load is running, so the files are added at once, unlike a call made in the middle of a
    // load.
    session_.OpenFiles(paths, false);

    session_.PlayPlaylist();
    EXPECT_TRUE(notices.Shown.empty()) << "off unless asked for";
    settings_.WriteFlag(TrackNoticesSetting.Name, true);
    session_.Next();
    ASSERT_EQ(notices.Shown.size(), 1u);
    EXPECT_EQ(notices.Shown[0].Summary, "Two");
    EXPECT_EQ(notices.Shown[0].Body, "Band");
    EXPECT_EQ(notices.Shown[0].Image, "") << "no cover, no image";
    session_.Pause();
    session_.Play();
    player_.Sounds();
    EXPECT_EQ(notices.Shown.size(), 1u) << "a resume starts no track";
    player_.Ends(); // the end report moves the playlist on
    ASSERT_EQ(notices.Shown.size(), 2u);
    EXPECT_EQ(notices.Shown[1].Summary, "Three");
    player_.Ends();
    EXPECT_EQ(notices.Shown.size(), 2u) << "the playlist's end is no start";

    session_.PlayFile(covered);
    ASSERT_EQ(notices.Shown.size(), 3u);
    EXPECT_EQ(notices.Shown[2].Summary, "Front");
    EXPECT_EQ(notices.Shown[2].Image, "/covers/front.png");
    // One lookup in all: Two and Three, which have no cover, were shown without asking for one.
    EXPECT_EQ(coversAsked, std::vector<std::string>{covered});
    session_.Stop();
    settings_.WriteFlag(TrackNoticesSetting.Name, false);
    session_.PlayFile(covered);
    EXPECT_EQ(notices.Shown.size(), 3u);
    // The notifier is a local and ends before the fixture's session does, so it must be taken off
    // the list first.
    session_.RemoveObserver(notifier);
}

} // namespace
