#include "app/CoverImage.h"

#include "mp3info/TrackInfo.h"

#include <QFontMetrics>

void SetElidedText(QLabel* label, const QString& text) {
    label->setProperty("fullText", text);
    const QString shown = label->fontMetrics().elidedText(text, Qt::ElideRight, label->width());
    label->setText(shown);
    label->setToolTip(shown == text ? QString() : text);
}

QPixmap CoverPixmap(const std::string& path, QSize box, const QWidget* on) {
    std::string mime, bytes;
    if (path.empty() || !ReadTagPicture(path.c_str(), mime, bytes))
        return {};
    QPixmap image;
    if (!image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), uint(bytes.size())))
        return {};
    const qreal ratio = on != nullptr ? on->devicePixelRatioF() : 1.0;
    QPixmap scaled = image.scaled(box * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    return scaled;
}
