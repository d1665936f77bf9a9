// A status bar of fixed-width text panels, addressed by number as the forms do.
#pragma once

#include <QLabel>
#include <QStatusBar>
#include <QVector>

#include <initializer_list>
#include <utility>

class TStatusBar : public QStatusBar {
    Q_OBJECT
public:
    // Each panel: its width in pixels and its initial text. The last panel takes what room is left.
    TStatusBar(QWidget* parent, std::initializer_list<std::pair<int, const char*>> panels);
    int PanelCount() const { return int(Panels.size()); }
    QString PanelText(int index) const { return Panels[index]->text(); }
    void SetPanelText(int index, const QString& text) { Panels[index]->setText(text); }
    int PanelWidth(int index) const { return Panels[index]->width(); }

private:
    QVector<QLabel*> Panels;
};
