// The media controls for real: a session bus of the test's own, Tunaria serving on it, and playerctl
// driving it as the desktop's media keys would. The stand-in player plays fast and silent.
#include "FormsFixture.h"
#include "SessionBus.h"

#include "app/StatusBar.h"
#include "mpris/MprisService.h"

#include <QProcess>
#include <QSlider>
#include <QToolButton>

namespace {

// playerctl's answer; the event loop runs meanwhile, so Tunaria answers it.
std::string Playerctl(const QStringList& arguments) {
    // The answer is read only once the client has ended, so all of its output is in, and it is
    // trimmed because playerctl ends each line with a newline. A client that does not end within
    // 10 seconds fails the test through EXPECT, since ASSERT cannot be used in a function that
    // returns a value.
    QProcess client;
    client.start("playerctl", QStringList{"-p", "tunaria"} + arguments);
    EXPECT_TRUE(WaitUntil([&] { return client.state() == QProcess::NotRunning; }, 10000))
        << arguments.join(' ').toStdString();
    return QString::fromUtf8(client.readAllStandardOutput()).trimmed().toStdString();
}

// Bus is a member, so the session bus is already up when SetUp starts Tunaria on it. Follow and
// Heard belong to the tests that listen to announcements, through FollowStatus and Followed.
class MprisTest : public FormsTest {
protected:
    void SetUp() override {
        // Without a bus there is nothing to serve on, so this is checked before the base SetUp,
        // after which the service is expected to be serving.
        ASSERT_FALSE(Bus.Address.empty()) << "no dbus-daemon to start";
        FormsTest::SetUp();
        ASSERT_TRUE(MainPart<MprisService>("Mpris")->Serving());
        // Stored ahead of RunStartup, so that start-up finds the setting in place.
        StoreLaterRun([](TSettingsStore& s) { s.WriteFlag("RememberPlaylist", false); });
        RunStartup(*MainForm, *Console);
    }
    void TearDown() override {
        // Nothing to do for a test that started no follower or has already killed it. A running
        // one is ended here because playerctl --follow does not stop by itself.
        if (Follow.state() != QProcess::NotRunning) {
            Follow.kill();
            Follow.waitForFinished(2000);
        }
        FormsTest::TearDown();
    }
    // Waits for the exact text in the main window's panel 3. The wait lasts up to 10 seconds, as a
    // text may have to wait for a track to play to its end.
    bool NowPlaying(const QString& text) {
        return WaitUntil([&] { return MainPart<TStatusBar>("StatusBar1")->PanelText(3) == text; }, 10000);
    }
    // The statuses playerctl hears announced (PropertiesChanged), one per line.
    void FollowStatus() {
        // To be called while nothing plays: it returns only after the first "Stopped" is heard. By
        // then playerctl is listening, so a change made after the call is not missed.
        Follow.start("playerctl", {"-p", "tunaria", "--follow", "status"});
        ASSERT_TRUE(Follow.waitForStarted(5000));
        ASSERT_TRUE(WaitUntil([&] { return Followed().contains("Stopped"); }));
    }
    QString Followed() {
        // Reading drains the process's output, so each piece is added to Heard. The caller gets
        // everything heard since the follower started, not just the latest line.
        Heard += QString::fromUtf8(Follow.readAllStandardOutput());
        return Heard;
    }

