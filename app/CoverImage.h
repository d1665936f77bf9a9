// What the windows do with tag texts and covers: a label that shows a text it cannot hold elided, its
// text and tooltip whole, and a track's cover scaled into a box, never stretched.
#pragma once

#include <QLabel>
#include <QPixmap>

#include <string>

// A one-line label whose text stays whole (text() gives all of it) and is drawn elided where the
// label has no room.
class ElidingLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Sets the label's text whole; a text the label cannot hold becomes its tooltip too.
void SetElidedText(QLabel* label, const QString& text);

// The cover of the MP3 file at `path` scaled to fit `box` (its aspect kept, sharp on the label's
// screen); a null pixmap when the file has none or it is no image Qt reads.
QPixmap CoverPixmap(const std::string& path, QSize box, const QWidget* on);
