// The sequencer with a fake player, a fake clock and a window that keeps what it was shown.
// Longer than our other files on purpose: every path of the one class that decides what plays next
// shares the fixture below, and splitting it would copy that fixture or hide it in a header.
#include "player/PlaybackSequencer.h"

#include "tests/support/Mp3Fixture.h"
#include "tests/support/PlaylistRows.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// Every instance is a process of its own; the test decides whether it lives and what it reports.
class FakePlayer : public PlayerPort {
public:
    bool StartFile(const std::string& path) override {
        Log.push_back("start " + path);
        if (!StartSucceeds) {
            Instance = 0;
            return false;
        }
        Instance = NextProcess++;
        Alive = true;
        return true;
    }
    std::vector<std::string> Connect(const std::string&) override { return {}; }
    void Disconnect(bool) override {}
    bool ToggleVisible() override { return false; }
    std::string NotStartedText() const override { return "no player"; }
    void Send(PlayerCommand command) override {
        Log.push_back(command == PlayerCommand::Restart ? "play"
                      : command == PlayerCommand::Stop  ? "stop"
                                                        : "pause");
    }
    bool InstanceAlive() override { return Instance != 0 && Alive; }
    bool InstanceReports() const override { return Reports; }
    bool CanHandOver() const override { return Gapless; }
    // Each hand-over as "token after path" with the rows the playlist had then; "" is a withdrawal.
    bool HandOver(uint32_t token, uint32_t after, const std::string& path) override {
        HandOvers.push_back({token, after, path, Rows ? Rows->RowCount() : -1});
        if (!TakesNext)
            return false;
        Held = path.empty() ? std::optional<std::pair<uint32_t, std::string>>() : std::make_pair(token, path);
        return true;
    }
    bool CanSeek() const override { return Seeks; }
    bool Seek(int64_t ms) override {
        Log.push_back("seek " + std::to_string(ms));
        return true;
    }
    int64_t PositionMs() override { return Heard; }

    std::vector<std::string> Starts() const {
        std::vector<std::string> starts;
        for (const std::string& entry : Log)
            if (entry.rfind("start ", 0) == 0)
                starts.push_back(entry.substr(6));
        return starts;
    }

    std::vector<std::string> Log;
    bool StartSucceeds = true;
    bool Alive = true;
    bool Reports = true;
    uint32_t Instance = 0;
    uint32_t NextProcess = 100;

    struct HandOverCall {
        uint32_t Token, After;
        std::string Path;
        int RowsThen;
    };
    bool Gapless = false, TakesNext = true, Seeks = false;
    int64_t Heard = -1; // where the player says it is heard (-1: it cannot tell)
    const PlaylistModel* Rows = nullptr;
    std::vector<HandOverCall> HandOvers;
    std::optional<std::pair<uint32_t, std::string>> Held; // token and path
};

class FakeClock : public Clock {
public:
    LocalDateTime LocalNow() const override { return Local; }
    int64_t MonotonicMs() const override { return Ms; }
    void Advance(int64_t ms) { Ms += ms; }
    LocalDateTime Local;
    int64_t Ms = 1'000'000;
};

// What the windows show, changed as the sequencer asks.
struct Screen {
    std::string NowPlaying = "Stopped", TrayTip;
    std::string Song, Artist, Bitrate, Time = "0:00";
    double Progress = 0;
    std::string PlaylistTime, TrackTime, PlayStatus = "Stopped";
    bool TracksFilled = false;
    int SelectedTrack = -1;
    bool ClockRunning = false;
    bool Watching = false;
    EnabledCommands Commands;
    PlayWindow Window = PlayWindow::Unchanged;
    int PlayerProblems = 0;
    int Shows = 0;
};

class FakeWindow : public PlaybackWindow {
public:
    void Show(const PlaybackDisplay& d) override {
        ++S.Shows;
        auto set = [](auto& field, const auto& value) {
            if (value)
                field = *value;
        };
        set(S.NowPlaying, d.NowPlaying);
        set(S.TrayTip, d.TrayTip);
        set(S.Song, d.Title);
        set(S.Artist, d.Artist);
        set(S.Bitrate, d.Bitrate);
        set(S.Time, d.Elapsed);
        set(S.Progress, d.Progress);
        set(S.PlaylistTime, d.PlaylistTime);
        set(S.TrackTime, d.TrackTime);
        set(S.PlayStatus, d.PlayStatus);
        if (d.Tracks != TrackListChange::Unchanged)
            S.TracksFilled = d.Tracks == TrackListChange::Refill;
        set(S.SelectedTrack, d.SelectTrack);
        set(S.ClockRunning, d.Ticking);
        set(S.Watching, d.Watching);
        set(S.Commands, d.Commands);
        S.Window = d.Window;
        S.PlayerProblems += d.PlayerProblem ? 1 : 0;
    }
    Screen S;
};

struct Track {
    int Result;
    const char* Song;
    const char* Artist;
    int Seconds;
    int Bitrate;
};

// The files the tests play, by path.
const std::map<std::string, Track> Files = {
    {"/music/a.mp3", {tiTagFound, "Alpha", "Ann", 240, 128}},
    {"/music/b.mp3", {tiNoTag, "", "", 180, 192}},
    {"/music/c.mp3", {tiTagFound, "Gamma", "Gus", 200, 160}},
    {"/music/d.mp3", {tiTagFound, "Delta", "Dee", 90, 128}},
    {"/music/gone.mp3", {tiCannotOpen, "", "", 0, 0}},
    {"/music/caf\xE9.mp3", {tiTagFound, "Caf\xE9", "Q & A", 60, 128}}, // Latin-1 bytes
    {"/music/r\xE9sum\xE9.mp3", {tiNoTag, "", "", 60, 128}},
};

int ReadFake(TTrackInfo& info, const std::string& path) {
    const auto found = Files.find(path);
    if (found == Files.end() || found->second.Result == tiCannotOpen)
        return tiCannotOpen;
    const Track& t = found->second;
    if (t.Result == tiTagFound) {
        std::strncpy(info.SongName, t.Song, sizeof info.SongName - 1);
        std::strncpy(info.Artist, t.Artist, sizeof info.Artist - 1);
    }
    info.Seconds = t.Seconds;
    info.Bitrate = t.Bitrate;
    std::snprintf(info.TimeText, sizeof info.TimeText, "%d:%02d", t.Seconds / 60, t.Seconds % 60);
    return t.Result;
}

