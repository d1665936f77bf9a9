// The "Library" tab beside the playlist's: a search box, the tracks that match (title, artist, album,
// year, time, file), a line saying how many, and the scan's progress with Cancel. It renders what the
// library's commands tell it and forwards the user's acts to them: Enter or a double click plays a
// track as the file box's Play does, Insert, the context menu or a drag onto the playlist's tab adds
// the selected tracks to the playlist.
#pragma once

#include "library/LibrarySearcher.h"
#include "session/LibraryCommands.h"

#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QTableView;
class TLibraryItemModel;

class TLibraryTab : public QWidget, public LibraryView {
    Q_OBJECT
public:
    TLibraryTab(LibraryCommands& library, QWidget* parent = nullptr);
    ~TLibraryTab() override;

    // Opens the library: its database, the scan of what changed, watching. Nothing before this
    // touches the database.
    void Start();
    // The paths of the selected tracks, in the list's order.
    std::vector<std::string> SelectedPaths() const;
    void PlayCurrent();
    void AddSelected();

    // LibraryView: what the library's commands tell the tab.
    void Post(std::function<void()> task) override;
    void ScanProgress(const LibraryScanProgress& progress) override;
    void ScanEnded(const LibraryScanResult& result) override;
    void TracksChanged() override;
    void Notice(const std::string& text) override;

protected:
    // The library opens when the tab is first shown, if the start-up has not opened it.
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Search();
    void ShowCount();

    LibraryCommands& library_;
    QLineEdit* search_;
    QLabel* count_;
    QTableView* list_;
    TLibraryItemModel* model_;
    QLabel* status_;
    QProgressBar* progress_;
    QPushButton* scanButton_;
    QMenu* popup_;
    std::unique_ptr<LibrarySearcher> searcher_;
    QString shownQuery_;
    bool started_ = false;
};
