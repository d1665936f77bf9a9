// The alarm's fade in and the sleep timer as the program runs them: the command surface on a player
// that records what it is sent (which gain, before or after which start), and the windows: the option,
// the dialog, the minutes left and the timers that run only while they have work.
#include "FormsFixture.h"

#include "app/SleepDialog.h"
#include "app/StatusBar.h"
#include "platform/Sound.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace {

// ---- The command surface with a player that records ----

class SteppedClock : public Clock {
public:
    // No test on this clock needs the calendar: alarms are fired by calling AlarmPlayFile or
    // AlarmPlayPlaylist directly, so a default date is enough and only MonotonicMs matters.
    LocalDateTime LocalNow() const override { return {}; }
    int64_t MonotonicMs() const override { return Ms; }
    int64_t Ms = 5'000'000;
};

// Logs "start <file name>", "stop", "pause", "play", "gain <n>" and "start gain <n>" in the order they come.
class RecordingPlayer : public PlayerPort {
public:
    // Must be the same clock the session reads, because StartFile moves it forward. With a clock
    // of its own, a slow start would go unseen by the fade.
    explicit RecordingPlayer(SteppedClock& clock) : clock_(clock) {}
    std::vector<std::string> Connect(const std::string&) override { return {}; }
    void Disconnect(bool) override {}
    bool ToggleVisible() override { return false; }
    std::string NotStartedText() const override { return "no player"; }
    bool StartFile(const std::string& path) override {
        // Logged before the outcome is known, so a failed start leaves its line too. Only the file
        // name is kept, which makes the expected logs independent of the scratch folder.
        Log.push_back("start " + std::filesystem::path(path).filename().string());
        clock_.Ms += StartMs; // a player takes its time to come up
        // Zero stands for no running player. A success after 1 gives 2, while a failure drops to 0
        // even if an earlier player was alive, and InstanceAlive then answers false.
        instance_ = StartSucceeds ? instance_ + 1 : 0;
        return StartSucceeds;
    }
    void Send(PlayerCommand command) override {
        // Whatever is neither Stop nor Restart is logged as "pause", so a command added later
        // would also show up under that word.
        Log.push_back(command == PlayerCommand::Stop      ? "stop"
                      : command == PlayerCommand::Restart ? "play"
                                                          : "pause");
    }
    bool InstanceAlive() override { return instance_ != 0; }
    bool InstanceReports() const override { return true; }
    bool CanSetGain() const override { return true; }
    // Logged only: Gain is left alone, since this value is meant for the next player and not for
    // the one playing now.
    void SetStartGain(int gain) override { Log.push_back("start gain " + std::to_string(gain)); }
    void SetGain(int gain) override {
        Log.push_back("gain " + std::to_string(gain));
        Gain = gain;
    }

    std::vector<std::string> Log;
    // The last gain given through SetGain. It begins at full, so a test that expects silence must
    // have seen a "gain 0" arrive.
    int Gain = FullGain;
    bool StartSucceeds = true;
    int64_t StartMs = 1000;

private:
    SteppedClock& clock_;
    uint32_t instance_ = 0;
};

// Stands in for the windows and keeps the latest value of each notice. No real timer runs behind
// FadeTicks or SleepTicks; the tests read the flags and call the ticks themselves.
class RecordingWindows : public SessionObserver {
public:
    void VolumeChanged(int step) override { Bar = step; }
    void FadeTicksWanted(bool run) override {
        FadeTicks = run;
        // Counts only requests to run, not to stop. A timer switched on and off again within one
        // call would leave FadeTicks false, but still shows here.
        FadeTicksAsked += run ? 1 : 0;
    }
    void SleepTicksWanted(bool run) override { SleepTicks = run; }
    void SleepTimerChanged(const std::string& text) override { SleepText = text; }

    int Bar = -1;
    bool FadeTicks = false, SleepTicks = false;
    int FadeTicksAsked = 0;
    std::string SleepText;
};

// Reads the stored volume back as a bar step. The low 16 bits are the left channel, and
// whole-number division by 2047 turns 65535 into 32 and 0 into 0.
int DesktopVolumeBar() {
    DWORD volume = 0;
    EXPECT_EQ(waveOutGetVolume(nullptr, &volume), MMSYSERR_NOERROR);
    return int(volume & 0xFFFF) / 2047;
}

