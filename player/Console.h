// The console: the small always-on-top player window, lime on black. It holds no state of its own;
// the main window's operations write its labels, bar and panels.
#pragma once

#include "platform/Messages.h"

#include <QWidget>

class QComboBox;
class QFrame;
class QLabel;
class QSlider;
class QToolButton;
class TStatusBar;

class TConsole : public QWidget {
    Q_OBJECT
public:
    explicit TConsole(QWidget* parent = nullptr);
    ~TConsole() override;

    HWND Handle() const { return LayerHandle; }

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

    QFrame* Panel1;
    QLabel *lblSongName, *lblArtist, *lblTime, *lblBitrate;
    QFrame *Shape1, *shpStatus;
    QComboBox* cmbTrack;
    QSlider* TrackBar1;
    QToolButton *btnPlay, *btnPause, *btnStop, *btnRW, *btnFF, *BitBtn1;
    TStatusBar* StatusBar1;

    static constexpr int DesignWidth = 305;
    static constexpr int DesignHeight = 133;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    HWND LayerHandle = nullptr;
};

extern TConsole* Console;

// Sets the wave-out volume of both channels from a volume bar (position x 2047) and moves the other
// bar to the same position without running its handler.
void ApplyVolumeBar(const QSlider* moved, QSlider* follower);
