/*
 * Presents the player on the D-Bus session bus as an MPRIS media player. Two adaptors answer
 * property reads from the host's current state and turn incoming calls into host commands. Start
 * registers the object and the name and keeps a first snapshot; after that, Refresh compares a new
 * snapshot with the kept one and signals the differences. The adaptors send no signals themselves,
 * so clients learn of a change only once Refresh runs.
 */
#include "mpris/MprisService.h"

#include "playlist/PlaylistText.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QStringList>
#include <QVariantMap>

#include <algorithm>

namespace {

constexpr const char* ServiceName = "org.mpris.MediaPlayer2.tunaria";
constexpr const char* ObjectPath = "/org/mpris/MediaPlayer2";
constexpr const char* PlayerInterface = "org.mpris.MediaPlayer2.Player";

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// Serves both the property read and the change signal, so the two agree in form. Without a track
// the map holds the track id alone; optional texts that are empty and numbers of zero or less are
// left out.
QVariantMap Metadata(const Snapshot& s) {
    QVariantMap map;
    // Wrapped as an object path because MPRIS expects D-Bus type "o" here; a plain string would go
    // out as "s".
    map.insert("mpris:trackid", QVariant::fromValue(QDBusObjectPath(Text(s.TrackId))));
    if (!s.HasTrack)
        return map;
    map.insert("mpris:length", qlonglong(s.LengthUs));
    map.insert("xesam:title", Text(s.Title));
    // MPRIS defines artist, genre, comment and album artist as string lists, so each text is sent
    // as a list of one entry.
    if (!s.Artist.empty())
        map.insert("xesam:artist", QStringList{Text(s.Artist)});
    if (!s.Album.empty())
        map.insert("xesam:album", Text(s.Album));
    if (!s.Genre.empty())
        map.insert("xesam:genre", QStringList{Text(s.Genre)});
    if (!s.Comment.empty())
        map.insert("xesam:comment", QStringList{Text(s.Comment)});
    if (!s.AlbumArtist.empty())
        map.insert("xesam:albumArtist", QStringList{Text(s.AlbumArtist)});
    if (s.TrackNumber > 0)
        map.insert("xesam:trackNumber", s.TrackNumber);
    if (s.DiscNumber > 0)
        map.insert("xesam:discNumber", s.DiscNumber);
    if (!s.ArtUrl.empty())
        map.insert("mpris:artUrl", Text(s.ArtUrl));
    map.insert("xesam:url", Text(s.Url));
    return map;
}

// org.mpris.MediaPlayer2: who we are.
class RootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ CanQuit)
    Q_PROPERTY(bool CanRaise READ CanRaise)
    Q_PROPERTY(bool HasTrackList READ HasTrackList)
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)
public:
    // The service as parent both owns the adaptor and makes it visible to ExportAdaptors in Start.
    RootAdaptor(MprisService* service) : QDBusAbstractAdaptor(service), service_(service) {}
    bool CanQuit() const { return true; }
    bool CanRaise() const { return true; }
    bool HasTrackList() const { return false; }
    QString Identity() const { return "Tunaria"; }
    QString DesktopEntry() const { return "tunaria"; }
    QStringList SupportedUriSchemes() const { return {"file"}; }
    // The two mpegurl types cover M3U playlists, which the host's OpenFile takes as well as MP3
    // files.
    QStringList SupportedMimeTypes() const { return {"audio/mpeg", "audio/x-mpegurl", "audio/mpegurl"}; }
public slots:
    void Raise() { service_->Host().Raise(); }
    void Quit() { service_->Host().Quit(); }

private:
    MprisService* service_;
};