// Drives a Session without any window: Step and SleepStep take the place of the two timers,
// Player.Log holds what was sent and Windows what was announced.
class WakeSleepCommandsTest : public testing::Test {
protected:
    void SetUp() override {
        SetUserDialogs(&Dialogs);
        // The folder is named after the running test, so tests of this fixture don't write over
        // each other's songs.
        const std::filesystem::path folder =
            TestRoot() / testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(folder);
        for (const char* name : {"a.mp3", "b.mp3"})
            Songs.push_back(WriteSilentMp3((folder / name).string(), 40));
        Commands.AddObserver(Windows);
        Commands.Playlist().AddFiles(Songs);
        Commands.SetVolume(20); // the user's volume, which no fade may touch
        // Drops whatever the set-up sent. Tests that look at Log[0] or compare the whole log count
        // on it starting empty.
        Player.Log.clear();
    }
    void TearDown() override {
        Commands.RemoveObserver(Windows);
        // Any message box a test did not expect fails it here. The text is streamed only on
        // failure, so Messages[0] is read only when there is an entry.
        EXPECT_TRUE(Dialogs.Messages.empty()) << Dialogs.Messages[0].Text;
        // Dialogs is a member and goes away with the fixture, so the global pointer to it has to
        // be cleared first.
        SetUserDialogs(nullptr);
    }
    // Time passes and the fade's timer ticks.
    void Step(int64_t ms) {
        // The clock has to move before the tick, as the tick works out its step from the time it
        // finds.
        Clock.Ms += ms;
        Commands.FadeTick();
    }
    // Time passes and the sleep timer's countdown ticks.
    void SleepStep(int64_t ms) {
        Clock.Ms += ms;
        Commands.SleepTick();
    }
    // Returns a copy of the entries from index `from` on. Take `from` from Log.size() beforehand
    // and don't clear the log in between, or the index may lie past its end.
    std::vector<std::string> LogSince(size_t from) const {
        return {Player.Log.begin() + std::ptrdiff_t(from), Player.Log.end()};
    }

    ScriptedDialogs Dialogs;
    std::vector<std::string> Songs;
    // The order of these members matters: Player holds a reference to Clock, and Commands is built
    // on both. Declared last, Commands is also destroyed first, while the others still exist.
    SteppedClock Clock;
    RecordingPlayer Player{Clock};
    RecordingWindows Windows;
    // The session, its commands run as the program runs them (the layer's volume too).
    Session Commands{Player, Clock, ProgramPorts.Ports()};
};

// 65535 is odd, so its halves differ: Full / 2 is 32767, and Full - Full / 2 is 32768. A rising
// fade is checked against the first, a falling one against the second.
constexpr int Full = PlayerPort::FullGain;

TEST_F(WakeSleepCommandsTest, AnAlarmWithAFadeStartsTheSilentPlayerAndRisesToFullFromItsFirstSound) {
    // A fade of 4 seconds, and the start itself moves the clock by 1 second. Counted from the
    // alarm, the 2 seconds stepped below would give three quarters of full gain instead of the
    // half expected.
    Commands.AlarmPlayFile(Songs[0], 4);
    ASSERT_GE(Player.Log.size(), 2u);
    EXPECT_EQ(Player.Log[0], "gain 0") << "silence before the player starts";
    EXPECT_EQ(Player.Log[1], "start a.mp3");
    EXPECT_EQ(Player.Gain, 0);
    EXPECT_TRUE(Windows.FadeTicks);
    EXPECT_EQ(Commands.Fading(), FadeKind::In);

    // The fade counts from the player's start, not from the alarm's: the slow start is not lost.
    Step(2000);
    EXPECT_EQ(Player.Gain, Full / 2);
    int last = Player.Gain;
    // Ten ticks of 250 ms are 2500 ms, 500 more than the fade has left, so the loop also covers
    // ticks that come after its end. The gain may stand still but must not fall.
    for (int i = 0; i < 10; ++i) {
        Step(250);
        EXPECT_GE(Player.Gain, last);
        last = Player.Gain;
    }
    EXPECT_EQ(Player.Gain, Full);
    EXPECT_FALSE(Windows.FadeTicks);
    EXPECT_EQ(Commands.Fading(), FadeKind::None);
    EXPECT_EQ(DesktopVolumeBar(), 20) << "the user's volume stays stored";
    EXPECT_TRUE(Commands.Playback().Play().Playing);
}

