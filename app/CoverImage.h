// What the windows do with tag texts and covers: a text elided where its label has no room (the whole
// text stays the label's tooltip and its "fullText" property), and a track's cover scaled into a box,
// never stretched.
#pragma once

#include <QLabel>
#include <QPixmap>

#include <string>

void SetElidedText(QLabel* label, const QString& text);

// The cover of the MP3 file at `path` scaled to fit `box` (its aspect kept, sharp on the label's
// screen); a null pixmap when the file has none or it is no image Qt reads.
QPixmap CoverPixmap(const std::string& path, QSize box, const QWidget* on);
