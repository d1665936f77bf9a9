/*
 * Lays out a row of sunken text panels and a progress row that takes turns with the last panel.
 * The constructor builds both and leaves the progress row hidden; ShowProgress and HideProgress
 * swap the two, with the hidden state of progress_ as the only record of which one shows. The last
 * panel is found through panels_.back(), so the bar needs at least one panel.
 */
#include "app/StatusBar.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>

TStatusBar::TStatusBar(QWidget* parent, std::initializer_list<std::pair<int, QString>> panels)
    : QStatusBar(parent) {
    setSizeGripEnabled(false);
    // The panels have the forms' pixel widths; a slightly smaller face keeps their texts whole.
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() - 1);
    setFont(small);
    int i = 0;
    for (const auto& [width, text] : panels) {
        auto* panel = new QLabel(text, this);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i++));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setTextFormat(Qt::PlainText);
        panel->setIndent(2);
        // i was already advanced for the object name, so with three panels the third one sees i ==
        // 3 and is the last.
        const bool last = i == int(panels.size());
        if (last) // its width is the rest of the bar, whatever text it shows
            panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        else
            panel->setFixedWidth(width);
        addWidget(panel, last ? 1 : 0);
        panels_.push_back(panel);
    }

    // The load's progress takes the last panel's place while it shows; the panel keeps its text.
    progress_ = new QWidget(this);
    progress_->setObjectName("LoadProgress");
    progress_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(progress_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    ProgressBar1 = new QProgressBar(progress_);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setFormat(tr("%v of %m"));
    ProgressBar1->setAlignment(Qt::AlignCenter);
    ProgressBar1->setMaximumHeight(16);
    btnCancel = new QPushButton(tr("Cancel"), progress_);
    btnCancel->setObjectName("btnCancel");
    btnCancel->setToolTip(tr("Stop loading (Esc)"));
    btnCancel->setMaximumHeight(18);
    btnCancel->setFocusPolicy(Qt::NoFocus); // Escape cancels wherever the focus is
    row->addWidget(ProgressBar1, 1);
    row->addWidget(btnCancel);
    addWidget(progress_, 1);
    progress_->hide();
}

// index counts from 0 and must name an existing panel; it is not checked. A fixed panel grows to
// fit its text and does not shrink again, so changing texts do not make the row jump back and
// forth.
void TStatusBar::SetPanelText(int index, const QString& text) {
    QLabel* panel = panels_[index];
    panel->setText(text);
    if (panel == panels_.back())
        return;
    // Text, both frame edges, the indent and 2 pixels to spare: a text 50 wide with frame width 1
    // and indent 2 needs 50 + 2 + 4 + 2 = 58.
    const int needed = panel->fontMetrics().horizontalAdvance(text) + 2 * panel->frameWidth() +
                       2 * std::max(panel->indent(), 0) + 2;
    if (needed > panel->width())
        panel->setFixedWidth(needed);
}

// The panel sits at the right end as a permanent widget and starts hidden, so the caller shows it
// when needed. It is not in panels_, so SetPanelText does not reach it.
QLabel* TStatusBar::AddSidePanel(const char* name, int width) {
    auto* panel = new QLabel(this);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setTextFormat(Qt::PlainText);
    panel->setIndent(2);
    panel->setFixedWidth(width);
    addPermanentWidget(panel);
    panel->hide();
    return panel;
}

void TStatusBar::ShowProgress(int done, int total) {
    // The range goes first, because QProgressBar ignores a value outside its current range. A
    // total of 0 turns the bar into a busy indicator.
    ProgressBar1->setRange(0, total);
    ProgressBar1->setValue(done);
    // isHidden() tells whether the row itself was hidden, so the swap works even before the window
    // is on screen, when isVisible() would be false.
    if (progress_->isHidden()) {
        panels_.back()->hide();
        progress_->show();
    }
}

void TStatusBar::HideProgress() {
    if (progress_->isHidden())
        return;
    progress_->hide();
    panels_.back()->show();
}

bool TStatusBar::ProgressShown() const {
    return !progress_->isHidden();
}
