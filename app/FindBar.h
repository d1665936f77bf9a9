// The find bar under the playlist: a box whose text selects the rows that hold it, one after the
// other. It hides no row, so every edit command still acts on the whole playlist. Which rows match
// is the find core's to say (playlist/PlaylistFinder.h); the bar asks it and tells the main window
// which row to select.
#pragma once

#include "playlist/PlaylistFinder.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

class TFindBar : public QWidget {
    Q_OBJECT
public:
    TFindBar(const PlaylistModel& playlist, QWidget* parent);

    // Shows the bar with its text selected and the focus in it; typing searches from `currentRow`.
    void Open(int currentRow);
    // Escape: the bar goes, the selection stays.
    void Close();
    // F3 and Shift+F3: the match after (before) `currentRow`, wrapping at either end.
    void FindNext(int currentRow);
    void FindPrevious(int currentRow);

    QString Query() const;
    // "n of N", "No matches", or nothing before a text is typed.
    QString CountText() const;

signals:
    void Found(int row); // select and show this row
    void Activated();    // Enter: the found row plays as a double click plays it
    void NextWanted();   // the bar's buttons, which know no row: the window asks FindNext
    void PreviousWanted();
    void Closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Search();
    void Show(const FindResult& result);

    const PlaylistModel& playlist_;
    PlaylistFinder finder_;
    int origin_ = 0; // where typing searches from: the selected row when the bar opened
    QLabel* caption_;
    QLineEdit* text_;
    QToolButton *previous_, *next_, *close_;
    QLabel* count_;
};
