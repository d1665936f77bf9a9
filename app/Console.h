// The console: the small always-on-top player window, lime on black. It holds no state of its own: it
// shows what the sequencer's PlaybackDisplay says, and its controls ask the program through
// ConsoleCommands, which the application gives it.
#pragma once

#include "platform/Messages.h"
#include "player/PlaybackSequencer.h"

#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QSlider;
class QToolButton;
class TStatusBar;

// What the console's controls ask of the program; the console knows nothing of the main window.
class ConsoleCommands {
public:
    virtual ~ConsoleCommands() = default;
    virtual void Play() = 0; // btnPlay, the tray's Play
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    virtual void Previous() = 0;
    virtual void Next() = 0;
    virtual void ChooseTrack(int row) = 0;      // a row the user chose in cmbTrack
    virtual void SetVolume(int bar) = 0;        // TrackBar1 moved
    virtual void SeekBy(int64_t ms) = 0;        // Left and Right
    virtual void SeekToShare(double share) = 0; // a click or drag on the progress bar, 0..1
    virtual void Closing() = 0;                 // the console's close box
    virtual HWND MainWindow() const = 0;        // shown by BitBtn1, hidden when the console is activated
};

class TConsole : public QWidget {
    Q_OBJECT
public:
    // Without commands its controls do nothing (tests of its layout need none).
    explicit TConsole(ConsoleCommands* commands = nullptr, QWidget* parent = nullptr);
    ~TConsole() override;

    HWND Handle() const { return layerHandle_; }

    // Shows the main window and hides the console.
    void BitBtn1Click();
    // The console became active: the main window hides.
    void HideMain();
    // Moves and widens the components for the console's width.
    void ResizeConsole();
    // Never narrower than 305 nor other than 133 high.
    void WMGetMinMaxInfo();
    // Play: resumes a pause, replays the last file, or starts the playlist again after its end.
    void PlayPlaylist();
    // A track chosen in cmbTrack: the playlist plays from there.
    void ChangeTrack();
    // The volume, as the main window's bar sets it.
    void TrackBar1Change();
    // Closing: the console's place is remembered and Tunaria goes to the tray.
    void CleanUp();

    // Shows its part of what playback changed: the track, the elapsed time and progress, its panels,
    // the track list's selection and whether Previous and Next apply.
    void ShowPlayback(const PlaybackDisplay& changes);
    // The track list, filled anew with `selected` chosen.
    void ShowTracks(const std::vector<std::string>& captions, int selected);
    // The volume bar at `bar`, without its handler running.
    void ShowVolume(int bar);
    // The sleep timer's minutes left under the artist; empty hides the line.
    void ShowSleepTimer(const QString& text);

    static constexpr int DesignWidth = 305;
    static constexpr int DesignHeight = 133;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFrame* Panel1;
    QLabel *lblSongName, *lblArtist, *lblTime, *lblBitrate, *lblSleep;
    QLabel* imgCover; // the playing track's cover, left of its texts
    QFrame *Shape1, *shpStatus;
    QComboBox* cmbTrack;
    QSlider* TrackBar1;
    QToolButton *btnPlay, *btnPause, *btnStop, *btnRW, *btnFF, *BitBtn1;
    TStatusBar* StatusBar1;

    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    HWND MainWindow() const { return commands_ != nullptr ? commands_->MainWindow() : nullptr; }
    ConsoleCommands* commands_;
    HWND layerHandle_ = nullptr;
};

extern TConsole* Console;
