// Track notices for real: a session bus of the test's own with a notification service that records
// what it is sent, and Tunaria playing tracks with the stand-in player.
#include "FormsFixture.h"
#include "SessionBus.h"

#include "notify/DesktopNotices.h"

#include <QBuffer>
#include <QDBusConnection>
#include <QImage>
#include <QUrl>
#include <QVariantMap>

namespace {

// The desktop's notification service as far as Tunaria uses it; each Notify is kept.
class RecordingNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // The arguments of one Notify call as they came over the bus. The list of actions is not kept.
    struct Call {
        QString App;
        uint Replaces;
        QString Icon, Summary, Body;
        QVariantMap Hints;
        int Timeout;
    };
    std::vector<Call> Calls;

public slots:
    // Announcing "body-markup" is what makes escaped text the right form for a body.
    QStringList GetCapabilities() { return {"body", "body-markup"}; }
    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary,
                const QString& body, const QStringList&, const QVariantMap& hints, int timeout) {
        Calls.push_back({app, replaces, icon, summary, body, hints, timeout});
        // A call with 0 asks for a new notice and gets the next id, so the first is 41. A call
        // with 41 gets 41 back and uses up no new id.
        return replaces != 0 ? replaces : ++lastId_; // a replaced notice keeps its id
    }
    void CloseNotification(uint) {}

private:
    // Starting at 40 keeps the ids apart from 0, which stands for no notice, and from a mere count
    // of the calls.
    uint lastId_ = 40;
};

class NotifyTest : public FormsTest {
protected:
    void SetUp() override {
        ASSERT_FALSE(Bus.Address.empty()) << "no dbus-daemon to start";
        // The service on a connection of its own, as another process's would be.
        Fake = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QString::fromStdString(Bus.Address), "notifications"));
        // The object is registered before the name, so whoever finds the name finds the object
        // behind it. Both come before the base SetUp, so the service is there when Tunaria's
        // windows are made.
        ASSERT_TRUE(Fake->registerObject("/org/freedesktop/Notifications", &Service,
                                         QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(Fake->registerService("org.freedesktop.Notifications"));
        FormsTest::SetUp();
    }
    void TearDown() override {
        FormsTest::TearDown();
        // Qt keeps connections by name for the whole process. Left open, this one would be handed
        // to the next test in place of a connection to that test's own bus.
        QDBusConnection::disconnectFromBus("notifications");
    }
    // `on`: the option, as stored by an earlier run.
    void Start(bool on) {
        StoreLaterRun([on](TSettingsStore& s) {
            s.WriteFlag("RememberPlaylist", false);
            // With `on` false the option is not written at all, so the test sees what Tunaria does
            // by default.
            if (on)
                s.WriteFlag("TrackNotices", true);
        });
        RunStartup(*MainForm, *Console);
    }
    static std::string Tagged(const std::string& name, const std::string& artist) {
        return WriteSilentMp3(Music(name + ".mp3"), 4000, Id3v1{.Song = name, .Artist = artist});
    }

    SessionBus Bus;
    RecordingNotifications Service;
    std::unique_ptr<QDBusConnection> Fake;
};

TEST_F(NotifyTest, EachTrackThatStartsReplacesTheLastNoticeWithItsTitleArtistAndCover) {
    Start(true);
    TheSession->Playlist().AddFiles({Tagged("One", "R&B <Live>"), Tagged("Two", "Band")});
    TheSession->PlayPlaylist();
    ASSERT_TRUE(WaitUntil([&] { return Service.Calls.size() == 1; }));
    // The reference is good only until the next notice arrives, as a growing vector may move its
    // elements. It is not used after Next below.
    const RecordingNotifications::Call& first = Service.Calls[0];
    EXPECT_EQ(first.App, "Tunaria");
    EXPECT_EQ(first.Replaces, 0u);
    EXPECT_EQ(first.Icon, "tunaria");
    EXPECT_EQ(first.Summary, "One");
    EXPECT_EQ(first.Body, "R&amp;B &lt;Live&gt;") << "the service reads markup";
    EXPECT_EQ(first.Hints.value("desktop-entry").toString(), "tunaria");
    EXPECT_FALSE(first.Hints.contains("image-path"));

    // The id comes back in a reply after Notify has been recorded. Going on before it is known
    // could send the second notice with 0 instead of 41.
    ASSERT_TRUE(WaitUntil(
        [] { return MainPart<DesktopNotices>("Notices")->LastId() == 41; })); // the service's answer
    TheSession->Next();
    ASSERT_TRUE(WaitUntil([&] { return Service.Calls.size() == 2; }));
    EXPECT_EQ(Service.Calls[1].Summary, "Two");
    EXPECT_EQ(Service.Calls[1].Body, "Band");
    EXPECT_EQ(Service.Calls[1].Replaces, 41u) << "one notice at a time";

    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(QColor(40, 90, 200));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The start of the picture frame's body; the PNG data made in memory above is appended to it.
    Bytes picture = {0, 'i', 'm', 'a', 'g', 'e', '/', 'p', 'n', 'g', 0, 3, 0};
    picture.insert(picture.end(), png.begin(), png.end());
    const std::string covered = WriteFile(
        Music("covered.mp3"),
        Join({Id3v2Bytes({3, {{"TIT2", TextBody(Id3v2Encoding::Latin1, "Covered")}, {"APIC", picture}}}),
              Frames(Mpeg1At128, 4000)}));
    TheSession->PlayFile(covered);
    ASSERT_TRUE(WaitUntil([&] { return Service.Calls.size() == 3; }));
    EXPECT_EQ(Service.Calls[2].Summary, "Covered");
    // The hint holds a URL, and it must name a local file that loads as an image. A path that
    // merely looks right is not enough.
    const QUrl cover(Service.Calls[2].Hints.value("image-path").toString());
    ASSERT_TRUE(cover.isLocalFile()) << cover.toString().toStdString();
    EXPECT_FALSE(QImage(cover.toLocalFile()).isNull()) << "the cover as an image file";
    TheSession->Stop();
}

TEST_F(NotifyTest, NothingIsSentUnlessAskedFor) {
    Start(false);
    MakePlaylist({"One", "Two"}, 4000);
    TheSession->PlayPlaylist();
    // Next is called only once something plays, so there are two track starts that could each have
    // caused a notice.
    ASSERT_TRUE(WaitUntil([] { return TheSession->Playback().Play().Playing; }));
    TheSession->Next();
    WaitUntil([] { return false; }, 300); // time for a notice that should not come
    EXPECT_TRUE(Service.Calls.empty());
    TheSession->Stop();
}

TEST_F(NotifyTest, WithoutAServiceTracksPlayAndNobodyIsTold) {
    // The bus stays up and only the name loses its owner, as on a desktop without a notification
    // service.
    ASSERT_TRUE(Fake->unregisterService("org.freedesktop.Notifications"));
    Start(true);
    MakePlaylist({"One", "Two"}, 4000);
    TheSession->PlayPlaylist();
    TheSession->Next();
    // The condition is never met, so this only runs the event loop for 300 ms; its false result is
    // expected.
    WaitUntil([] { return false; }, 300);
    // Rows count from 0, so 1 is the second track: Next worked although the notices had nowhere to
    // go.
    EXPECT_EQ(TheSession->Playback().Play().CurrentTrack, 1);
    EXPECT_EQ(MainPart<DesktopNotices>("Notices")->LastId(), 0u);
    EXPECT_TRUE(Dialogs.Messages.empty());
    TheSession->Stop();
}

} // namespace

#include "NotifyTest.moc"