// A sequencer with its fakes.
struct Rig {
    void SetPlaylist(const std::vector<std::string>& paths) {
        for (const std::string& path : paths) {
            TTrackInfo info{};
            const int result = ReadFake(info, path);
            AddTrackRow(Playlist, path, info, result);
        }
    }
    // A report posted by `sender`, delivered as the player's port delivers one: only the current
    // instance's reaches the sequencer.
    void FromProcess(uint32_t sender, const std::function<void()>& report) {
        if (sender != 0 && sender == Player.Instance)
            report();
    }
    // The current instance reports that it plays, plays a minute and reports the end.
    void TrackEnds() {
        Seq.PlayStarted();
        Time.Advance(60'000);
        Seq.PlayFinished();
    }
    // The current instance reports a start and an end at once: it could not play the file.
    void TrackFails() {
        Seq.PlayStarted();
        Time.Advance(5);
        Seq.PlayFinished();
    }

    FakePlayer Player;
    FakeClock Time;
    FakeWindow Window;
    PlaylistModel Playlist;
    PlaybackSequencer Seq{Player, Playlist, Time, Window, ReadFake};
};

class Sequencer : public testing::Test, public Rig {};

TEST_F(Sequencer, PlayPlaylistStartsTheFirstTrackAndShowsItEverywhere) {
    SetPlaylist({"/music/a.mp3", "/music/b.mp3"});
    Seq.PlayPlaylist();

    EXPECT_EQ(Player.Starts(), std::vector<std::string>{"/music/a.mp3"});
    EXPECT_TRUE(Seq.Play().Playing);
    EXPECT_TRUE(Seq.Play().PlayingPlaylist);
    EXPECT_EQ(Seq.Play().CurrentTrack, 0);
    EXPECT_EQ(Seq.TrackSeconds(), 240);
    const Screen& s = Window.S;
    EXPECT_EQ(s.Shows, 1); // one operation, one update
    EXPECT_EQ(s.NowPlaying, "Playing... Alpha (Track 1)");
    EXPECT_EQ(s.TrayTip, "Tunaria -  Playlist Time: 07:00"); // the playlist's time, as the tip of a playlist
    EXPECT_EQ(s.Song, "Alpha");
    EXPECT_EQ(s.Artist, "Ann");
    EXPECT_EQ(s.Bitrate, "128 kBps");
    EXPECT_EQ(s.TrackTime, "Track Time: 4:00");
    EXPECT_EQ(s.PlaylistTime, " Playlist Time: 07:00");
    EXPECT_EQ(s.PlayStatus, "Playing...");
    EXPECT_EQ(s.Commands, (EnabledCommands{true, true, true, true}));
    EXPECT_EQ(Seq.Enabled(), s.Commands);
    EXPECT_TRUE(s.TracksFilled);
    EXPECT_EQ(s.Window, PlayWindow::ConsoleOrMain);
    EXPECT_FALSE(s.ClockRunning); // until the player reports that it plays
}

TEST_F(Sequencer, TagTextsAndFileNamesShowInUtf8AsTheyAre) {
    Seq.PlayFile("/music/caf\xE9.mp3");
    EXPECT_EQ(Player.Starts().back(), "/music/caf\xE9.mp3"); // the player gets the real bytes
    EXPECT_EQ(Window.S.NowPlaying, "Playing... Caf\xC3\xA9");
    EXPECT_EQ(Window.S.Song, "Caf\xC3\xA9");
    EXPECT_EQ(Window.S.Artist, "Q & A");
    Seq.PlayFile("/music/r\xE9sum\xE9.mp3");
    EXPECT_EQ(Window.S.NowPlaying, "Playing... r\xC3\xA9sum\xC3\xA9.mp3");
    EXPECT_EQ(Window.S.Song, "r\xC3\xA9sum\xC3\xA9.mp3");
}

TEST_F(Sequencer, PlayingNothingDoesNothing) {
    Seq.PlayPlaylist(); // empty playlist
    Seq.PlayRow(-1);    // nothing selected
    Seq.PlayFile("");   // no file chosen
    Seq.TogglePause();  // nothing plays
    Seq.Previous();     // nothing plays
    Seq.Next();         // empty playlist
    EXPECT_TRUE(Player.Log.empty());
    EXPECT_EQ(Window.S.Shows, 0);
    EXPECT_FALSE(Seq.Play().Playing);
    Seq.PlayFile("/music/d.mp3");
    Seq.Next(); // a single file plays, the playlist is empty
    EXPECT_EQ(Player.Starts().size(), 1u);
}

TEST_F(Sequencer, ASingleFileShowsItsNameWithoutATrackNumber) {
    SetPlaylist({"/music/a.mp3", "/music/b.mp3"});
    Seq.PlayRow(1);
    EXPECT_EQ(Player.Starts(), std::vector<std::string>{"/music/b.mp3"});
    EXPECT_EQ(Window.S.NowPlaying, "Playing... b.mp3"); // untagged: the file name from the full path
    EXPECT_EQ(Window.S.TrayTip, "Tunaria - Playing... b.mp3");
    EXPECT_EQ(Window.S.Song, "b.mp3");
    EXPECT_EQ(Window.S.Artist, "");
    EXPECT_EQ(Window.S.PlaylistTime, "Playlist Time: 00:00");
    EXPECT_FALSE(Window.S.TracksFilled);
    EXPECT_EQ(Window.S.Commands, (EnabledCommands{true, true, false, false}));
    EXPECT_EQ(Seq.Play().CurrentTrack, -1);
    EXPECT_FALSE(Seq.Play().PlayingPlaylist);

    Seq.PlayFile("/music/d.mp3");
    EXPECT_EQ(Window.S.NowPlaying, "Playing... Delta");
}

TEST_F(Sequencer, AnUnreadableTrackNeverShowsThePreviousTracksTexts) {
    SetPlaylist({"/music/a.mp3", "/music/gone.mp3"});
    Seq.PlayPlaylist();
    Seq.Next();
    EXPECT_EQ(Window.S.NowPlaying, "Playing... gone.mp3 (Track 2)");
    EXPECT_EQ(Window.S.Song, "gone.mp3");
    EXPECT_EQ(Window.S.Artist, "");
    EXPECT_EQ(Window.S.Bitrate, "0 kBps");
    EXPECT_EQ(Window.S.TrackTime, "Track Time: 0:00");
    EXPECT_EQ(Seq.TrackSeconds(), 0);
}

// The transitions of the play state, each from a fresh sequencer.
TEST_F(Sequencer, EndsOfTracksMoveAsThePlayStateSays) {
    struct Case {
        const char* Name;
        bool Repeat;
        std::function<void(Rig&)> Setup;   // plays something, then the end is reported
        std::vector<std::string> Starts;   // player starts, in order
        std::vector<std::string> Commands; // the other commands sent
        bool Playing, PlayingPlaylist;
        int CurrentTrack;
        std::string NowPlaying;
    };
    const std::vector<std::string> abc = {"/music/a.mp3", "/music/b.mp3", "/music/c.mp3"};
    const Case cases[] = {
        {"middle track ends",
         false,
         [](Rig& t) { t.Seq.PlayPlaylist(); },
         {"/music/a.mp3", "/music/b.mp3"},
         {},
         true,
         true,
         1,
         "Playing... b.mp3 (Track 2)"},
        {"last track ends",
         false,
         [](Rig& t) {
             t.Seq.PlayPlaylist();
             t.TrackEnds();
             t.TrackEnds();
         },
         {"/music/a.mp3", "/music/b.mp3", "/music/c.mp3"},
         {},
         false,
         true,
         2,
         "Finished playing."},
        {"last track ends, repeat",
         true,
         [](Rig& t) {
             t.Seq.PlayPlaylist();
             t.TrackEnds();
             t.TrackEnds();
         },
         {"/music/a.mp3", "/music/b.mp3", "/music/c.mp3", "/music/a.mp3"},
         {},
         true,
         true,
         0,
         "Playing... Alpha (Track 1)"},
        {"single file ends",
         false,
         [](Rig& t) { t.Seq.PlayRow(2); },
         {"/music/c.mp3"},
         {},
         false,
         false,
         -1,
         "Stopped"},
        {"single file ends, repeat: replayed in the same player",
         true,
         [](Rig& t) { t.Seq.PlayRow(2); },
         {"/music/c.mp3"},
         {"play"},
         true,
         false,
         -1,
         "Playing... Gamma"},
        {"stopped, then the end report",
         true,
         [](Rig& t) {
             t.Seq.PlayPlaylist();
             t.Seq.Stop();
         },
         {"/music/a.mp3"},
         {"stop"},
         false,
         false,
         0,
         "Stopped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Rig t;
        t.SetPlaylist(abc);
        t.Seq.SetRepeatPlay(c.Repeat);
        c.Setup(t);
        t.TrackEnds();
        EXPECT_EQ(t.Player.Starts(), c.Starts);
        std::vector<std::string> commands;
        for (const std::string& entry : t.Player.Log)
            if (entry.rfind("start ", 0) != 0)
                commands.push_back(entry);
        EXPECT_EQ(commands, c.Commands);
        EXPECT_EQ(t.Seq.Play().Playing, c.Playing);
        EXPECT_EQ(t.Seq.Play().PlayingPlaylist, c.PlayingPlaylist);
        EXPECT_EQ(t.Seq.Play().CurrentTrack, c.CurrentTrack);
        EXPECT_EQ(t.Window.S.NowPlaying, c.NowPlaying);
        EXPECT_EQ(t.Window.S.Time, "0:00");
        EXPECT_EQ(t.Window.S.Progress, 0.0);
    }
}

TEST_F(Sequencer, TheEndOfThePlaylistPutsTheFirstTrackOnTheConsole) {
    SetPlaylist({"/music/b.mp3", "/music/a.mp3"});
    Seq.PlayPlaylist();
    TrackEnds();
    TrackEnds();
    const Screen& s = Window.S;
    EXPECT_EQ(s.NowPlaying, "Finished playing.");
    EXPECT_EQ(s.TrayTip, "Tunaria - Finished playing.");
    EXPECT_EQ(s.PlayStatus, "Stopped");
    EXPECT_EQ(s.Song, "b.mp3");
    EXPECT_EQ(s.Artist, "");
    EXPECT_EQ(s.Bitrate, "192 kBps");
    EXPECT_EQ(s.SelectedTrack, 0);
    EXPECT_FALSE(s.ClockRunning);

    // The console's play starts the playlist again from its first track.
    Seq.StartOrResume();
    EXPECT_EQ(Player.Starts().back(), "/music/b.mp3");
    EXPECT_EQ(Player.Log[Player.Log.size() - 2], "stop");
    EXPECT_EQ(s.NowPlaying, "Playing... b.mp3 (Track 1)");
}

TEST_F(Sequencer, AfterStopTheConsolesPlayReplaysTheTrackAsASingleFileInTheSamePlayer) {
    SetPlaylist({"/music/a.mp3", "/music/c.mp3"});
    Seq.PlayPlaylist();
    Seq.Next();
    Seq.Stop();
    TrackEnds();
    EXPECT_EQ(Window.S.NowPlaying, "Stopped");
    EXPECT_EQ(Window.S.TrayTip, "Tunaria - Finished Playing.");

    Player.Log.clear();
    Seq.StartOrResume();
    EXPECT_EQ(Player.Log, (std::vector<std::string>{"stop", "play"})); // no new player
    EXPECT_TRUE(Seq.Play().Playing);
    EXPECT_FALSE(Seq.Play().PlayingPlaylist);
    EXPECT_EQ(Window.S.NowPlaying, "Playing... Gamma");
    EXPECT_EQ(Window.S.PlaylistTime, "Playlist Time: 00:00");
    EXPECT_TRUE(Window.S.ClockRunning);
    EXPECT_EQ(Window.S.Window, PlayWindow::ConsoleIfVisible);
}

TEST_F(Sequencer, TheConsolesPlayWhenNoPlayerHoldsTheFileAnyMore) {
    SetPlaylist({"/music/a.mp3"});
    // Nothing played yet: the playlist from its first track.
    Seq.StartOrResume();
    EXPECT_EQ(Player.Starts(), std::vector<std::string>{"/music/a.mp3"});
    EXPECT_TRUE(Seq.Play().PlayingPlaylist);

    // A single file whose player has gone: a new player gets it.
    Seq.PlayFile("/music/b.mp3");
    Seq.Stop();
    TrackEnds();
    Player.Alive = false;
    Seq.StartOrResume();
    EXPECT_EQ(Player.Starts().back(), "/music/b.mp3");
    EXPECT_EQ(Window.S.NowPlaying, "Playing... b.mp3");
    EXPECT_EQ(Window.S.Song, "b.mp3"); // the same title as every other play of it
}

TEST_F(Sequencer, TheConsolesPlayResumesAPauseAndLeavesAPlayingTrackAlone) {
    SetPlaylist({"/music/a.mp3"});
    Seq.PlayPlaylist();
    Player.Log.clear();
    Seq.StartOrResume(); // playing: nothing
    EXPECT_TRUE(Player.Log.empty());
    Seq.TogglePause();
    Seq.StartOrResume(); // paused: resumes
    EXPECT_EQ(Player.Log, (std::vector<std::string>{"pause", "pause"}));
    EXPECT_FALSE(Seq.Paused());
    EXPECT_EQ(Window.S.NowPlaying, "Playing... Alpha (Track 1)");
}

TEST_F(Sequencer, ChoosingATrackOnTheConsolePlaysThePlaylistFromThere) {
    SetPlaylist({"/music/a.mp3", "/music/b.mp3", "/music/c.mp3"});
    Seq.PlayFile("/music/d.mp3");
    Seq.PlayFromRow(2);
    EXPECT_EQ(Player.Starts().back(), "/music/c.mp3");
    EXPECT_EQ(Window.S.NowPlaying, "Playing... Gamma (Track 3)");
    EXPECT_TRUE(Seq.Play().PlayingPlaylist);
    EXPECT_EQ(Seq.Play().CurrentTrack, 2);
    Seq.PlayFromRow(-1);
    Seq.PlayFromRow(3);
    EXPECT_EQ(Player.Starts().size(), 2u);
}

TEST_F(Sequencer, PreviousAndNextStopAtTheEndsAndNextFromASingleFileStartsThePlaylist) {
    SetPlaylist({"/music/a.mp3", "/music/b.mp3"});
    Seq.PlayRow(1);
    Seq.Next(); // from the single file: the playlist at track 1
    EXPECT_EQ(Player.Starts().back(), "/music/a.mp3");
    EXPECT_EQ(Seq.Play().CurrentTrack, 0);
    EXPECT_TRUE(Seq.Play().PlayingPlaylist);
    EXPECT_EQ(Window.S.SelectedTrack, 0);

    Seq.Previous(); // at track 1: nothing
    Seq.Next();
    Seq.Next(); // at the last track: nothing
    EXPECT_EQ(Player.Starts().size(), 3u);
    EXPECT_EQ(Seq.Play().CurrentTrack, 1);
    Seq.Previous();
    EXPECT_EQ(Seq.Play().CurrentTrack, 0);
    EXPECT_EQ(Window.S.SelectedTrack, 0);
    EXPECT_EQ(Window.S.NowPlaying, "Playing... Alpha (Track 1)");
}

// Whether or not a closed player reports an end, Previous and Next move exactly one track, and the
// new track's natural end advances as usual.
TEST_F(Sequencer, EndReportsOfAClosedPlayerNeverMoveThePlaylist) {
    for (bool closedPlayerReports : {false, true}) {
        SCOPED_TRACE(closedPlayerReports ? "the closed player reports its end"
                                         : "the closed player is silent");
        Rig t;
        t.SetPlaylist({"/music/a.mp3", "/music/b.mp3", "/music/c.mp3", "/music/d.mp3"});
        t.Seq.PlayPlaylist();
        for (auto [command, expected] :
             {std::pair{&PlaybackSequencer::Next, 1}, std::pair{&PlaybackSequencer::Next, 2},
              std::pair{&PlaybackSequencer::Previous, 1}}) {
            const uint32_t closed = t.Player.Instance;
            (t.Seq.*command)();
            if (closedPlayerReports)
                t.FromProcess(closed, [&] { t.Seq.PlayFinished(); });
            EXPECT_EQ(t.Seq.Play().CurrentTrack, expected);
        }
        t.TrackEnds(); // the natural end of track 2
        EXPECT_EQ(t.Seq.Play().CurrentTrack, 2);
        EXPECT_EQ(t.Player.Starts(), (std::vector<std::string>{"/music/a.mp3", "/music/b.mp3", "/music/c.mp3",
                                                               "/music/b.mp3", "/music/c.mp3"}));
    }
}

TEST_F(Sequencer, StartReportsOfOtherProcessesLeaveTheClockAlone) {
    SetPlaylist({"/music/a.mp3", "/music/b.mp3"});
    Seq.PlayPlaylist();
    const uint32_t first = Player.Instance;
    Seq.Next();
    FromProcess(first, [&] { Seq.PlayStarted(); });
    FromProcess(0, [&] { Seq.PlayStarted(); });
    EXPECT_FALSE(Window.S.ClockRunning);
    Seq.PlayStarted();
    EXPECT_TRUE(Window.S.ClockRunning);
}

TEST_F(Sequencer, ElapsedTimeAndProgressFollowTheClockThroughAPause) {
    SetPlaylist({"/music/a.mp3"}); // 240 seconds
    Seq.PlayPlaylist();
    Seq.Tick(); // no start reported yet: nothing to show
    EXPECT_EQ(Window.S.Shows, 1);

    // Elapsed time is a difference of monotonic readings: the calendar (a month's or a year's end,
    // a change of the system time) plays no part.
    Seq.PlayStarted();
    Time.Advance(60'000);
    Seq.Tick();
    EXPECT_EQ(Window.S.Time, "1:00");
    EXPECT_DOUBLE_EQ(Window.S.Progress, 0.25);

    Time.Advance(5'400);
    Seq.TogglePause();
    EXPECT_EQ(Window.S.NowPlaying, "Paused... Alpha (Track 1)");
    EXPECT_EQ(Window.S.PlayStatus, "Paused...");
    EXPECT_EQ(Window.S.TrayTip, "Tunaria - Paused... Alpha (Track 1)");
    const int shows = Window.S.Shows;
    Time.Advance(3'600'000); // an hour in pause; ticks change nothing
    Seq.Tick();
    EXPECT_EQ(Window.S.Shows, shows);

    Seq.TogglePause();
    EXPECT_EQ(Window.S.NowPlaying, "Playing... Alpha (Track 1)");
    EXPECT_EQ(Window.S.PlayStatus, "Playing...");
    Seq.Tick();
    EXPECT_EQ(Window.S.Time, "1:05"); // goes on from where it stood
    Time.Advance(600);                // the fractions of both segments add up
    Seq.Tick();
    EXPECT_EQ(Window.S.Time, "1:06");

    Time.Advance(300'000); // past the track's length: the bar stays full, the label counts on
    Seq.Tick();
    EXPECT_EQ(Window.S.Time, "6:06");
    EXPECT_EQ(Window.S.Progress, 1.0);
}

TEST_F(Sequencer, AnUnreadableTrackKeepsTheBarEmptyWhileTheLabelCounts) {
    SetPlaylist({"/music/gone.mp3"});
    Seq.PlayPlaylist();
    Seq.PlayStarted();
    Time.Advance(75'000);
    Seq.Tick();
    EXPECT_EQ(Window.S.Time, "1:15");
    EXPECT_EQ(Window.S.Progress, 0.0);
}

TEST_F(Sequencer, StopAndEveryTrackStartClearAPause) {
    SetPlaylist({"/music/a.mp3", "/music/b.mp3"});
    const std::vector<std::pair<const char*, std::function<void()>>> ends = {
        {"stop", [&] { Seq.Stop(); }},
        {"next track", [&] { Seq.Next(); }},
        {"console track", [&] { Seq.PlayFromRow(0); }},
        {"play playlist", [&] { Seq.PlayPlaylist(); }},
        {"play file", [&] { Seq.PlayFile("/music/c.mp3"); }},
    };
    for (const auto& [name, end] : ends) {
        SCOPED_TRACE(name);
        Seq.PlayPlaylist();
        Seq.TogglePause();
        ASSERT_TRUE(Seq.Paused());
        end();
        EXPECT_FALSE(Seq.Paused());
    }
    // A single file that repeats starts unpaused too, whatever ended it.
    Seq.SetRepeatPlay(true);
    Seq.PlayFile("/music/c.mp3");
    Seq.PlayStarted();
    Time.Advance(60'000);
    Seq.TogglePause();
    Seq.PlayFinished(); // e.g. Stop pressed in the player's own window
    EXPECT_EQ(Player.Log.back(), "play");
    EXPECT_FALSE(Seq.Paused());
}

TEST_F(Sequencer, APlayerThatIsGoneEndsItsTrack) {
    SetPlaylist({"/music/a.mp3", "/music/b.mp3"});
    Seq.PlayPlaylist();
    Seq.CheckPlayer(); // alive: nothing
    EXPECT_EQ(Player.Starts().size(), 1u);
    Player.Alive = false;
    Seq.CheckPlayer();
    EXPECT_EQ(Player.Starts().back(), "/music/b.mp3");

    Seq.SetRepeatPlay(true);
    Seq.PlayFile("/music/c.mp3");
    Player.Alive = false;
    Seq.CheckPlayer(); // a single file: "Stopped", not replayed in a player that is gone
    EXPECT_EQ(Window.S.NowPlaying, "Stopped");
    EXPECT_FALSE(Seq.Play().Playing);
    Seq.CheckPlayer(); // nothing plays: nothing to notice
    EXPECT_EQ(Player.Starts().size(), 3u);
}

TEST_F(Sequencer, AStopWhoseEndReportNeverComesIsTakenAsDone) {
    SetPlaylist({"/music/a.mp3", "/music/b.mp3"});
    Seq.PlayPlaylist();
    Seq.Stop(); // before the player's start was reported: its end will not be either
    Time.Advance(PlaybackSequencer::StopReportWaitMs - 1);
    Seq.CheckPlayer();
    EXPECT_EQ(Window.S.NowPlaying, "Playing... Alpha (Track 1)");
    Time.Advance(1);
    Seq.CheckPlayer();
    EXPECT_EQ(Window.S.NowPlaying, "Stopped");
    EXPECT_FALSE(Seq.Play().PlayingPlaylist);

    // A report that comes in time ends the wait; nothing happens twice.
    Seq.PlayPlaylist();
    Seq.Stop();
    TrackEnds();
    const int shows = Window.S.Shows;
    Time.Advance(PlaybackSequencer::StopReportWaitMs);
    Seq.CheckPlayer();
    EXPECT_EQ(Window.S.Shows, shows);
    Seq.Stop(); // nothing plays: no report is awaited
    Time.Advance(PlaybackSequencer::StopReportWaitMs);
    Seq.CheckPlayer();
    EXPECT_EQ(Window.S.Shows, shows);
}

// The watch is asked for while there is something to notice (a player that may vanish or never report,
// a Stop whose report may never come) and let go otherwise, so an idle program is not woken for it.
TEST_F(Sequencer, ThePlayerIsWatchedOnlyWhileThereIsSomethingToNotice) {
    SetPlaylist({"/music/a.mp3", "/music/b.mp3"});
    const struct {
        const char* Step;
        std::function<void()> Act;
        bool Watching;
    } steps[] = {
        {"nothing plays yet", [] {}, false},
        {"Play", [&] { Seq.PlayPlaylist(); }, true},
        {"started", [&] { Seq.PlayStarted(); }, true},
        {"paused: the player may still vanish", [&] { Seq.TogglePause(); }, true},
        {"resumed", [&] { Seq.TogglePause(); }, true},
        {"Stop: its report is awaited", [&] { Seq.Stop(); }, true},
        {"the Stop's report", [&] { Seq.PlayFinished(); }, false},
        {"a single file", [&] { Seq.PlayFile("/music/c.mp3"); }, true},
        {"a Stop never reported",
         [&] {
             Seq.Stop();
             Time.Advance(PlaybackSequencer::StopReportWaitMs);
             Seq.CheckPlayer();
         },
         false},
        {"the last track's player vanishes",
         [&] {
             Seq.PlayFromRow(1);
             Player.Alive = false;
             Seq.CheckPlayer();
         },
         false},
        {"no player comes up",
         [&] {
             Player.StartSucceeds = false;
             Seq.PlayPlaylist();
         },
         false},
        {"a player comes up again",
         [&] {
             Player.StartSucceeds = true;
             Seq.PlayPlaylist();
         },
         true},
        {"the playlist ends", [&] { TrackEnds(), TrackEnds(); }, false},
    };
    for (const auto& step : steps) {
        step.Act();
        EXPECT_EQ(Window.S.Watching, step.Watching) << step.Step;
        if (Seq.Play().Playing) {
            EXPECT_TRUE(Window.S.Watching) << step.Step << ": plays unwatched";
        }
    }
}

TEST_F(Sequencer, AFileThePlayerCannotPlayIsPassedOver) {
    SetPlaylist({"/music/a.mp3", "/music/gone.mp3", "/music/c.mp3"});
    Seq.PlayPlaylist();
    TrackEnds();
    // The player ended before it was hooked: no report ever comes, though it lives.
    Time.Advance(PlaybackSequencer::StartReportWaitMs - 1);
    Seq.CheckPlayer();
    EXPECT_EQ(Seq.Play().CurrentTrack, 1);
    Time.Advance(1);
    Seq.CheckPlayer();
    EXPECT_EQ(Seq.Play().CurrentTrack, 2);
    EXPECT_EQ(Window.S.NowPlaying, "Playing... Gamma (Track 3)");

    // A player that reports nothing at all (no hook) is never hurried along.
    Player.Reports = false;
    Time.Advance(PlaybackSequencer::StartReportWaitMs * 10);
    Seq.CheckPlayer();
    EXPECT_EQ(Seq.Play().CurrentTrack, 2);
    // Nor is a track paused before its start came.
    Player.Reports = true;
    Seq.TogglePause();
    Seq.CheckPlayer();
    EXPECT_EQ(Seq.Play().CurrentTrack, 2);
    EXPECT_TRUE(Seq.Play().Playing);
}

TEST_F(Sequencer, RepeatNeverLoopsOverFilesThatDoNotPlay) {
    SetPlaylist({"/music/a.mp3", "/music/b.mp3"});
    Seq.SetRepeatPlay(true);
    Seq.PlayPlaylist();
    TrackFails();
    TrackFails();
    EXPECT_EQ(Player.Starts().size(), 2u);
    EXPECT_EQ(Window.S.NowPlaying, "Finished playing.");

    Seq.PlayFile("/music/c.mp3");
    TrackFails();
    EXPECT_EQ(Window.S.NowPlaying, "Stopped");
    EXPECT_EQ(Player.Log.back(), "start /music/c.mp3"); // not replayed

    // One track that played is enough for the playlist to start over.
    Seq.PlayPlaylist();
    TrackFails();
    TrackEnds();
    EXPECT_EQ(Seq.Play().CurrentTrack, 0);
    EXPECT_TRUE(Seq.Play().Playing);
}

TEST_F(Sequencer, AStopsLateEndReportDoesNotEndTheReplayThatFollows) {
    Seq.PlayFile("/music/c.mp3");
    Seq.PlayStarted();
    Seq.Stop();
    Seq.StartOrResume(); // before the Stop's end report came
    Seq.PlayFinished();
    EXPECT_TRUE(Seq.Play().Playing);
    EXPECT_EQ(Window.S.NowPlaying, "Playing... Gamma");
    TrackEnds(); // the replay's own end
    EXPECT_FALSE(Seq.Play().Playing);
    EXPECT_EQ(Window.S.NowPlaying, "Stopped");
}

TEST_F(Sequencer, APlayerThatDiesOnEveryFileWalksThePlaylistOnceEvenWithRepeat) {
    SetPlaylist({"/music/a.mp3", "/music/b.mp3", "/music/c.mp3"});
    Seq.SetRepeatPlay(true);
    Seq.PlayPlaylist();
    for (int i = 0; i < 10 && Seq.Play().Playing; ++i) {
        Player.Alive = false;
        Seq.CheckPlayer();
    }
    EXPECT_EQ(Player.Starts(), (std::vector<std::string>{"/music/a.mp3", "/music/b.mp3", "/music/c.mp3"}));
    EXPECT_FALSE(Seq.Play().Playing);
    EXPECT_EQ(Window.S.NowPlaying, "Finished playing.");
}

TEST_F(Sequencer, APlayerThatNeverComesUpLeavesNothingPlaying) {
    SetPlaylist({"/music/a.mp3", "/music/b.mp3"});
    Player.StartSucceeds = false;
    Seq.PlayPlaylist();
    EXPECT_EQ(Window.S.PlayerProblems, 1);
    EXPECT_FALSE(Seq.Play().Playing);
    EXPECT_FALSE(Seq.Play().PlayingPlaylist);
    EXPECT_EQ(Window.S.NowPlaying, "Stopped");
    EXPECT_EQ(Window.S.PlayStatus, "Stopped");
    EXPECT_EQ(Window.S.Window, PlayWindow::Unchanged);
    EXPECT_FALSE(Seq.Enabled().Skip);
    Seq.CheckPlayer();
    Seq.Next();
    EXPECT_EQ(Player.Starts().size(), 1u);
}

TEST_F(Sequencer, RepeatOfAnEmptiedPlaylistStops) {
    SetPlaylist({"/music/a.mp3"});
    Seq.SetRepeatPlay(true);
    Seq.PlayPlaylist();
    Seq.EditRows([&](PlayState& play) { return Playlist.NewPlaylist(play); });
    TrackEnds();
    EXPECT_FALSE(Seq.Play().Playing);
    EXPECT_EQ(Window.S.NowPlaying, "Finished playing.");
    EXPECT_EQ(Window.S.Song, "");
    EXPECT_EQ(Window.S.TrackTime, "Track Time: 0:00");
    EXPECT_FALSE(Window.S.TracksFilled);
}

// What a playlist operation or a play leaves usable; the console's Previous and Next follow plays only.
TEST_F(Sequencer, EnabledCommandsFollowEachChangeOfControls) {
    const struct {
        PlayerControls Change;
        EnabledCommands Expected;
    } steps[] = {
        {PlayerControls::Playlist, {true, true, true, true}},
        {PlayerControls::NoTrackSkipping, {true, true, false, true}},
        {PlayerControls::Unchanged, {true, true, false, true}},
        {PlayerControls::Idle, {false, false, false, true}},
        {PlayerControls::SingleFile, {true, true, false, false}},
        {PlayerControls::Idle, {false, false, false, false}},
    };
    for (const auto& step : steps) {
        Seq.ApplyControls(step.Change);
        EXPECT_EQ(Seq.Enabled(), step.Expected) << int(step.Change);
        EXPECT_EQ(Window.S.Commands, step.Expected) << int(step.Change);
    }
}

// A moved playlist renumbers the track in the now-playing text, and a pause then names it so.
TEST_F(Sequencer, AMovedTrackIsRenumberedInTheNowPlayingText) {
    SetPlaylist({"/music/a.mp3", "/music/b.mp3", "/music/c.mp3"});
    Seq.PlayPlaylist();
    Seq.Next();
    EXPECT_EQ(Seq.NowPlaying(), "Playing... b.mp3 (Track 2)");
    Seq.EditRows([](PlayState& play) { // as the playlist's Move Up leaves it
        play.CurrentTrack = 0;
        return PlaylistResult{};
    });
    Seq.TrackMoved();
    EXPECT_EQ(Window.S.NowPlaying, "Playing... b.mp3 (Track 1)");
    Seq.TogglePause();
    EXPECT_EQ(Window.S.NowPlaying, "Paused... b.mp3 (Track 1)");

    Seq.Stop();
    TrackEnds();
    const int shows = Window.S.Shows;
    Seq.TrackMoved(); // nothing plays: nothing to renumber
    EXPECT_EQ(Window.S.Shows, shows);
}

TEST(NowPlayingTexts, TheTitleIsTheTagsSongElseTheFileName) {
    TTrackInfo info{};
    std::strcpy(info.SongName, "Caf\xE9");
    EXPECT_EQ(NowPlayingTitle("/music/x.mp3", info, tiTagFound), "Caf\xC3\xA9");
    EXPECT_EQ(NowPlayingTitle("/music/r\xE9sum\xE9.mp3", info, tiNoTag), "r\xC3\xA9sum\xC3\xA9.mp3");
    EXPECT_EQ(NowPlayingTitle("/music/gone.mp3", info, tiCannotOpen), "gone.mp3");
}

TEST(NowPlayingTexts, LongTextsAreCutNeverInsideACharacter) {
    const std::string euro = "\xE2\x82\xAC"; // three bytes
    struct Case {
        std::string Text;
        size_t Limit;
        std::string Expected;
    } cases[] = {
        {std::string(300, 'x'), 255, std::string(255, 'x')},
        {std::string(255, 'x'), 255, std::string(255, 'x')},
        {std::string(254, 'x') + euro, 255, std::string(254, 'x')},
        {std::string(253, 'x') + euro, 255, std::string(253, 'x')},
        {std::string(252, 'x') + euro, 255, std::string(252, 'x') + euro},
        {std::string(254, 'x') + "\xC3\xA9", 255, std::string(254, 'x')},
        {std::string(250, 'x') + std::string(10, '\xE9'), 255,
         std::string(250, 'x') + std::string(5, '\xE9')},
        {std::string(250, 'x') + std::string(10, '\xA9'), 255,
         std::string(250, 'x') + std::string(5, '\xA9')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CutText(c.Text, c.Limit), c.Expected) << c.Text.size();

    EXPECT_EQ(TrayTipText("short"), "Tunaria - short");
    EXPECT_EQ(TrayTipText(std::string(100, 'y')).size(), TrayTipLimit);
    EXPECT_EQ(TrayTipText(std::string(52, 'y') + euro),
              "Tunaria - " + std::string(52, 'y')); // 65 bytes whole
    EXPECT_EQ(MinutesSeconds(65), "1:05");
    EXPECT_EQ(MinutesSeconds(3725), "62:05");
}

TEST(DefaultReader, ShowsTheId3v2TextsOfAFileWithoutAnId3v1Tag) {
    ScratchFolder folder;
    const Bytes tag = Id3v2Bytes({3,
                                  {{"TIT2", TextBody(Id3v2Encoding::Utf16LeBom, "Tagged Title")},
                                   {"TPE1", TextBody(Id3v2Encoding::Latin1, "Tagged Artist")}}});
    const std::string path = folder.Write("v2.mp3", Mp3Bytes(tag, 160'000)); // ten seconds at 128 kbit/s

    FakePlayer player;
    FakeClock time;
    FakeWindow window;
    PlaylistModel playlist;
    PlaybackSequencer seq(player, playlist, time, window); // the reader the program uses
    seq.PlayFile(path);
    EXPECT_EQ(window.S.NowPlaying, "Playing... Tagged Title");
    EXPECT_EQ(window.S.Song, "Tagged Title");
    EXPECT_EQ(window.S.Artist, "Tagged Artist");
    EXPECT_EQ(seq.TrackSeconds(), 10);
}

TEST_F(Sequencer, AVeryLongFileNameIsCutInTheStatusAndTheTip) {
    const std::string longName = "/music/" + std::string(300, 'n') + ".mp3";
    Seq.PlayFile(longName);
    EXPECT_EQ(Window.S.NowPlaying.size(), 255u);
    EXPECT_EQ(Window.S.NowPlaying.rfind("Playing... nnn", 0), 0u);
    EXPECT_EQ(Window.S.TrayTip.size(), 63u);
}

// ---- A player that takes the next file ahead of time, and seeks ----

class Gapless : public Sequencer {
protected:
    void SetUp() override {
        Player.Gapless = true;
        Player.Rows = &Playlist;
    }
    // The player goes on to what it holds, as its report says.
    void GoesOn() {
        ASSERT_TRUE(Player.Held);
        const uint32_t token = Player.Held->first;
        Player.Held.reset();
        Time.Advance(60'000);
        Seq.PlayAdvanced(token);
    }
    std::string HeldPath() const { return Player.Held ? Player.Held->second : std::string("(none)"); }
};

TEST_F(Gapless, ThePlaylistPlaysThroughOneInstanceEachTrackShownInTurn) {
    SetPlaylist({"/music/a.mp3", "/music/b.mp3", "/music/c.mp3"});
    Seq.PlayPlaylist();
    Seq.PlayStarted();
    ASSERT_EQ(Player.HandOvers.size(), 1u); // handed over once the player is ready
    EXPECT_EQ(Player.HandOvers[0].After, 0u);
    EXPECT_EQ(HeldPath(), "/music/b.mp3");
    const uint32_t first = Player.HandOvers[0].Token;

    GoesOn();
    const Screen& s = Window.S;
    EXPECT_EQ(s.NowPlaying, "Playing... b.mp3 (Track 2)");
    EXPECT_EQ(s.TrayTip, "Tunaria - Playing... b.mp3 (Track 2)");
    EXPECT_EQ(s.Song, "b.mp3");
    EXPECT_EQ(s.TrackTime, "Track Time: 3:00");
    EXPECT_EQ(s.SelectedTrack, 1);
    EXPECT_EQ(s.Time, "0:00");
    EXPECT_TRUE(s.ClockRunning); // the report comes with the first sound
    EXPECT_EQ(Seq.Play().CurrentTrack, 1);
    EXPECT_EQ(Seq.CurrentFile(), "/music/b.mp3");
    EXPECT_EQ(Seq.TrackSeconds(), 180);
    // Again after the advance, following the file the player now plays.
    ASSERT_EQ(Player.HandOvers.size(), 2u);
    EXPECT_EQ(Player.HandOvers[1].After, first);
    EXPECT_EQ(HeldPath(), "/music/c.mp3");

    Time.Advance(3'000);
    Seq.Tick();
    EXPECT_EQ(s.Time, "0:03");

    GoesOn();
    EXPECT_EQ(s.NowPlaying, "Playing... Gamma (Track 3)");
    EXPECT_EQ(HeldPath(), "(none)"); // the last row: nothing follows
    Time.Advance(60'000);
    Seq.PlayFinished();
    EXPECT_EQ(s.NowPlaying, "Finished playing.");
    EXPECT_EQ(Player.Starts().size(), 1u); // one player instance for the whole playlist
}

TEST_F(Gapless, UnderRepeatTheFirstRowFollowsTheLastAndStartsANewPass) {
    SetPlaylist({"/music/a.mp3", "/music/b.mp3"});
    Seq.SetRepeatPlay(true);
    Seq.PlayPlaylist();
    Seq.PlayStarted();
    GoesOn();
    EXPECT_EQ(HeldPath(), "/music/a.mp3");
    Window.S.TracksFilled = false;
    GoesOn();
    const Screen& s = Window.S;
    EXPECT_EQ(Seq.Play().CurrentTrack, 0);
    EXPECT_EQ(s.NowPlaying, "Playing... Alpha (Track 1)");
    EXPECT_EQ(s.TrayTip, "Tunaria -  Playlist Time: 07:00"); // as the playlist's start shows it
    EXPECT_TRUE(s.TracksFilled);
    EXPECT_EQ(HeldPath(), "/music/b.mp3");
    EXPECT_EQ(Player.Starts().size(), 1u);

    GoesOn();
    EXPECT_EQ(HeldPath(), "/music/a.mp3");
    Seq.SetRepeatPlay(false); // at the last row nothing may follow any more
    EXPECT_EQ(HeldPath(), "(none)");
    EXPECT_EQ(Player.HandOvers.back().Path, "");
}

// What the player holds as next follows every change of the rows; where rows go or come it is
// withdrawn while the playlist still has its former rows.
TEST_F(Gapless, WhatThePlayerHoldsFollowsTheRows) {
    struct Case {
        const char* Name;
        std::function<void(Rig&)> Change;
        const char* Held;
        bool WithdrawnBefore;
    };
    const Case cases[] = {
        {"remove the next row",
         [](Rig& r) { r.Seq.EditRows([&](PlayState& play) { return r.Playlist.RemoveFile(1, play); }); },
         "/music/c.mp3", true},
        {"remove the row after it",
         [](Rig& r) { r.Seq.EditRows([&](PlayState& play) { return r.Playlist.RemoveFile(2, play); }); },
         "/music/b.mp3", true},
        {"move the next row down",
         [](Rig& r) { r.Seq.EditRows([&](PlayState& play) { return r.Playlist.MoveDown(1, play); }); },
         "/music/c.mp3", false},
        {"shuffle",
         [](Rig& r) {
             r.Playlist.SeedShuffle(3);
             r.Seq.EditRows([&](PlayState& play) { return r.Playlist.Shuffle(play); });
         },
         nullptr, false},
        {"a new playlist",
         [](Rig& r) { r.Seq.EditRows([&](PlayState& play) { return r.Playlist.NewPlaylist(play); }); },
         "(none)", true},
        {"another playlist opened",
         [](Rig& r) {
             LoadPlaylistRows(r.Playlist, {"/music/a.mp3", "/music/d.mp3"});
         },
         "/music/d.mp3", true},
        {"repeat on at the end stays as it was", [](Rig& r) { r.Seq.SetRepeatPlay(true); }, "/music/b.mp3",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Rig r;
        r.Player.Gapless = true;
        r.Player.Rows = &r.Playlist;
        r.SetPlaylist({"/music/a.mp3", "/music/b.mp3", "/music/c.mp3", "/music/d.mp3"});
        r.Seq.PlayPlaylist();
        r.Seq.PlayStarted();
        ASSERT_TRUE(r.Player.Held);
        const size_t before = r.Player.HandOvers.size();
        const int rowsBefore = r.Playlist.RowCount();
        c.Change(r);
        const std::string held = r.Player.Held ? r.Player.Held->second : "(none)";
        if (c.Held != nullptr)
            EXPECT_EQ(held, c.Held);
        else // whatever the shuffle put after the current row
            EXPECT_EQ(held, r.Playlist.Path(r.Seq.Play().CurrentTrack + 1));
        const bool withdrawn = r.Player.HandOvers.size() > before &&
                               r.Player.HandOvers[before].Path.empty() &&
                               r.Player.HandOvers[before].RowsThen == rowsBefore;
        EXPECT_EQ(withdrawn, c.WithdrawnBefore);
        // The player goes on to what it holds, and the track shown is that file's.
        if (r.Player.Held) {
            const auto [token, path] = *r.Player.Held;
            r.Seq.PlayAdvanced(token);
            EXPECT_EQ(r.Seq.CurrentFile(), path);
            EXPECT_EQ(r.Playlist.Path(r.Seq.Play().CurrentTrack), path);
            EXPECT_EQ(r.Window.S.SelectedTrack, r.Seq.Play().CurrentTrack);
        }
        EXPECT_EQ(r.Player.Starts().size(), 1u);
    }
}

// The player drops a next file it cannot play and ends with its own: the end takes the usual steps,
// which pass the file over, and nothing is offered in between, so nothing loops.
TEST_F(Gapless, ANextFileThePlayerCannotPlayIsPassedOverAtTheEnd) {
    SetPlaylist({"/music/a.mp3", "/music/gone.mp3", "/music/c.mp3", "/music/d.mp3"});
    Seq.PlayPlaylist();
    Seq.PlayStarted();
    ASSERT_EQ(HeldPath(), "/music/gone.mp3");
    Seq.NextFailed(Player.Held->first);
    Player.Held.reset();
    const size_t offers = Player.HandOvers.size();
    Seq.Tick();
    Seq.CheckPlayer();
    Seq.EditRows([&](PlayState& play) { return Playlist.MoveDown(2, play); });
    EXPECT_EQ(Player.HandOvers.size(), offers);
    EXPECT_EQ(Seq.CurrentFile(), "/music/a.mp3");

    TrackEnds();  // a new instance for the file that cannot be played, as without a hand-over
    TrackFails(); // it cannot
    EXPECT_EQ(Player.Starts(), (std::vector<std::string>{"/music/a.mp3", "/music/gone.mp3", "/music/d.mp3"}));
    EXPECT_EQ(Window.S.NowPlaying, "Playing... Delta (Track 3)");
    EXPECT_EQ(HeldPath(), "/music/c.mp3"); // the new instance is offered the next row again
}

TEST_F(Gapless, ReportsOfOtherProcessesAndUnknownFilesAreIgnored) {
    SetPlaylist({"/music/a.mp3", "/music/b.mp3"});
    Seq.PlayPlaylist();
    Seq.PlayStarted();
    const uint32_t token = Player.Held->first;
    FromProcess(Player.Instance + 1, [&] { Seq.PlayAdvanced(token); });
    Seq.PlayAdvanced(token + 7);
    FromProcess(Player.Instance + 1, [&] { Seq.NextFailed(token); });
    EXPECT_EQ(Seq.CurrentFile(), "/music/a.mp3");
    EXPECT_EQ(HeldPath(), "/music/b.mp3");
}

// A player that goes on already (or plays out its end) refuses: its report decides what follows.
TEST_F(Gapless, ARefusedHandOverLeavesTheEndToTheUsualSteps) {
    SetPlaylist({"/music/a.mp3", "/music/b.mp3"});
    Player.TakesNext = false;
    Seq.PlayPlaylist();
    Seq.PlayStarted();
    EXPECT_EQ(Player.HandOvers.size(), 1u);
    Seq.Tick(); // no offer again before the player's report
    EXPECT_EQ(Player.HandOvers.size(), 1u);
    TrackEnds();
    EXPECT_EQ(Player.Starts(), (std::vector<std::string>{"/music/a.mp3", "/music/b.mp3"}));
    EXPECT_EQ(Window.S.NowPlaying, "Playing... b.mp3 (Track 2)");
}

TEST_F(Sequencer, APlayerWithoutTheAbilitiesIsOfferedNothing) {
    Player.Rows = &Playlist;
    SetPlaylist({"/music/a.mp3", "/music/b.mp3"});
    Seq.PlayPlaylist();
    TrackEnds();
    Seq.SeekTo(10'000);
    EXPECT_TRUE(Player.HandOvers.empty());
    EXPECT_FALSE(Seq.CanSeek());
    EXPECT_EQ(Player.Starts().size(), 2u);
    EXPECT_EQ(std::count(Player.Log.begin(), Player.Log.end(), "seek 10000"), 0);
}

TEST_F(Sequencer, SeekingMovesTheElapsedTimeAndProgressAndKeepsAPause) {
    struct Case {
        bool Paused;
        std::function<void(PlaybackSequencer&)> Seek;
        const char* Sent;
        const char* Shown;
        double Progress;
    };
    const Case cases[] = {
        {false, [](PlaybackSequencer& s) { s.SeekTo(120'000); }, "seek 120000", "2:00", 0.5},
        {true, [](PlaybackSequencer& s) { s.SeekTo(120'000); }, "seek 120000", "2:00", 0.5},
        {false, [](PlaybackSequencer& s) { s.SeekBy(5'000); }, "seek 35000", "0:35", 35.0 / 240},
        {true, [](PlaybackSequencer& s) { s.SeekBy(-40'000); }, "seek 0", "0:00", 0.0},
        {false, [](PlaybackSequencer& s) { s.SeekToShare(0.25); }, "seek 60000", "1:00", 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Sent);
        Rig r;
        r.Player.Seeks = true;
        r.SetPlaylist({"/music/a.mp3"}); // 4:00
        r.Seq.PlayPlaylist();
        r.Seq.PlayStarted();
        r.Time.Advance(30'000);
        if (c.Paused)
            r.Seq.TogglePause();
        ASSERT_TRUE(r.Seq.CanSeek());
        c.Seek(r.Seq);
        EXPECT_EQ(r.Player.Log.back(), c.Sent);
        EXPECT_EQ(r.Window.S.Time, c.Shown);
        EXPECT_DOUBLE_EQ(r.Window.S.Progress, c.Progress);
        EXPECT_EQ(r.Seq.Paused(), c.Paused);
        EXPECT_EQ(r.Window.S.PlayStatus, c.Paused ? "Paused..." : "Playing...");
        // The clock goes on from the new place only while playing.
        const int64_t at = r.Seq.ElapsedMs();
        r.Time.Advance(10'000);
        EXPECT_EQ(r.Seq.ElapsedMs(), c.Paused ? at : at + 10'000);
        if (c.Paused) {
            r.Seq.TogglePause();
            r.Time.Advance(10'000);
            EXPECT_EQ(r.Seq.ElapsedMs(), at + 10'000);
        }
    }
}

// A player that tells where it is heard is the clock the windows and media controls show: the sound
// reaches the ear later than the player reported its start, and a pause keeps what the player held.
TEST_F(Sequencer, TheElapsedTimeIsWhereThePlayerIsHeard) {
    Player.Seeks = true;
    SetPlaylist({"/music/a.mp3"}); // 4:00
    Seq.PlayPlaylist();
    EXPECT_EQ(Seq.ElapsedMs(), 0) << "its start not reported yet";
    Player.Heard = 0;
    Seq.PlayStarted();
    Time.Advance(2'300);
    Player.Heard = 1'800; // half a second went into the output before a sound was heard
    EXPECT_EQ(Seq.ElapsedMs(), 1'800);
    Player.Heard = 61'000;
    Seq.Tick();
    EXPECT_EQ(Window.S.Time, "1:01");
    Player.Heard = -1; // it cannot tell any more: the sequencer's own clock
    EXPECT_EQ(Seq.ElapsedMs(), 2'300);
    Player.Heard = 5'000;
    Seq.Stop();
    EXPECT_NE(Seq.ElapsedMs(), 5'000) << "nothing plays: the player is not asked";
}

TEST_F(Sequencer, NothingSeeksWhenNothingPlays) {
    Player.Seeks = true;
    SetPlaylist({"/music/a.mp3"});
    EXPECT_FALSE(Seq.CanSeek());
    Seq.SeekTo(1'000);
    Seq.PlayPlaylist();
    Seq.Stop();
    Seq.SeekTo(1'000);
    EXPECT_EQ(std::count_if(Player.Log.begin(), Player.Log.end(),
                            [](const std::string& e) { return e.rfind("seek", 0) == 0; }),
              0);
}

} // namespace