TEST_F(WakeSleepCommandsTest, WithoutAFadeOrWithoutAPlayerTheAlarmLeavesTheGainFull) {
    // No fade: the alarm starts as before, and the player is sent no gain at all.
    Commands.AlarmPlayFile(Songs[0], 0);
    EXPECT_EQ(Player.Log, std::vector<std::string>{"start a.mp3"});
    EXPECT_EQ(Windows.FadeTicksAsked, 0);
    Commands.Stop();

    // A player that never came up: the next play is not silent.
    Player.StartSucceeds = false;
    Player.Log.clear();
    Commands.AlarmPlayPlaylist(30);
    EXPECT_EQ(Player.Log.front(), "gain 0");
    // The silence sent ahead of the failed start has to be taken back, or a player started later
    // would stay mute.
    EXPECT_EQ(Player.Gain, Full);
    EXPECT_FALSE(Windows.FadeTicks);
    EXPECT_EQ(Commands.Fading(), FadeKind::None);
}

TEST_F(WakeSleepCommandsTest, EveryActionOfTheUserEndsTheFadeWhereItStands) {
    // A start ends the fade for the new player only, the one giving way keeping its step; a pause or
    // a stop after the player fell silent. A volume bar is the user's volume, stored, and heard in full.
    // Shutdown leaves a player that plays on at the user's volume.
    const struct {
        const char* Name;
        std::function<void(Session&)> Act;
        std::vector<std::string> Sent; // what the player is sent from the action on
    } actions[] = {
        {"volume bar", [](Session& c) { c.SetVolume(7); }, {"gain 65535"}},
        {"pause", [](Session& c) { c.Pause(); }, {"pause", "gain 65535"}},
        {"stop", [](Session& c) { c.Stop(); }, {"stop", "gain 65535"}},
        {"next", [](Session& c) { c.Next(); }, {"start gain 65535", "start b.mp3", "gain 65535"}},
        {"a file",
         [this](Session& c) { c.PlayFile(Songs[1]); },
         {"start gain 65535", "start b.mp3", "gain 65535"}},
        {"a row", [](Session& c) { c.PlayFromRow(1); }, {"start gain 65535", "start b.mp3", "gain 65535"}},
        {"the playlist",
         [](Session& c) { c.PlayPlaylist(); },
         {"start gain 65535", "start a.mp3", "gain 65535"}},
        {"shutdown", [](Session& c) { c.EndFadeAndSleep(); }, {"gain 65535"}},
    };
    // All actions share one session, so each round sets the volume back to 20 (the first action
    // leaves 7) and ends with a stop.
    for (const auto& action : actions) {
        Commands.SetVolume(20);
        Commands.AlarmPlayPlaylist(10);
        // 3 of the 10 seconds, which puts the gain near 19660. The two asserts below make sure the
        // action really falls inside the fade.
        Step(3000);
        ASSERT_GT(Player.Gain, 0) << action.Name;
        ASSERT_LT(Player.Gain, Full) << action.Name;
        EXPECT_EQ(DesktopVolumeBar(), 20) << action.Name << ": the fade moved the stored volume";

        const size_t before = Player.Log.size();
        action.Act(Commands);
        EXPECT_EQ(LogSince(before), action.Sent) << action.Name;
        EXPECT_EQ(Commands.Fading(), FadeKind::None) << action.Name;
        EXPECT_FALSE(Windows.FadeTicks) << action.Name;
        const size_t after = Player.Log.size();
        // Longer than the whole fade: a fade still alive would have to send its last steps now,
        // and the log would grow.
        Step(10000);
        EXPECT_EQ(Player.Log.size(), after) << action.Name << ": the fade went on";
        Commands.Stop();
    }
    EXPECT_EQ(DesktopVolumeBar(), 20);
    Commands.SetVolume(7);
    EXPECT_EQ(DesktopVolumeBar(), 7);
    EXPECT_EQ(Windows.Bar, 7);
}

