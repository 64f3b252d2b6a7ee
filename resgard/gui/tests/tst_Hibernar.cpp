// The hibernation countdown window, alone and as the end of a run offers it.

#include "JanelaTeste.h"

#include "resgard/gui/TfrmHibernar.h"
#include "resgard/system/Hibernacao.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

class TstHibernar : public QObject {
    Q_OBJECT

private:
    TPastaTemporaria FPasta;
    TEnergiaGravada FEnergia;

    // Acts on the countdown as soon as it is open.
    static void AoAbrir(std::function<void(QDialog&)> _AAcao) {
        // Runs on a later event-loop turn, inside the countdown's modal loop, so the dialog is the
        // active modal widget.
        QTimer::singleShot(0, [_AAcao] {
            auto* contagem = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(contagem != nullptr);
            _AAcao(*contagem);
        });
    }

private slots:
    void janelaComTextosTamanhoEOrdem() {
        TJanelaTeste principal(OpcoesTeste(FPasta, {FPasta / "job.rsg"}, FEnergia));
        QVERIFY(MostrarEIniciar(principal));
        // Default period of 1000 ms, which the interval check below expects.
        TfrmHibernar contagem(&principal);
        contagem.show();
        QVERIFY(QTest::qWaitForWindowExposed(&contagem));
        QCOMPARE(contagem.windowTitle(), QString("Resgard"));
        QVERIFY(contagem.windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(contagem.size(), QSize(318, 170));
        // The countdown is centred over its parent to within 2 pixels.
        QVERIFY((contagem.geometry().center() - principal.geometry().center()).manhattanLength() <= 2);
        QCOMPARE(Achar<QLabel>(contagem, "Label1")->text(), QString("Hibernar em?"));
        auto* em = Achar<QLabel>(contagem, "LabelEm");
        QCOMPARE(em->text(), QString("30"));
        QCOMPARE(em->font().pixelSize(), 32);
        QVERIFY(em->alignment() & Qt::AlignHCenter);
        auto* nao = Achar<QPushButton>(contagem, "ButtonNao");
        auto* sim = Achar<QPushButton>(contagem, "ButtonSim");
        QCOMPARE(nao->text(), QString("Não"));
        QCOMPARE(sim->text(), QString("Sim"));
        QCOMPARE(contagem.focusWidget(), nao);
        QCOMPARE(nao->nextInFocusChain(), sim);
        auto* timer = Achar<QTimer>(contagem, "Timer1");
        QCOMPARE(timer->interval(), 1000);
        QVERIFY(timer->isActive());
        // Runs one step directly instead of waiting for the timer.
        contagem.Timer1Timer();
        QCOMPARE(em->text(), QString("29"));
    }

    void contagemRespondeSimSozinha() {
        // A 2 ms period lets the 30 steps finish quickly, after which the countdown clicks Yes
        // itself.
        TfrmHibernar contagem(nullptr, 2);
        QCOMPARE(contagem.exec(), int(QDialog::Accepted));
        // The label holds 0 after the step that clicked Yes.
        QCOMPARE(Achar<QLabel>(contagem, "LabelEm")->text(), QString("0"));
    }

    void naoECaixaDeFecharNaoHibernam() {
        TJanelaTeste janela(OpcoesTeste(FPasta, {FPasta / "job.rsg"}, FEnergia));
        QVERIFY(MostrarEIniciar(janela));
        TnfrmBackup& job = janela.Job();
        job.CheckBoxHibernar.DefinirMarcado(true);
        // Reset so that only the requests made by the offers below are counted.
        FEnergia.Pedidos = 0;

        AoAbrir(
            [](QDialog& contagem) { QTest::mouseClick(Achar<QPushButton>(contagem, "ButtonNao"), Qt::LeftButton); });
        // OferecerHibernacao runs the countdown modally and returns once the dialog has closed.
        OferecerHibernacao(job);
        QCOMPARE(FEnergia.Pedidos, 0);

        // close() gives Rejected, which must not hibernate either.
        AoAbrir([](QDialog& contagem) { contagem.close(); });
        OferecerHibernacao(job);
        QCOMPARE(FEnergia.Pedidos, 0);

        // Nobody answers: the countdown says Yes by itself and the machine is asked to hibernate.
        OferecerHibernacao(job);
        QCOMPARE(FEnergia.Pedidos, 1);

        AoAbrir(
            [](QDialog& contagem) { QTest::mouseClick(Achar<QPushButton>(contagem, "ButtonSim"), Qt::LeftButton); });
        OferecerHibernacao(job);
        QCOMPARE(FEnergia.Pedidos, 2);

        // With the option off no window is shown.
        job.CheckBoxHibernar.DefinirMarcado(false);
        OferecerHibernacao(job);
        QCOMPARE(FEnergia.Pedidos, 2);
    }
};

QTEST_MAIN(TstHibernar)
#include "tst_Hibernar.moc"
