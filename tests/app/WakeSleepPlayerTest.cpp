// The alarm's fade in and the sleep timer's fade out through the real stand-in player: what it applies
// is read from the player itself, while a clock of the test's moves the fades on.
#include "FormsFixture.h"

#include "app/StatusBar.h"
#include "platform/Sound.h"
#include "player/PlayerContract.h"
#include "tests/support/Processes.h"
#include "tests/support/ScratchFolder.h"

#include <QTimer>

namespace {

class TestClock : public Clock {
public:
    LocalDateTime LocalNow() const override { return Now; }
    int64_t MonotonicMs() const override { return Ms; }
    LocalDateTime Now{2024, 5, 15, 3, 7, 30, 0};
    int64_t Ms = 9'000'000;
};

constexpr int Full = PlayerPort::FullGain;
constexpr int Minutes = 12000; // frames: minutes of music, seconds at the tests' pace

class WakeSleepPlayerTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        StoreLaterRun([](TSettingsStore& s) {
            s.WriteFlag("RememberPlaylist", false);
            s.WriteInt("AlarmFadeSeconds", 2);
        });
        RunStartup(*MainForm, *Console);
        ASSERT_TRUE(Channel->InstanceReports());
        MainPart<QTimer>("Timer3")->stop(); // the test ticks the alarms itself
        TheSession->UseAlarmClock(Clock);
        TheSession->UseFadeClock(Clock);
        TheSession->SetVolume(24);
    }
    // The gain the running player applies, asked of its window.
    static int AppliedGain() {
        return PlayerWindow() == nullptr ? -1 : int(SendMessageA(PlayerWindow(), WINPLAY_MSG_GAIN, 0, 0));
    }
    static bool WaitForGain(int gain) {
        return WaitUntil([gain] { return AppliedGain() == gain; });
    }
    static QString NowPlaying() { return MainPart<TStatusBar>("StatusBar1")->PanelText(3); }
    static bool Idle() {
        return !MainPart<QTimer>("FadeTimer")->isActive() && !MainPart<QTimer>("SleepCountdown")->isActive();
    }
    static int DesktopBar() {
        DWORD volume = 0;
        return waveOutGetVolume(nullptr, &volume) == MMSYSERR_NOERROR ? int(volume & 0xFFFF) / 2047 : -1;
    }
    TestClock Clock;
};

TEST_F(WakeSleepPlayerTest, AnAlarmWithATwoSecondFadeStartsSilentAndReachesTheBarsVolume) {
    const std::string wake =
        WriteSilentMp3(Music("wake.mp3"), Minutes, Id3v1{.Song = "Wake", .Artist = "Rooster"});
    TheSession->Alarms().SetAlarmEntries({"07/30/0/-1/0/" + wake});
    TheSession->CheckAlarms();
    ASSERT_EQ(NowPlaying(), "Playing... Wake");
    // The running player takes the file with the gain of its first sound; a new one has it from the start.
    if (!Channel->CanLoad()) {
        EXPECT_EQ(StartVariable(pid_t(Channel->InstanceProcess()), WinPlayStartGainVariable), "0")
            << "the player's first sound is silent";
    }
    EXPECT_EQ(AppliedGain(), 0) << "the player's first sound is silent";
    EXPECT_TRUE(MainPart<QTimer>("FadeTimer")->isActive());

    Clock.Ms += 1000;
    EXPECT_TRUE(WaitForGain(Full / 2)) << AppliedGain();
    Clock.Ms += 1000;
    EXPECT_TRUE(WaitForGain(Full)) << AppliedGain();
    EXPECT_TRUE(WaitUntil(Idle));
    EXPECT_EQ(DesktopBar(), 24) << "the bars' volume, never a step of the fade";
    EXPECT_EQ(NowPlaying(), "Playing... Wake");
    TheSession->Stop();
    EXPECT_TRUE(Dialogs.Messages.empty());
}

TEST_F(WakeSleepPlayerTest, AOneMinuteSleepTimerFadesOutAndStopsAndTheNextPlayIsHeardInFull) {
    const std::string song =
        WriteSilentMp3(Music("song.mp3"), Minutes, Id3v1{.Song = "Song", .Artist = "Band"});
    TheSession->PlayFile(song);
    ASSERT_TRUE(WaitUntil([] { return MainPart<QTimer>("Timer2")->isActive(); }));
    TheSession->SetSleepTimer(1, 2);
    EXPECT_EQ(MainPart<QLabel>("SleepPanel")->text(), "Sleep in 1 min");

    Clock.Ms += 60'000; // the countdown's next tick finds the minute over
    ASSERT_TRUE(WaitUntil([] { return MainPart<QTimer>("FadeTimer")->isActive(); }));
    EXPECT_EQ(MainPart<QLabel>("SleepPanel")->text(), "Sleep: fading out");
    Clock.Ms += 1000;
    EXPECT_TRUE(WaitForGain(Full - Full / 2)) << AppliedGain();
    EXPECT_EQ(NowPlaying(), "Playing... Song");
    Clock.Ms += 1000;
    EXPECT_TRUE(WaitUntil([] { return NowPlaying() == "Stopped"; })) << NowPlaying().toStdString();
    EXPECT_TRUE(WaitForGain(Full)) << AppliedGain();
    EXPECT_TRUE(Idle());
    EXPECT_TRUE(MainPart<QLabel>("SleepPanel")->isHidden());
    EXPECT_EQ(DesktopBar(), 24);

    // The next play begins at the user's volume.
    TheSession->PlayFile(song);
    EXPECT_EQ(AppliedGain(), Full);
    TheSession->Stop();
    EXPECT_TRUE(Dialogs.Messages.empty());
}

} // namespace
