// The borderless splash window; its timer runs the start-up sequence on its second tick.
#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QTimer;

class TSplash : public QDialog {
    Q_OBJECT
public:
    // startup runs once, on the second tick of Timer1; the splash closes afterwards.
    explicit TSplash(std::function<void()> startup, QWidget* parent = nullptr);

    void LoadForm1();
    void Timer1Timer();

    QLabel* Image1;
    QLabel* lblStatus;
    QTimer* Timer1;
    int TickCount = 0;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::function<void()> Startup;
};
