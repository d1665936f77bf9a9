// The playlist and file commands' decisions, with the windows faked: what is asked, what is kept when
// the user says no or cancels, and what is written.
#include "FormsFixture.h"

#include "session/PlaylistUserCommands.h"
#include "tests/support/ScratchFolder.h"

#include <filesystem>
#include <optional>

namespace {

// The windows: each question answered from a script, each call logged.
class FakeWindows : public PlaylistWindows {
public:
    // Compared as a whole vector, so an extra call, a missing one or a changed order fails a test.
    // Tests that take several steps clear it in between.
    std::vector<std::string> Log;
    // The tests leave this at Cancel, so a command that asks about unsaved changes has to stop
    // there.
    DiscardAnswer SaveChanges = DiscardAnswer::Cancel;
    // The open and the save chooser draw from this one queue, front first, so answers are listed
    // in the order in which the command asks.
    std::deque<std::optional<std::string>> Files; // nullopt, or none left: the user cancels
    bool Yes = false;
    TagEditorRun TagEditor;
    bool CancelLoads = false;
    std::string EarlyFile; // the playlist file whose load was begun ahead
    // Not owned. SetUp points it at the session's own model, and that has to happen before a load
    // is finished or a caption is logged.
    PlaylistModel* Playlist = nullptr;

    DiscardAnswer AskSaveChanges() override {
        Log.push_back("ask save");
        return SaveChanges;
    }
    std::optional<std::string> ChooseFileToOpen(const FileChoice& choice) override { return Choose(choice); }
    std::optional<std::string> ChooseFileToSave(const FileChoice& choice) override { return Choose(choice); }
    bool AskYesNo(const std::string& question, const std::string& caption) override {
        Log.push_back(caption + ": " + question);
        return Yes;
    }
    void ShowError(const std::string& text) override { Log.push_back("error: " + text); }
    TagEditorRun RunTagEditor(const std::string& file) override {
        Log.push_back("tag editor " + file);
        return TagEditor;
    }
    void RunRename() override { Log.push_back("rename"); }
    PlaylistResult RunLoad(PlaylistLoad load) override { return Load("load", std::move(load)); }
    PlaylistResult RunLoadShownAtOnce(PlaylistLoad load) override {
        return Load("load shown at once", std::move(load));
    }
    // As the window: a load begun ahead for that file, on a playlist still as it was made.
    std::optional<PlaylistResult> RunEarlyLoad(const std::string& path) override {
        // The path is compared first. With no value the caller has to start an ordinary load
        // itself, which then shows in the log as "load shown at once" instead of "early load".
        if (path != EarlyFile || !Playlist->Unchanged())
            return std::nullopt;
        // The load is begun only at this point, so the fake stands in for one begun earlier
        // without anything running in the background.
        return Load("early load", PlaylistModel::BeginOpenPlaylistAhead(path));
    }
    void ShowStatus(const StatusTexts& status) override { Statuses.push_back(status); }
    void ShowPlaylistCaption() override { Log.push_back("caption " + Playlist->PlaylistTitle()); }
    void ShowEdited(const PlaylistResult&) override { Log.push_back("edited"); }
    // Left out of the log, so the expected logs neither require nor forbid this call.
    void ShowTracksChanged() override {}
    void ShowFolderChanged() override { Log.push_back("folder changed"); }
    void ShowFileChanged() override { Log.push_back("file changed"); }

