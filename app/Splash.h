// The borderless splash window: it shows the logo, runs the start-up sequence as soon as it is on
// screen and closes when that ends.
#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QTimer;

class TSplash : public QDialog {
    Q_OBJECT
public:
    // startup runs once, from Timer1, which the splash's first paint starts; the splash closes afterwards.
    // Without one the splash only shows.
    explicit TSplash(std::function<void()> startup, QWidget* parent = nullptr);

    void LoadForm1();
    void Timer1Timer();

    QLabel* Image1;
    QLabel* lblStatus;
    QTimer* Timer1;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void()> Startup;
    bool started_ = false;
};
