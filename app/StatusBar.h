// A status bar of fixed-width text panels, addressed by number as the forms do, and the progress of
// a long load in place of the last panel.
#pragma once

#include <QLabel>
#include <QStatusBar>
#include <QVector>

#include <initializer_list>
#include <utility>

class QProgressBar;
class QPushButton;

class TStatusBar : public QStatusBar {
    Q_OBJECT
public:
    // Each panel: its width in pixels and its initial text. The last panel takes what room is left.
    TStatusBar(QWidget* parent, std::initializer_list<std::pair<int, QString>> panels);
    int PanelCount() const { return int(panels_.size()); }
    QString PanelText(int index) const { return panels_[index]->text(); }
    // A fixed panel too narrow for the text (a longer translation, a large number) widens; the last
    // panel, which takes the rest of the bar, gives up the room.
    void SetPanelText(int index, const QString& text);
    int PanelWidth(int index) const { return panels_[index]->width(); }
    // A panel of its own at the right end, hidden until shown; the numbered panels give it room.
    QLabel* AddSidePanel(const char* name, int width);

    // "done of total" on a progress bar, with a Cancel button, over the last panel until HideProgress.
    void ShowProgress(int done, int total);
    void HideProgress();
    bool ProgressShown() const;

    QProgressBar* ProgressBar1;
    QPushButton* btnCancel;

private:
    QVector<QLabel*> panels_;
    QWidget* progress_;
};