    // Kept apart from Log: the expected logs need no entry for the status line, and the tests
    // check the number of updates by this vector's size.
    std::vector<StatusTexts> Statuses;

private:
    // The three kinds of load end here and differ only in the text they log. The load is taken by
    // value, so a cancelled one is simply dropped on return.
    PlaylistResult Load(const std::string& kind, PlaylistLoad load) {
        // Logged before the cancel check, so a load that the user abandons still leaves its entry.
        Log.push_back(kind);
        if (CancelLoads) {
            // Neither ReadRest nor Finish runs on this path, so the fake itself leaves the model
            // alone; the command learns of the cancel from the outcome.
            PlaylistResult abandoned;
            abandoned.Outcome = PlaylistOutcome::Abandoned;
            return abandoned;
        }
        // Reading is completed on the spot, before Finish takes the load by move, so the result is
        // there when the command's call returns.
        load.ReadRest();
        return Playlist->Finish(std::move(load));
    }
    std::optional<std::string> Choose(const FileChoice& choice) {
        // The title goes into the log before the script is looked at, so a cancelled choice is
        // visible as a question that was asked.
        Log.push_back("choose " + choice.Title);
        if (Files.empty())
            return std::nullopt;
        // Copied before pop_front, which destroys the element. A scripted nullopt is used up the
        // same way as a file name.
        std::optional<std::string> answer = Files.front();
        Files.pop_front();
        return answer;
    }
};

// A player that launches nothing. It records the paths it is given and reports success, so the
// tests can tell which track a command chose and whether it started one at all.
class QuietPlayer : public PlayerPort {
public:
    std::vector<std::string> Started;
    std::vector<std::string> Connect(const std::string&) override { return {}; }
    void Disconnect(bool) override {}
    bool ToggleVisible() override { return false; }
    std::string NotStartedText() const override { return "no player"; }
    bool StartFile(const std::string& path) override {
        Started.push_back(path);
        return true;
    }
    void Send(PlayerCommand) override {}
    // Turns true with the first StartFile; Disconnect does not turn it back.
    bool InstanceAlive() override { return !Started.empty(); }
    bool InstanceReports() const override { return false; }
};

// Runs the real session, playlist model and settings store on a scratch folder; windows, player
// and error box are faked. The order of the members matters: the session is given references to
// the player and the clock, and the last two members are references obtained from the session.
class PlaylistUserCommandsTest : public testing::Test {
protected:
    void SetUp() override {
        // Has to come before the registry is constructed on the next line, so that a lookup of the
        // configuration folder finds the scratch one. TearDown does not put the old value back.
        setenv("XDG_CONFIG_HOME", folder_.File("config").c_str(), 1);
        settings_.emplace();
        // The session works on the same store that Settings() returns, so an option written by a
        // test reaches the commands.
        session_.UseSettings(settings_->Store);
        SetUserDialogs(&dialogs_);
        windows_.Playlist = &playlist_;
    }
    // The dialogs are registered outside the fixture by pointer and dialogs_ dies with it, so the
    // pointer is withdrawn first.
    void TearDown() override { SetUserDialogs(nullptr); }

    // Creates the file and returns its path, so a song can be made in the middle of building a
    // list's text. The path equals folder_.File(name), which the tests compare with.
    std::string Song(const std::string& name) { return WriteSilentMp3(folder_.File(name), 40); }
    TSettingsStore& Settings() { return settings_->Store; }
    // The playlist with unsaved changes: one row added.
    void Modify() {
        playlist_.AddFiles({Song("added.mp3")});
        // A fatal assertion in a helper leaves only the helper; the calling test carries on.
        ASSERT_TRUE(playlist_.PlaylistModified());
    }