TEST_F(WakeSleepCommandsTest, TheSleepTimerCountsFadesOutStopsAndLeavesTheGainFull) {
    Commands.PlayFile(Songs[0]);
    // Two minutes of counting, then a fade of 4 seconds.
    Commands.SetSleepTimer(2, 4);
    EXPECT_EQ(Windows.SleepText, "Sleep in 2 min");
    EXPECT_TRUE(Windows.SleepTicks);
    EXPECT_FALSE(Windows.FadeTicks);
    const struct {
        int64_t AfterMs;
        const char* Shown;
    } counting[] = {{59'000, "Sleep in 2 min"}, {1'000, "Sleep in 1 min"}, {59'999, "Sleep in 1 min"}};
    // The minutes left are rounded up. After 59 s, 61 s remain and show as 2; after 60 s, exactly
    // 60 s remain and show as 1; with a single millisecond left it is still 1, never 0.
    for (const auto& c : counting) {
        SleepStep(c.AfterMs);
        EXPECT_EQ(Windows.SleepText, c.Shown);
        EXPECT_EQ(Player.Gain, Full);
    }

    const size_t before = Player.Log.size();
    // This millisecond completes the 120,000 of the two minutes, so the tick ends the count and
    // begins the fade.
    SleepStep(1);
    EXPECT_EQ(Windows.SleepText, "Sleep: fading out");
    EXPECT_FALSE(Windows.SleepTicks) << "the fade's ticks take over";
    EXPECT_TRUE(Windows.FadeTicks);
    Step(2000);
    EXPECT_EQ(Player.Gain, Full - Full / 2);
    Step(2000);
    // The order is the point: full gain as the fade begins, half way down, silence, then the stop,
    // and only after it full gain again. Restoring the gain before the stop would let the music be
    // heard at full volume for a moment.
    EXPECT_EQ(LogSince(before),
              (std::vector<std::string>{"gain 65535", "gain 32768", "gain 0", "stop", "gain 65535"}));
    EXPECT_FALSE(Commands.Playback().Play().Playing);
    EXPECT_EQ(Commands.SleepTimerState(), SleepState::Off);
    EXPECT_EQ(Windows.SleepText, "");
    EXPECT_FALSE(Windows.FadeTicks);
    EXPECT_FALSE(Windows.SleepTicks);
    EXPECT_EQ(DesktopVolumeBar(), 20);
}

TEST_F(WakeSleepCommandsTest, ATimerThatFindsNoMusicJustEndsAndOneCanBeTurnedOff) {
    const struct {
        const char* Name;
        std::function<void(Session&)> Before; // what plays when the time is up
        // Left empty, the timer simply runs out: the loop tests the function before calling it and
        // steps the whole minute instead.
        std::function<void(Session&)> End;    // what ends the timer
        std::vector<std::string> Sent;
        bool Playing;
    } cases[] = {
        {"nothing playing", [](Session&) {}, {}, {}, false},
        {"a pause",
         [this](Session& c) {
             c.PlayFile(Songs[0]);
             // A paused song still counts as Playing, so this case expects true, though no fade or
             // stop is sent when the time is up.
             c.Pause();
         },
         {},
         {},
         true},
        {"turned off",
         [this](Session& c) { c.PlayFile(Songs[0]); },
         [](Session& c) { c.CancelSleepTimer(); },
         {},
         true},
        {"a stop in the fade",
         [this](Session& c) { c.PlayFile(Songs[0]); },
         [this](Session& c) {
             SleepStep(60'000);
             // 1 of 4 seconds down: 65535 / 4 is 16383, and 65535 - 16383 gives the 49152 in the
             // expected log.
             Step(1000);
             c.Stop();
         },
         {"gain 65535", "gain 49152", "stop", "gain 65535"},
         false},
        {"turned off in the fade",
         [this](Session& c) { c.PlayFile(Songs[0]); },
         [this](Session& c) {
             SleepStep(60'000);
             Step(1000);
             c.CancelSleepTimer();
         },
         {"gain 65535", "gain 49152", "gain 65535"},
         true},
    };
    for (const auto& c : cases) {
        c.Before(Commands);
        Commands.SetSleepTimer(1, 4);
        // Taken after the song and the timer are set, so Sent lists only what the end of the timer
        // causes.
        const size_t before = Player.Log.size();
        if (c.End) {
            c.End(Commands);
        } else {
            SleepStep(60'000);
        }
        EXPECT_EQ(LogSince(before), c.Sent) << c.Name;
        EXPECT_EQ(Commands.Playback().Play().Playing, c.Playing) << c.Name;
        EXPECT_EQ(Commands.SleepTimerState(), SleepState::Off) << c.Name;
        EXPECT_EQ(Windows.SleepText, "") << c.Name;
        EXPECT_FALSE(Windows.SleepTicks) << c.Name;
        EXPECT_FALSE(Windows.FadeTicks) << c.Name;
        Commands.Stop();
    }
}

// ---- The windows ----

class WakeSleepFormsTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        OpenMainSettings();
    }
    SettingsStorePort& Settings() { return TheSession->Settings(); }
    static bool Idle() {
        return !MainPart<QTimer>("FadeTimer")->isActive() && !MainPart<QTimer>("SleepCountdown")->isActive();
    }
    static QLabel* SleepPanel() { return MainPart<QLabel>("SleepPanel"); }
    // Opens "Sleep Timer..." from `item` and lets `act` answer the dialog.
    void SleepTimerFrom(const char* item, std::function<void(TSleepDialog&)> act) {
        // Filled in by the handler through a reference, so the dialog must open and close within
        // trigger(). If none opens, the check at the end reports the menu item.
        bool answered = false;
        OnNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<TSleepDialog*>(modal);
            // Leaves only the handler, not the test. `answered` then stays false, and the last
            // check fails as well.
            ASSERT_NE(dialog, nullptr);
            act(*dialog);
            answered = true;
            // An `act` that leaves the dialog open, or fails half way, would otherwise keep the
            // modal dialog waiting for an answer.
            if (dialog->isVisible())
                dialog->reject();
        });
        MainPart<QAction>(item)->trigger();
        EXPECT_TRUE(answered) << item;
    }
};

TEST_F(WakeSleepFormsTest, TheSleepTimerIsChosenChangedAndTurnedOffFromTheMenuAndTheTray) {
    auto* menuItem = MainPart<QAction>("mnuSleepTimer");
    auto* trayItem = MainPart<QAction>("mnuTraySleepTimer");
    EXPECT_TRUE(MainPart<QMenu>("WinPlay31")->actions().contains(menuItem));
    EXPECT_TRUE(MainPart<QMenu>("TrayPopup1")->actions().contains(trayItem));
    EXPECT_TRUE(Idle());
    EXPECT_TRUE(SleepPanel()->isHidden());
    EXPECT_TRUE(ConsolePart<QLabel>("lblSleep")->isHidden());

    // The first time: 30 minutes and a fade of 30 seconds; bad input is named and the dialog stays.
    SleepTimerFrom("mnuSleepTimer", [&](TSleepDialog& d) {
        auto* minutes = PartOf<QComboBox>(&d, "cmbMinutes");
        auto* fade = PartOf<QLineEdit>(&d, "txtFadeSeconds");
        EXPECT_EQ(d.windowTitle(), "Sleep Timer");
        EXPECT_EQ(PartOf<QLabel>(&d, "lblState")->text(), "No sleep timer is set.");
        EXPECT_EQ(PartOf<QLabel>(&d, "lblFade")->text(), "Fade out over");
        EXPECT_EQ(minutes->currentText(), "30");
        EXPECT_EQ(fade->text(), "30");
        QStringList offered;
        for (int i = 0; i < minutes->count(); ++i)
            offered << minutes->itemText(i);
        EXPECT_EQ(offered, (QStringList{"15", "30", "45", "60", "90"}));
        EXPECT_TRUE(PartOf<QPushButton>(&d, "btnTurnOff")->isHidden());
        RenderForReview(d, "sleep-timer.png");

        const struct {
            const char *Minutes, *Fade, *Error;
        } refused[] = {{"half an hour", "30", InvalidSleepMinutesText},
                       {"1441", "30", InvalidSleepMinutesText},
                       {"45", "601", InvalidFadeSecondsText}};
        // Each refusal must give exactly one message and leave the dialog open. The list is
        // cleared each time so that the next count starts from zero.
        for (const auto& r : refused) {
            minutes->setEditText(r.Minutes);
            fade->setText(r.Fade);
            PartOf<QPushButton>(&d, "btnOK")->click();
            ASSERT_EQ(Dialogs.Messages.size(), 1u) << r.Minutes;
            EXPECT_EQ(Dialogs.Messages[0].Text, r.Error);
            EXPECT_EQ(Dialogs.Messages[0].Icon, TMsgIcon::Error);
            Dialogs.Messages.clear();
            EXPECT_TRUE(d.isVisible()) << r.Minutes;
        }
        // Only the fade is corrected here; the minutes still hold the 45 typed in the last refused
        // round. That is why 45 and 20 are stored below, the blanks around 20 being ignored.
        fade->setText(" 20 ");
        PartOf<QPushButton>(&d, "btnOK")->click();
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(Registry().Store.ReadInt("SleepMinutes"), 45);
    EXPECT_EQ(Registry().Store.ReadInt("SleepFadeSeconds"), 20);
    EXPECT_EQ(TheSession->SleepTimerState(), SleepState::Counting);
    EXPECT_EQ(SleepPanel()->text(), "Sleep in 45 min");
    // isVisibleTo asks whether the label would show once its window does; plain isVisible would be
    // false as long as the window itself is not shown.
    EXPECT_TRUE(SleepPanel()->isVisibleTo(MainForm));
    EXPECT_EQ(ConsolePart<QLabel>("lblSleep")->text(), "Sleep in 45 min");
    EXPECT_TRUE(ConsolePart<QLabel>("lblSleep")->isVisibleTo(Console));
    EXPECT_EQ(MainPart<TStatusBar>("StatusBar1")->PanelText(3), "Stopped") << "the play state stays";
    EXPECT_TRUE(MainPart<QTimer>("SleepCountdown")->isActive());
    EXPECT_FALSE(MainPart<QTimer>("FadeTimer")->isActive());
    MainForm->show();
    RenderForReview(*MainForm, "main-window-sleeping.png");

    // Again, from the tray: the time left, the last choice, and Cancel changes nothing.
    SleepTimerFrom("mnuTraySleepTimer", [](TSleepDialog& d) {
        EXPECT_EQ(PartOf<QLabel>(&d, "lblState")->text(), "The music stops in 45 minutes.");
        EXPECT_EQ(PartOf<QComboBox>(&d, "cmbMinutes")->currentText(), "45");
        EXPECT_EQ(PartOf<QLineEdit>(&d, "txtFadeSeconds")->text(), "20");
        EXPECT_TRUE(PartOf<QPushButton>(&d, "btnTurnOff")->isVisible());
        RenderForReview(d, "sleep-timer-running.png");
        PartOf<QPushButton>(&d, "btnCancel")->click();
    });
    EXPECT_EQ(SleepPanel()->text(), "Sleep in 45 min");

    // Changed: it counts anew from now.
    SleepTimerFrom("mnuTraySleepTimer", [](TSleepDialog& d) {
        PartOf<QComboBox>(&d, "cmbMinutes")->setEditText("90");
        PartOf<QPushButton>(&d, "btnOK")->click();
    });
    EXPECT_EQ(SleepPanel()->text(), "Sleep in 90 min");
    // Also exact on a running clock: minutes are rounded up, so the moments passed since OK still
    // leave 90.
    EXPECT_EQ(TheSession->SleepMinutesLeft(), 90);

    // Turned off: nothing shows and no timer runs.
    SleepTimerFrom("mnuSleepTimer", [](TSleepDialog& d) { PartOf<QPushButton>(&d, "btnTurnOff")->click(); });
    EXPECT_EQ(TheSession->SleepTimerState(), SleepState::Off);
    EXPECT_TRUE(SleepPanel()->isHidden());
    EXPECT_TRUE(ConsolePart<QLabel>("lblSleep")->isHidden());
    EXPECT_TRUE(Idle());
    // Turning the timer off does not erase the choice: the 90 minutes stay stored for the next
    // time the dialog opens.
    EXPECT_EQ(Registry().Store.ReadInt("SleepMinutes"), 90);
    EXPECT_TRUE(Dialogs.Messages.empty());
}

} // namespace
