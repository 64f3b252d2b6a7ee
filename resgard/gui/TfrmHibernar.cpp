/*
 * Shows a modal countdown that answers Yes by itself. A timer with the given period lowers the
 * number in the large label on each tick. When the number reaches zero the timer clicks Yes, which
 * accepts the dialog exactly as a user click would. No ends the dialog with cNao, and the finished
 * signal stops the timer whichever way the dialog closes.
 */
#include "resgard/gui/TfrmHibernar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TfrmHibernar::TfrmHibernar(QWidget* _APai, int _APeriodoMs) : QDialog(_APai) {
    setObjectName("frmHibernar");
    setWindowTitle("Resgard");
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(318, 170);

    auto* label1 = new QLabel("Hibernar em?", this);
    label1->setObjectName("Label1");
    FLabelEm = new QLabel("30", this);
    FLabelEm->setObjectName("LabelEm");
    FLabelEm->setAlignment(Qt::AlignCenter);
    QFont grande = FLabelEm->font();
    grande.setPixelSize(32);
    FLabelEm->setFont(grande);

    auto* buttonNao = new QPushButton("Não", this);
    buttonNao->setObjectName("ButtonNao");
    FButtonSim = new QPushButton("Sim", this);
    FButtonSim->setObjectName("ButtonSim");
    // done(cNao) gives a result that is neither Accepted nor Rejected, so callers can tell No
    // apart from the close box.
    connect(buttonNao, &QPushButton::clicked, this, [this] { done(cNao); });
    connect(FButtonSim, &QPushButton::clicked, this, &QDialog::accept);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(buttonNao);
    botoes->addWidget(FButtonSim);
    botoes->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label1);
    layout->addWidget(FLabelEm, 1);
    layout->addLayout(botoes);
    // "Não" comes first, so that a key pressed by chance does not hibernate the machine.
    setTabOrder(buttonNao, FButtonSim);
    buttonNao->setFocus();

    FTimer1 = new QTimer(this);
    FTimer1->setObjectName("Timer1");
    FTimer1->setInterval(_APeriodoMs);
    connect(FTimer1, &QTimer::timeout, this, &TfrmHibernar::Timer1Timer);
    // finished covers Yes, No and the close box alike, so no tick reaches a closed dialog.
    connect(this, &QDialog::finished, FTimer1, &QTimer::stop);
    FTimer1->start();
}

void TfrmHibernar::Timer1Timer() {
    // The seconds left live only in the label's text.
    FLabelEm->setText(QString::number(FLabelEm->text().toInt() - 1));
    // Starting from "30" with the default 1000 ms period, Yes is clicked on the 30th tick, about
    // 30 seconds in.
    if (FLabelEm->text().toInt() <= 0)
        FButtonSim->click();
}