    ScratchFolder folder_{"tunaria-commands"};
    // Optional so that it can be built in SetUp, after the environment variable is set, and not
    // together with the other members.
    std::optional<Registry> settings_;
    ScriptedDialogs dialogs_; // the central error box, should anything throw
    FakeWindows windows_;
    QuietPlayer player_;
    SystemClock clock_;
    // The commands of a session of their own, run as the program runs them.
    Session session_{player_, clock_, ProgramPorts.Ports()};
    PlaylistModel& playlist_ = session_.Playlist();
    // The comma operator attaches the windows first and then yields the commands. At this moment
    // windows_ is constructed, being declared earlier, but its Playlist pointer is still null
    // until SetUp.
    PlaylistUserCommands& playlistCommands_ = (session_.AttachWindows(windows_), session_.Playlists());
};

TEST_F(PlaylistUserCommandsTest, SavingAnUntitledPlaylistAsksForANameAndCancellingWritesNothing) {
    Modify();
    playlistCommands_.Save(); // cancelled
    EXPECT_EQ(windows_.Log, (std::vector<std::string>{"choose Save a playlist"}));
    EXPECT_TRUE(playlist_.PlaylistModified());
    EXPECT_FALSE(std::filesystem::exists(folder_.File("mix.m3u")));

    windows_.Log.clear();
    // The name is given without an extension; the file expected below is mix.m3u, so the command
    // adds it.
    windows_.Files = {folder_.File("mix")};
    playlistCommands_.Save();
    EXPECT_EQ(ReadFileText(folder_.File("mix.m3u")), folder_.File("added.mp3") + "\r\n");
    EXPECT_FALSE(playlist_.PlaylistModified());
    // The expected caption is built after the save, so it holds the title the playlist has under
    // its new name.
    EXPECT_EQ(windows_.Log,
              (std::vector<std::string>{"choose Save a playlist", "caption " + playlist_.PlaylistTitle()}));

    windows_.Log.clear();
    playlistCommands_.Save(); // it has a name now: no question
    EXPECT_TRUE(windows_.Log.empty());
    EXPECT_TRUE(dialogs_.Messages.empty());
}

TEST_F(PlaylistUserCommandsTest, RefusingToDiscardChangesKeepsThePlaylist) {
    // The list and its song exist, so a command that went ahead in spite of the answer could
    // really load them, and the checks on row count and path would notice.
    const std::string list = folder_.Write("other.m3u", Song("other.mp3") + "\n");
    const struct {
        const char* Name;
        std::function<void(PlaylistUserCommands&)> Command;
    } cases[] = {
        {"new", [](PlaylistUserCommands& c) { c.New(); }},
        {"open", [](PlaylistUserCommands& c) { c.Open(); }},
        {"import", [](PlaylistUserCommands& c) { c.ImportPls(); }},
        {"open and play", [&](PlaylistUserCommands& c) { c.OpenAndPlay(list); }},
        {"files from outside", [&](PlaylistUserCommands& c) { c.OpenFiles({list}, true); }},
    };
    // Done once for the five cases. Each case checks that the added row and the modified state are
    // still there, which is also what the next case needs.
    Modify();
    for (const auto& c : cases) {
        windows_.Log.clear();
        windows_.Files = {list}; // would be chosen, were the user asked
        c.Command(playlistCommands_);
        EXPECT_EQ(windows_.Log, (std::vector<std::string>{"ask save"})) << c.Name;
        // Fatal, because the next line reads row 0.
        ASSERT_EQ(playlist_.RowCount(), 1) << c.Name;
        EXPECT_EQ(playlist_.Path(0), folder_.File("added.mp3")) << c.Name;
        EXPECT_TRUE(playlist_.PlaylistModified()) << c.Name;
    }
    EXPECT_TRUE(player_.Started.empty());
}

TEST_F(PlaylistUserCommandsTest, ACancelledChoiceOrLoadChangesNothing) {
    const std::string list = folder_.Write("list.m3u", Song("one.mp3") + "\n");
    playlistCommands_.Open(); // no changes: no question, and the chooser is cancelled
    EXPECT_EQ(windows_.Log, (std::vector<std::string>{"choose Load a Playlist"}));
    EXPECT_EQ(playlist_.RowCount(), 0);

    windows_.Log.clear();
    windows_.CancelLoads = true;
    playlistCommands_.OpenFiles({list, Song("two.mp3")}, true);
    EXPECT_EQ(windows_.Log, (std::vector<std::string>{"load"})); // the rest went with the cancelled load
    EXPECT_EQ(playlist_.RowCount(), 0);
    EXPECT_TRUE(player_.Started.empty());

    windows_.CancelLoads = false;
    windows_.Log.clear();
    // The same list with the cancel lifted does load and play, so the empty results above come
    // from the cancel and not from an unusable list.
    playlistCommands_.OpenFiles({list}, true);
    EXPECT_EQ(windows_.Log, (std::vector<std::string>{"load", "caption " + playlist_.PlaylistTitle()}));
    EXPECT_EQ(player_.Started, (std::vector<std::string>{folder_.File("one.mp3")}));
}

TEST_F(PlaylistUserCommandsTest, AnAlarmKeepsUnsavedChangesAndPlaysItsPlaylistsFirstTrackAlone) {
    // The list begins with an empty line, so the track to be started is the first entry that holds
    // a path, not the first line.
    const std::string list =
        folder_.Write("wake.m3u", "\n" + Song("first.mp3") + "\n" + Song("second.mp3") + "\n");
    Modify();
    // With unsaved rows the alarm starts the track without going through the windows. On a
    // playlist without changes, as in the next test, it loads the list into the playlist and shows
    // its caption.
    playlistCommands_.AlarmPlayPlaylist(list, 5);
    EXPECT_TRUE(windows_.Log.empty()); // no question, no load
    EXPECT_EQ(player_.Started, (std::vector<std::string>{folder_.File("first.mp3")}));
    ASSERT_EQ(playlist_.RowCount(), 1);
    EXPECT_EQ(playlist_.Path(0), folder_.File("added.mp3"));
    EXPECT_TRUE(playlist_.PlaylistModified());
    EXPECT_TRUE(dialogs_.Messages.empty());
}

TEST_F(PlaylistUserCommandsTest, AnAlarmsPlaylistThatDoesNotLoadShowsAndPlaysNothing) {
    const std::string list = folder_.Write("wake.m3u", Song("first.mp3") + "\n");
    const struct {
        const char* Name;
        std::string Path;
        bool Cancel;
    } cases[] = {
        {"unreadable", folder_.File("gone.m3u"), false},
        {"cancelled", list, true},
    };
    for (const auto& c : cases) {
        windows_.Log.clear();
        windows_.CancelLoads = c.Cancel;
        // Both ways of failing must look alike: the load is tried, then nothing is shown and no
        // track starts, even though an unreadable file is a real error.
        playlistCommands_.AlarmPlayPlaylist(c.Path, 0);
        EXPECT_EQ(windows_.Log, (std::vector<std::string>{"load"})) << c.Name; // no caption, no error
        EXPECT_TRUE(windows_.Statuses.empty()) << c.Name;
        EXPECT_TRUE(player_.Started.empty()) << c.Name;
    }
    windows_.Log.clear();
    windows_.CancelLoads = false;
    playlistCommands_.AlarmPlayPlaylist(list, 0);
    EXPECT_EQ(windows_.Log, (std::vector<std::string>{"load", "caption " + playlist_.PlaylistTitle()}));
    EXPECT_EQ(playlist_.PlaylistFileName(), list);
    // Statuses is not cleared anywhere in this test, so the single entry belongs to this last
    // call.
    EXPECT_EQ(windows_.Statuses.size(), 1u);
    EXPECT_EQ(player_.Started, (std::vector<std::string>{folder_.File("first.mp3")}));
    EXPECT_TRUE(dialogs_.Messages.empty());
}

// The last playlist's load begun ahead is the one taken, where there is one for that file on a
// playlist nothing changed yet; either way the load shows at once, and a failure gets no error box.
TEST_F(PlaylistUserCommandsTest, TheLastPlaylistIsShownAtOnceAndAFailureGetsNoErrorBox) {
    const std::string list = folder_.Write("last.m3u", Song("one.mp3") + "\n");
    const std::string other = folder_.Write("other.m3u", Song("two.mp3") + "\n" + Song("three.mp3") + "\n");
    // The cases share one playlist and depend on their order. The first is cancelled, so the
    // playlist is still unchanged and the second can take the early load too. From then on it has
    // changed, and the third falls back to an ordinary load although its file was the one read
    // ahead.
    const struct {
        const char* Name;
        std::string Path, Early;
        // Shown means that a caption and one status follow. It is true for the unreadable file as
        // well; a cancel is what suppresses them.
        bool Cancel, Shown;
        // The rows in the playlist afterwards, not the rows added: 1 after list, 2 after other, 1
        // again after list, and still 1 when the unreadable file leaves them as they were.
        int Rows;
        const char* Load;
    } cases[] = {
        {"read ahead, cancelled", list, list, true, false, 0, "early load"},
        {"read ahead", list, list, false, true, 1, "early load"},
        {"read ahead, the playlist changed since", other, other, false, true, 2, "load shown at once"},
        {"another file read ahead", list, other, false, true, 1, "load shown at once"},
        {"unreadable", folder_.File("gone.m3u"), "", false, true, 1, "load shown at once"}, // rows kept
        {"cancelled", list, "", true, false, 1, "load shown at once"},
        {"read", list, "", false, true, 1, "load shown at once"},
    };
    for (const auto& c : cases) {
        windows_.Log.clear();
        windows_.Statuses.clear();
        windows_.CancelLoads = c.Cancel;
        windows_.EarlyFile = c.Early;
        playlistCommands_.ReopenLastPlaylist(c.Path);
        // Built after the command has run, so the caption expected is that of the playlist as it
        // now stands.
        std::vector<std::string> expected{c.Load};
        if (c.Shown)
            expected.push_back("caption " + playlist_.PlaylistTitle());
        EXPECT_EQ(windows_.Log, expected) << c.Name; // no "error: " among them
        EXPECT_EQ(windows_.Statuses.size(), c.Shown ? 1u : 0u) << c.Name;
        EXPECT_EQ(playlist_.RowCount(), c.Rows) << c.Name;
    }
    EXPECT_EQ(playlist_.PlaylistFileName(), list);
    EXPECT_TRUE(player_.Started.empty());
    EXPECT_TRUE(dialogs_.Messages.empty());
}

TEST_F(PlaylistUserCommandsTest, DeleteAsksWhereTheOptionSaysAndNoKeepsTheFile) {
    const struct {
        // In the last case Yes is false and the file still goes: with the option off the answer is
        // not asked for.
        bool Confirm, Yes, Deleted;
        size_t Questions;
    } cases[] = {
        {true, false, false, 1},
        {true, true, true, 1},
        {false, false, true, 0},
    };
    for (const auto& c : cases) {
        // Changed while the session is running, so the command has to go by the option's present
        // value at each call.
        Settings().WriteFlag("ConfirmDelete", c.Confirm);
        windows_.Yes = c.Yes;
        windows_.Log.clear();
        // Written again on each turn, because the turn before may have deleted it.
        const std::string file = Song("doomed.mp3");
        playlistCommands_.DeleteFile(file);
        EXPECT_EQ(!std::filesystem::exists(file), c.Deleted) << c.Confirm << c.Yes;
        // Three outcomes: deleted without a question, asked and deleted, asked and kept. A kept
        // file brings no "folder changed", and the question shows the bare file name instead of
        // the path.
        const std::vector<std::string> expected =
            c.Questions == 0 ? std::vector<std::string>{"folder changed"}
            : c.Deleted
                ? std::vector<std::string>{"Delete File...: Are you SURE you want to delete doomed.mp3?",
                                           "folder changed"}
                : std::vector<std::string>{"Delete File...: Are you SURE you want to delete doomed.mp3?"};
        EXPECT_EQ(windows_.Log, expected) << c.Confirm << c.Yes;
    }
    windows_.Log.clear();
    playlistCommands_.DeleteFile(""); // no current file: nothing asked, nothing read
    EXPECT_TRUE(windows_.Log.empty());
}

TEST_F(PlaylistUserCommandsTest, TheTagEditorRefusesAnUnreadableFileAndOnlyOkReadsTheRowsAgain) {
    const std::string one = Song("one.mp3");
    playlist_.AddFiles({one});
    // The path in the first case differs from the row's own file, so the error text has to come
    // from the editor's result. The second and third differ only in Accepted, and only the
    // accepted run leads to a load.
    const struct {
        TagEditorRun Run;
        std::vector<std::string> Log;
    } cases[] = {
        {{false, false, "/gone/x.mp3"}, {"tag editor " + one, "error: Cannot open file /gone/x.mp3"}},
        {{true, false, {}}, {"tag editor " + one}},
        {{true, true, {}}, {"tag editor " + one, "load"}},
    };
    for (const auto& c : cases) {
        windows_.TagEditor = c.Run;
        windows_.Log.clear();
        playlistCommands_.EditRowTags(0);
        EXPECT_EQ(windows_.Log, c.Log) << c.Run.Shown << c.Run.Accepted;
    }
    windows_.Log.clear();
    playlistCommands_.EditRowTags(-1);
    playlistCommands_.EditFileTags("");
    EXPECT_TRUE(windows_.Log.empty()); // nothing selected: no editor
}

TEST_F(PlaylistUserCommandsTest, ExportsOfAnEmptyPlaylistAskForNoFile) {
    playlistCommands_.ExportPls();
    playlistCommands_.ExportHtml();
    EXPECT_TRUE(windows_.Log.empty());
    playlist_.AddFiles({Song("one.mp3")});
    windows_.Files = {folder_.File("out.pls")};
    playlistCommands_.ExportPls();
    // The chooser is the whole log: an export shows no new caption and loads nothing.
    EXPECT_EQ(windows_.Log, (std::vector<std::string>{"choose Export to museArc Playlist..."}));
    EXPECT_NE(ReadFileText(folder_.File("out.pls")).find("one.mp3"), std::string::npos);
}

TEST_F(PlaylistUserCommandsTest, TheHtmlExportLinksTheStoredHomePageElseTheBuiltInOne) {
    playlist_.AddFiles({Song("one.mp3")});
    // A null Stored means that no value exists and "" that an empty one does; both have to lead to
    // the default page.
    const struct {
        const char* Stored;
        std::string Linked;
    } cases[] = {
        {nullptr, DefaultHomePage},
        {"", DefaultHomePage},
        {"https://music.example.net/", "https://music.example.net/"},
    };
    for (const auto& c : cases) {
        // Clears what the previous case stored; without this the null case would depend on its
        // place in the table.
        Settings().RemoveValue("HomePage");
        if (c.Stored != nullptr)
            Settings().WriteText("HomePage", c.Stored);
        // Refilled on each turn, since the chooser takes its answer out of the queue.
        windows_.Files = {folder_.File("list.html")};
        playlistCommands_.ExportHtml();
        // The search text includes the closing quote, so a link that merely begins with the
        // expected address does not match.
        EXPECT_NE(ReadFileText(folder_.File("list.html")).find("<A HREF=\"" + c.Linked + "\""),
                  std::string::npos)
            << (c.Stored != nullptr ? c.Stored : "(none)");
    }
}

} // namespace
