#include "app/Splash.h"

#include "app/CaptionFit.h"
#include "app/ErrorBox.h"
#include "app/FormFont.h"

#include <QLabel>
#include <QPixmap>
#include <QTimer>

TSplash::TSplash(std::function<void()> startup, QWidget* parent)
    : QDialog(parent), Startup(std::move(startup)) {
    setObjectName("Splash");
    UseFormFont(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(299, 141);
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(0, 0, 305, 145);
    lblStatus = new QLabel(tr("Compiled May 6, 1997"), this);
    lblStatus->setObjectName("lblStatus");
    lblStatus->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblStatus->setAttribute(Qt::WA_TranslucentBackground);
    lblStatus->setStyleSheet("color: white; background: transparent;");
    lblStatus->setGeometry(120, 120, 174, 16);
    // Started by the first paint: start-up begins as soon as the logo is on screen, with no wait of
    // its own, and the event that painted it is over.
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(0);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &TSplash::Timer1Timer);
    FitCaptions(this); // a translation may need more room than the English text
}

void TSplash::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    LoadForm1();
}

void TSplash::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    if (Startup && !started_ && !Timer1->isActive())
        Timer1->start();
}

void TSplash::LoadForm1() {
    if (Image1->pixmap().isNull())
        Image1->setPixmap(QPixmap(":/logo.bmp"));
}

void TSplash::Timer1Timer() {
    if (started_ || !Startup)
        return;
    started_ = true;
    Timer1->stop();
    // A failed start-up is shown once; the splash closes either way so the program can be used.
    RunGuarded(Startup);
    accept();
}