    SessionBus Bus;
    // Declared after Bus, so it is destroyed before the bus it is connected to.
    QProcess Follow;
    QString Heard;
};

TEST_F(MprisTest, PlayPauseNextAndTheTrackThroughTheMediaControls) {
    MakePlaylist({"One", "Two", "Three"}, 4000);
    EXPECT_EQ(Playerctl({"status"}), "Stopped");
    // With no track the id is the NoTrack path of the MPRIS standard. The single quotes are part
    // of playerctl's output for this value.
    EXPECT_EQ(Playerctl({"metadata", "mpris:trackid"}), "'/org/mpris/MediaPlayer2/TrackList/NoTrack'");

    Playerctl({"play"}); // as the console's Play: the playlist from its first track
    ASSERT_TRUE(NowPlaying("Playing... One (Track 1)"));
    EXPECT_EQ(Playerctl({"status"}), "Playing");
    EXPECT_EQ(Playerctl({"metadata", "title"}), "One");
    EXPECT_EQ(Playerctl({"metadata", "artist"}), "Band");
    EXPECT_EQ(Playerctl({"metadata", "xesam:url"}), "file://" + Music("One.mp3"));
    // MPRIS gives lengths in microseconds, so 104 seconds must read 104000000. The widening to 64
    // bits comes before the multiplication, as a 32-bit product would overflow beyond 2147
    // seconds.
    EXPECT_EQ(Playerctl({"metadata", "mpris:length"}),
              std::to_string(int64_t(TheSession->Playback().TrackSeconds()) * 1'000'000));

    Playerctl({"pause"});
    EXPECT_EQ(Playerctl({"status"}), "Paused");
    EXPECT_TRUE(TheSession->Playback().Paused());
    Playerctl({"pause"}); // already paused: stays so
    EXPECT_TRUE(TheSession->Playback().Paused());
    Playerctl({"play"});
    EXPECT_EQ(Playerctl({"status"}), "Playing");

    Playerctl({"next"});
    // The panel is awaited first, so the title is asked for only when the session has moved to the
    // new track.
    ASSERT_TRUE(NowPlaying("Playing... Two (Track 2)"));
    EXPECT_EQ(Playerctl({"metadata", "title"}), "Two");
    Playerctl({"previous"});
    ASSERT_TRUE(NowPlaying("Playing... One (Track 1)"));

    Playerctl({"stop"});
    EXPECT_EQ(Playerctl({"status"}), "Stopped");
}

TEST_F(MprisTest, VolumeAndRepeatBothWays) {
    Playerctl({"volume", "0.5"});
    // The slider runs to 32 at full volume: 0.5 becomes 16 here, and position 8 reads back as 8 /
    // 32 = 0.25 below.
    EXPECT_EQ(MainPart<QSlider>("VolumeTrackBar1")->value(), 16);
    MainPart<QSlider>("VolumeTrackBar1")->setValue(8);
    EXPECT_DOUBLE_EQ(std::stod(Playerctl({"volume"})), 0.25);

    // MPRIS's "Playlist" loop is Tunaria's repeat. It must reach both the playback state and the
    // button, and a click on the button must then read back as "None".
    Playerctl({"loop", "Playlist"});
    EXPECT_TRUE(TheSession->Playback().RepeatPlay());
    EXPECT_TRUE(MainPart<QToolButton>("btnRepeat")->isChecked());
    MainPart<QToolButton>("btnRepeat")->click();
    EXPECT_EQ(Playerctl({"loop"}), "None");
}

TEST_F(MprisTest, ChangesAreAnnouncedAndTheEndOfThePlaylistIsStopped) {
    FollowStatus();
    MakePlaylist({"Only"}, 1000);
    TheSession->PlayPlaylist(); // started in the window: the media controls hear of it
    ASSERT_TRUE(WaitUntil([&] { return Followed().contains("Playing"); }));
    ASSERT_TRUE(NowPlaying("Finished playing.")); // played to its end
    // The follower has already heard a "Stopped" at its start, so contains would pass at once.
    // Only a "Stopped" on the last line shows that the end of the playlist was announced.
    EXPECT_TRUE(WaitUntil([&] { return Followed().endsWith("Stopped\n"); })) << Followed().toStdString();
    EXPECT_EQ(Playerctl({"status"}), "Stopped");
}

// Nothing polls: the session announces each change it makes, so an idle Tunaria takes no look at the
// player however long it waits, while a change is announced at once.
TEST_F(MprisTest, AnIdleTunariaIsNotWokenForTheMediaControls) {
    auto* service = MainPart<MprisService>("Mpris");
    // No look is taken while nothing changes, however many events pass.
    auto idle = [&] {
        // Idleness is judged by the service's own count of looks, which must be the same after 300
        // ms of event handling. processEvents returns as soon as nothing is pending, so the clock,
        // not the number of rounds, ends the loop.
        const uint64_t before = service->Looks();
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return service->Looks() == before;
    };
    EXPECT_TRUE(idle()) << "a look keeps itself going";
    // A running timer would wake the program at each tick, so both must be off before anything
    // plays.
    EXPECT_FALSE(MainPart<QTimer>("PlayerWatch")->isActive());
    EXPECT_FALSE(MainPart<QTimer>("Timer2")->isActive());

    FollowStatus();
    MakePlaylist({"Woken"}, 4000);
    // Queued, so playing starts from the event loop while WaitUntil runs it, and not inside the
    // test's own call.
    QMetaObject::invokeMethod(
        MainForm, [] { TheSession->PlayPlaylist(); }, Qt::QueuedConnection);
    ASSERT_TRUE(WaitUntil([&] { return Followed().contains("Playing"); })) << Followed().toStdString();
    QMetaObject::invokeMethod(
        MainForm, [] { TheSession->Stop(); }, Qt::QueuedConnection);
    ASSERT_TRUE(WaitUntil([&] { return Followed().endsWith("Stopped\n"); })) << Followed().toStdString();
    // The watch may outlast the Stop until the player's report is in. Measuring idleness before
    // that would count work that still belongs to the Stop.
    ASSERT_TRUE(WaitUntil([&] { return !MainPart<QTimer>("PlayerWatch")->isActive(); }));
    Follow.kill(); // its calls on the bus are events too
    Follow.waitForFinished(2000);
    EXPECT_TRUE(idle()) << "idle again";
}

TEST_F(MprisTest, OpenUriPlaysAFileAndRaiseShowsTheWindow) {
    // The byte E9 followed by a space is not valid UTF-8, while D-Bus strings must be. The name
    // can therefore only arrive whole if the URL carries that byte percent-encoded.
    WriteSilentMp3(Music("caf\xE9 & co.mp3"), 4000, Id3v1{.Song = "Opened", .Artist = "Band"});
    MainForm->hide();
    Playerctl({"open", QString::fromStdString(FileUrl(Music("caf\xE9 & co.mp3")))});
    ASSERT_TRUE(NowPlaying("Playing... Opened"));
    EXPECT_EQ(TheSession->Playback().CurrentFile(),
              Music("caf\xE9 & co.mp3")); // its bytes, not a re-encoding
    // An opened file plays on its own, which is also why the text above has no "(Track 1)".
    EXPECT_FALSE(TheSession->Playback().Play().PlayingPlaylist);
    EXPECT_EQ(Playerctl({"metadata", "xesam:url"}), FileUrl(Music("caf\xE9 & co.mp3")));

    QProcess raise;
    // playerctl has no command for Raise, so the method is called on the bus directly.
    raise.start("gdbus", {"call", "--session", "--dest", "org.mpris.MediaPlayer2.tunaria", "--object-path",
                          "/org/mpris/MediaPlayer2", "--method", "org.mpris.MediaPlayer2.Raise"});
    // The service that must answer lives in this process. The wait therefore runs the event loop;
    // a blocking waitForFinished would hold up the very reply it waits for.
    ASSERT_TRUE(WaitUntil([&] { return raise.state() == QProcess::NotRunning; }, 10000));
    EXPECT_EQ(raise.exitCode(), 0) << raise.readAllStandardError().toStdString();
    EXPECT_TRUE(WaitUntil([] { return MainForm->isVisible(); }));
}

// A Player property as gdbus prints it, e.g. "(<true>,)".
std::string PlayerProperty(const QString& name) {
    // Asks the bus for the raw property, past playerctl's own formatting. A failed call prints to
    // standard error, so the result is then empty and matches no expected value.
    QProcess get;
    get.start("gdbus", {"call", "--session", "--dest", "org.mpris.MediaPlayer2.tunaria", "--object-path",
                        "/org/mpris/MediaPlayer2", "--method", "org.freedesktop.DBus.Properties.Get",
                        "org.mpris.MediaPlayer2.Player", name});
    EXPECT_TRUE(WaitUntil([&] { return get.state() == QProcess::NotRunning; }, 10000));
    return QString::fromUtf8(get.readAllStandardOutput()).trimmed().toStdString();
}

TEST_F(MprisTest, PositionSeekAndSeekedThroughTheMediaControls) {
    MakePlaylist({"Long"}, 12000);                      // about five minutes, six seconds at the tests' pace
    EXPECT_EQ(PlayerProperty("CanSeek"), "(<false>,)"); // nothing plays
    Playerctl({"play"});
    ASSERT_TRUE(NowPlaying("Playing... Long (Track 1)"));
    // Paused, the position stands still, so the positions below can be compared exactly.
    Playerctl({"pause"});
    ASSERT_TRUE(TheSession->Playback().Paused());
    EXPECT_EQ(PlayerProperty("CanSeek"), "(<true>,)");
    Follow.start("playerctl", {"-p", "tunaria", "--follow", "position"});
    ASSERT_TRUE(Follow.waitForStarted(5000));
    // The first position heard shows that the follower is connected before the seeks begin.
    ASSERT_TRUE(WaitUntil([&] { return !Followed().isEmpty(); }));

    Playerctl({"position", "30"}); // SetPosition with the current track's id
    EXPECT_EQ(Playerctl({"position"}), "30.000000");
    // playerctl's answer is exact, while the player's own position is accepted within 100 ms
    // either way.
    EXPECT_TRUE(WaitUntil([] { return std::abs(Channel->PositionMs() - 30'000) <= 100; }));
    // From 30 seconds, an offset of 2 gives 32.
    Playerctl({"position", "2+"}); // Seek by an offset
    EXPECT_EQ(Playerctl({"position"}), "32.000000");
    EXPECT_TRUE(WaitUntil([] { return std::abs(Channel->PositionMs() - 32'000) <= 100; }));
    EXPECT_TRUE(WaitUntil([&] { return Followed().contains("32.0"); })) << Followed().toStdString();
    EXPECT_TRUE(TheSession->Playback().Paused());
    EXPECT_EQ(MainPart<TStatusBar>("StatusBar1")->PanelText(3), "Paused... Long (Track 1)");

    // Another track's id, or a place past the end, moves nothing.
    const QString length = QString::number(int64_t(TheSession->Playback().TrackSeconds()) * 1'000'000 + 1);
    // The first pair has a valid place, one second, but the id of a track that is not playing. The
    // second has the playing track's id but a place one microsecond past its end: 313 seconds
    // would give 313000001.
    for (const auto& [track, at] : {std::pair{QString("/org/tunaria/track/7"), QString("1000000")},
                                    std::pair{QString("/org/tunaria/track/0"), length}}) {
        QProcess set;
        set.start("gdbus", {"call", "--session", "--dest", "org.mpris.MediaPlayer2.tunaria", "--object-path",
                            "/org/mpris/MediaPlayer2", "--method",
                            "org.mpris.MediaPlayer2.Player.SetPosition", track, at});
        ASSERT_TRUE(WaitUntil([&] { return set.state() == QProcess::NotRunning; }, 10000));
        // A refused position is no error to the caller: the call succeeds and the position stays
        // at 32 seconds.
        EXPECT_EQ(set.exitCode(), 0) << set.readAllStandardError().toStdString();
        EXPECT_EQ(Playerctl({"position"}), "32.000000") << track.toStdString();
    }
    Playerctl({"stop"});
    EXPECT_EQ(PlayerProperty("CanSeek"), "(<false>,)");
}

// Uses the plain FormsTest, which has no SessionBus member. The service object still exists, but
// it must report that it is not serving.
TEST_F(FormsTest, WithoutASessionBusTunariaRunsAsBefore) {
    EXPECT_FALSE(MainPart<MprisService>("Mpris")->Serving());
}

} // namespace
