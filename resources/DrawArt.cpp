// Draws Tunaria's logo and icons. Run it by hand when the art changes:
//   cmake --build build --target draw_art && QT_QPA_PLATFORM=offscreen build/bin/draw_art resources/
// The files it writes are kept in the repository and compiled in through resources.qrc.
#include <QApplication>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QString>

namespace {

// A tuna seen from the side: a long body, a forked tail and one eye.
void DrawFish(QPainter& p, QRectF body, QColor colour) {
    // The nose is at the left edge: the first curve runs along the back to the middle of the right
    // edge, the second returns along the belly. The control points near the head stand 0.15 h
    // outside `body`, so the fish is thickest towards the front.
    QPainterPath fish;
    const qreal h = body.height();
    fish.moveTo(body.left(), body.center().y());
    fish.cubicTo(body.left() + body.width() * 0.25, body.top() - h * 0.15, body.right() - body.width() * 0.2,
                 body.top(), body.right(), body.center().y());
    fish.cubicTo(body.right() - body.width() * 0.2, body.bottom(), body.left() + body.width() * 0.25,
                 body.bottom() + h * 0.15, body.left(), body.center().y());
    QPainterPath tail;
    // The tail starts 2 units inside the body so that both shapes overlap and unite into one. It
    // reaches 0.7 h past `body`, which callers must leave room for: the logo's fish ends at 14 +
    // 68 + 21 = 103, short of the title at 122.
    tail.moveTo(body.right() - 2, body.center().y());
    tail.lineTo(body.right() + h * 0.7, body.top() - h * 0.1);
    tail.lineTo(body.right() + h * 0.45, body.center().y());
    tail.lineTo(body.right() + h * 0.7, body.bottom() + h * 0.1);
    tail.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(fish.united(tail));
    p.setBrush(QColor(20, 40, 70));
    p.drawEllipse(QPointF(body.left() + body.width() * 0.15, body.center().y() - h * 0.1), h * 0.08, h * 0.08);
}

// An eighth note: a head, a stem and a flag.
void DrawNote(QPainter& p, QPointF head, qreal size, QColor colour) {
    // The stem stands 0.32 of the size right of the head's centre, within the head's half width of
    // 0.4, so the two join without a gap.
    p.setPen(QPen(colour, size * 0.14, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(head + QPointF(size * 0.32, 0), head + QPointF(size * 0.32, -size * 1.6));
    p.drawLine(head + QPointF(size * 0.32, -size * 1.6), head + QPointF(size * 0.8, -size * 1.1));
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(head, size * 0.4, size * 0.3);
}

QImage Logo() {
    QImage image(300, 140, QImage::Format_RGB888);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sea(0, 0, 0, 140);
    sea.setColorAt(0, QColor(16, 60, 110));
    sea.setColorAt(1, QColor(8, 130, 140));
    // A new QImage holds undefined pixels; the gradient covers them all before anything else is
    // drawn.
    p.fillRect(image.rect(), sea);
    DrawFish(p, QRectF(14, 54, 68, 30), QColor(200, 214, 226));
    DrawNote(p, QPointF(196, 38), 14, QColor(170, 255, 120));
    DrawNote(p, QPointF(220, 30), 11, QColor(170, 255, 120));
    QFont title("DejaVu Sans", 26, QFont::Bold);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRectF(122, 50, 176, 48), Qt::AlignLeft | Qt::AlignVCenter, "Tunaria");
    QFont sub("DejaVu Sans", 9);
    p.setFont(sub);
    p.setPen(QColor(210, 235, 240));
    p.drawText(QRectF(124, 94, 174, 20), Qt::AlignLeft | Qt::AlignVCenter, "MP3 Playlist Manager");
    return image;
}

QImage Icon(int size, bool withNote) {
    QImage image(size, size, QImage::Format_ARGB32);
    // Without this the corners outside the rounded square would keep undefined pixels instead of
    // being clear.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sea(0, 0, 0, size);
    sea.setColorAt(0, QColor(16, 60, 110));
    sea.setColorAt(1, QColor(8, 130, 140));
    p.setPen(Qt::NoPen);
    p.setBrush(sea);
    p.drawRoundedRect(QRectF(0, 0, size, size), size * 0.18, size * 0.18);
    DrawFish(p, QRectF(size * 0.08, size * 0.45, size * 0.55, size * 0.3), QColor(200, 214, 226));
    if (withNote)
        DrawNote(p, QPointF(size * 0.55, size * 0.34), size * 0.2, QColor(170, 255, 120));
    return image;
}

} // namespace

int main(int argc, char** argv) {
    // Drawing text needs the application object, so it exists before the first picture is made.
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString(argv[1]) + "/" : QString();
    bool ok = Logo().save(folder + "logo.bmp", "BMP");
    // The save stands before `&& ok`, so an earlier failure does not keep this file from being
    // written, yet still makes the exit code 1.
    ok = Icon(64, true).save(folder + "mainicon.png", "PNG") && ok;
    ok = Icon(32, false).save(folder + "logoicon.png", "PNG") && ok;
    return ok ? 0 : 1;
}
