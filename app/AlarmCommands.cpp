// The main window's alarm handlers: the editor, and the alarm timer that starts what falls due. The
// scheduler decides; these handlers start its choice the way the play commands do.
#include "app/MainForm.h"

#include "app/Alarms.h"
#include "app/ErrorBox.h"
#include "app/Startup.h"
#include "app/WaitCursor.h"
#include "playlist/PlaylistFiles.h"
#include "playlist/PlaylistText.h"

#include <QAction>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

#include <unistd.h>

namespace {

// The file of an M3U file's first entry, found as the playlist would find it (relative entries
// beside the playlist, "file:" URLs, backslashes).
std::optional<std::string> FirstPlaylistEntry(const std::string& path) {
    std::string text;
    int error = 0;
    if (!ReadTextFile(path, text, error))
        return std::nullopt;
    for (const std::string& entry : ParseM3u(text).Entries)
        if (!entry.empty())
            return EntryPath(entry, FolderOfFile(path),
                             [](const std::string& file) { return access(file.c_str(), F_OK) == 0; });
    return std::nullopt;
}

} // namespace

void TMainForm::WireAlarmCommands() {
    auto guard = [this](void (TMainForm::*handler)()) {
        return [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); };
    };
    connect(SpeedButton20, &QToolButton::clicked, this, guard(&TMainForm::SpeedButton20Click));
    connect(mnuAlarms, &QAction::triggered, this, guard(&TMainForm::SpeedButton20Click));
    connect(Timer3, &QTimer::timeout, this, guard(&TMainForm::CheckAlarm));
}

// The short-path conversion fails for a file that is gone.
bool TMainForm::AlarmFileExists(const std::string& path) {
    return GetShortPathNameA(path.c_str(), nullptr, 0) != 0;
}

// The editor works on a store of its own: an alarm that falls due while it is open starts as
// always, and the start reads settings ("ShowConsole") that must be found on the settings key.
void TMainForm::SpeedButton20Click() {
    TSettingsStore settings;
    PositionOnSettingsKey(settings, true);
    TAlarms dialog(settings, *AlarmClock, *this, this);
    dialog.exec();
}

void TMainForm::CheckAlarm() {
    const AlarmTick tick = Alarms.CheckAlarm(AlarmClock->LocalNow(), Sequencer.Play().Playing);
    if (!tick.Start)
        return;
    TWaitCursor wait;
    const std::string& file = tick.Start->Parsed.File;
    if (tick.Start->Action == AlarmAction::PlayFile) {
        Sequencer.PlayFile(file);
        return;
    }
    // A playlist: shown and played from its first track, unless that would drop unsaved changes to
    // the playlist shown; then that stays, and the alarm plays its playlist's first track alone. No
    // question is asked: nobody may be there to answer it. A load running first ends.
    WhenNotLoading([this, file] {
        if (Playlist.PlaylistModified()) {
            if (const std::optional<std::string> first = FirstPlaylistEntry(file))
                Sequencer.PlayFile(*first);
            return;
        }
        const PlaylistResult result = RunLoad(Playlist.BeginOpenPlaylist(file));
        if (result.Outcome != PlaylistOutcome::Done)
            return;
        PageControl1->setTabText(0, QString::fromStdString(Playlist.PlaylistTitle()));
        ShowStatus(result.Status);
        Sequencer.PlayPlaylist();
    });
}