// org.mpris.MediaPlayer2.Player: the play state and the transport.
class PlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(QString LoopStatus READ LoopStatus WRITE SetLoopStatus)
    Q_PROPERTY(double Rate READ Rate WRITE SetRate)
    Q_PROPERTY(bool Shuffle READ Shuffle WRITE SetShuffle)
    Q_PROPERTY(QVariantMap Metadata READ GetMetadata)
    Q_PROPERTY(double Volume READ Volume WRITE SetVolume)
    Q_PROPERTY(qlonglong Position READ Position)
    Q_PROPERTY(double MinimumRate READ Rate)
    Q_PROPERTY(double MaximumRate READ Rate)
    Q_PROPERTY(bool CanGoNext READ CanGoNext)
    Q_PROPERTY(bool CanGoPrevious READ CanGoPrevious)
    Q_PROPERTY(bool CanPlay READ Yes)
    Q_PROPERTY(bool CanPause READ Yes)
    Q_PROPERTY(bool CanSeek READ CanSeek)
    Q_PROPERTY(bool CanControl READ Yes)
public:
    PlayerAdaptor(MprisService* service) : QDBusAbstractAdaptor(service), service_(service) {}
    QString PlaybackStatus() const { return StatusText(Look().PlaybackStatus); }
    QString LoopStatus() const { return LoopText(Look().Loop); }
    // A text that LoopFromText does not recognise leaves the loop setting alone.
    void SetLoopStatus(const QString& text) {
        if (const std::optional<bool> loop = LoopFromText(text.toStdString()))
            Run([&](MprisHost& h) { h.SetLoop(*loop); });
    }
    // Read for MinimumRate and MaximumRate too, which tells clients that the range holds a single
    // speed.
    double Rate() const { return 1.0; }
    void SetRate(double) {} // one speed only
    bool Shuffle() const { return false; }
    void SetShuffle(bool) {} // shuffling is a command on the list, not a mode
    QVariantMap GetMetadata() const { return Metadata(Look()); }
    double Volume() const { return VolumeFromBar(Look().VolumeBar); }
    // The host takes whole bar steps, so a volume between two steps cannot be kept exactly.
    void SetVolume(double volume) {
        Run([&](MprisHost& h) { h.SetVolumeBar(BarFromVolume(volume)); });
    }
    // Asked of the host directly, without building a snapshot. Refresh does not announce it as a
    // changed property; clients read it when needed and hear of jumps through Seeked.
    qlonglong Position() const { return qlonglong(service_->Host().PositionUs()); }
    bool CanGoNext() const { return Look().CanGoNext; }
    bool CanGoPrevious() const { return Look().CanGoPrevious; }
    bool CanSeek() const { return Look().CanSeek; }
    bool Yes() const { return true; }
    bool No() const { return false; }

public slots:
    void Play() {
        Run([](MprisHost& h) { h.Play(); });
    }
    void Pause() {
        Run([](MprisHost& h) { h.Pause(); });
    }
    void PlayPause() {
        Run([](MprisHost& h) { h.PlayPause(); });
    }
    void Stop() {
        Run([](MprisHost& h) { h.Stop(); });
    }
    void Next() {
        Run([](MprisHost& h) { h.Next(); });
    }
    void Previous() {
        Run([](MprisHost& h) { h.Previous(); });
    }
    void Seek(qlonglong offset) {
        // The host accepts seeking only while CanSeek holds, so an offset that arrives at another
        // time is dropped without an error reply.
        if (Look().CanSeek)
            Run([&](MprisHost& h) { h.SeekBy(offset); });
    }
    void SetPosition(const QDBusObjectPath& track, qlonglong position) {
        // The client's track id is handed over with a fresh snapshot, so the request is judged
        // against what is loaded now; an empty result means no seek.
        if (const std::optional<int64_t> to = SetPositionTarget(Look(), track.path().toStdString(), position))
            Run([&](MprisHost& h) { h.SeekTo(*to); });
    }
    void OpenUri(const QString& uri) {
        // A URI that gives no local path is ignored.
        if (const std::optional<std::string> path = FileUrlPath(uri.toStdString()))
            Run([&](MprisHost& h) { h.OpenFile(*path); });
    }
