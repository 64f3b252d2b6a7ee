#pragma once

// The hibernation countdown: "Hibernar em?" and the seconds left; it answers Yes by itself when they run
// out. The result is Accepted for Yes (the user or the countdown), TfrmHibernar::cNao for No, and Rejected
// when the window was closed by its close box.

#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;

class TfrmHibernar : public QDialog {
public:
    static constexpr int cNao = 2;

    // _APeriodoMs is the length of one countdown step (one second; tests shorten it).
    explicit TfrmHibernar(QWidget* _APai, int _APeriodoMs = 1000);

    // One countdown step: the seconds left go down by one; at 0 the window answers Yes.
    void Timer1Timer();

private:
    QLabel* FLabelEm = nullptr;
    QPushButton* FButtonSim = nullptr;
    QTimer* FTimer1 = nullptr;
};
