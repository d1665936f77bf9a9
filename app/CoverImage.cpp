/*
 * Draws label texts shortened to the room they have, offers the full text as a tooltip when it is
 * too wide, and turns the picture in a file's tag into a pixmap.
 */
#include "app/CoverImage.h"

#include "mp3info/TrackInfo.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

void ElidingLabel::paintEvent(QPaintEvent* event) {
    if (!pixmap().isNull() || wordWrap()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    const QRect room = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, room.width());
    style()->drawItemText(&painter, room, int(alignment()), palette(), isEnabled(), shown, foregroundRole());
}

// Measures against the label's present width, so call it again after the label is resized.
void SetElidedText(QLabel* label, const QString& text) {
    label->setText(text);
    const bool fits = label->fontMetrics().horizontalAdvance(text) <= label->contentsRect().width();
    label->setToolTip(fits ? QString() : text);
}

QPixmap CoverPixmap(const std::string& path, QSize box, const QWidget* on) {
    std::string mime, bytes;
    if (path.empty() || !ReadTagPicture(path.c_str(), mime, bytes))
        return {};
    QPixmap image;
    if (!image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), uint(bytes.size())))
        return {};
    const qreal ratio = on != nullptr ? on->devicePixelRatioF() : 1.0;
    // Scaled in device pixels: a 50-pixel box at ratio 2 gets up to 100, and the ratio set below
    // shows them as 50.
    QPixmap scaled = image.scaled(box * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    return scaled;
}