signals:
    // Declared as part of the exported interface; Refresh builds the Seeked message by hand
    // instead of emitting this.
    void Seeked(qlonglong position);

private:
    // Takes a new snapshot on each call, so two properties read in turn can come from different
    // moments.
    Snapshot Look() const { return service_->Host().Look(); }
    // A command: the host announces what it changed.
    template <typename Command> void Run(Command command) { command(service_->Host()); }
    MprisService* service_;
};

} // namespace

MprisService::MprisService(MprisHost& host, QObject* parent) : QObject(parent), host_(host) {
    // No pointers are kept: both adaptors are children of this object and are deleted with it.
    new RootAdaptor(this);
    new PlayerAdaptor(this);
}

MprisService::~MprisService() {
    // After a failed Start the name may belong to another process, so only a serving instance
    // gives anything back.
    if (serving_) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterObject(ObjectPath);
        bus.unregisterService(ServiceName);
    }
}

bool MprisService::Start() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // A repeated call returns true without registering twice; without a session bus the answer is
    // false.
    if (serving_ || !bus.isConnected())
        return serving_;
    // The object goes first, so it can already answer when the name appears and clients begin to
    // ask.
    if (!bus.registerObject(ObjectPath, this, QDBusConnection::ExportAdaptors))
        return false;
    // Fails when another process, such as a second running copy, holds the name. The object is
    // then withdrawn, so a false serving_ means nothing stays registered.
    if (!bus.registerService(ServiceName)) {
        bus.unregisterObject(ObjectPath);
        return false;
    }
    serving_ = true;
    // The baseline for the first Refresh, which would otherwise compare against an empty Snapshot.
    last_ = host_.Look();
    return true;
}

void MprisService::Refresh() {
    if (!serving_)
        return;
    ++looks_;
    const Snapshot now = host_.Look();
    const std::vector<std::string> changed = ChangedProperties(last_, now);
    const bool seeked = SeekedBetween(last_, now);
    // Replaced before the early return below, so each difference is reported once.
    last_ = now;
    if (seeked) {
        QDBusMessage signal = QDBusMessage::createSignal(ObjectPath, PlayerInterface, "Seeked");
        // The position is asked for at sending time, because clients go on counting from the value
        // they receive.
        signal << qlonglong(host_.PositionUs());
        QDBusConnection::sessionBus().send(signal);
    }
    if (changed.empty())
        return;
    QVariantMap values;
    // The values come from the same snapshot that was compared. A property newly reported by
    // ChangedProperties needs a branch here too, or its name is skipped and clients are not told.
    for (const std::string& name : changed) {
        if (name == "PlaybackStatus")
            values.insert("PlaybackStatus", QString(StatusText(now.PlaybackStatus)));
        else if (name == "Metadata")
            values.insert("Metadata", Metadata(now));
        else if (name == "Volume")
            values.insert("Volume", VolumeFromBar(now.VolumeBar));
        else if (name == "LoopStatus")
            values.insert("LoopStatus", QString(LoopText(now.Loop)));
        else if (name == "CanGoNext")
            values.insert("CanGoNext", now.CanGoNext);
        else if (name == "CanGoPrevious")
            values.insert("CanGoPrevious", now.CanGoPrevious);
        else if (name == "CanSeek")
            values.insert("CanSeek", now.CanSeek);
    }
    // Qt does not send PropertiesChanged for adaptor properties by itself, so the message is put
    // together here.
    QDBusMessage signal =
        QDBusMessage::createSignal(ObjectPath, "org.freedesktop.DBus.Properties", "PropertiesChanged");
    // The arguments are the interface, the new values and the names of properties changed without
    // a value. The last list is empty, but must be present for the signature "sa{sv}as".
    signal << QString(PlayerInterface) << values << QStringList();
    QDBusConnection::sessionBus().send(signal);
}

#include "MprisService.moc"
