// The scheduling button of the job window and the task's editor.

#include "JanelaTeste.h"

#include "platform/AgendadorSystemd.h"
#include "resgard/gui/TfrmTarefa.h"
#include "testsupport/GerenciadorSystemdGravado.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTimer>

namespace {

// Once the task's editor is open, hands it to the test.
void AoAbrirEditor(std::function<void(TfrmTarefa&)> _AResponder, bool* _AAberto) {
    // A zero-delay single shot runs on a later turn of the event loop. By then the click has
    // opened the editor, whose modal loop runs the timer, and the editor is the active modal
    // widget.
    QTimer::singleShot(0, [_AResponder, _AAberto] {
        auto* editor = qobject_cast<TfrmTarefa*>(QApplication::activeModalWidget());
        // A failing QVERIFY only returns from this lambda. The test learns of it because *_AAberto
        // stays false.
        QVERIFY(editor != nullptr);
        *_AAberto = true;
        _AResponder(*editor);
    });
}

} // namespace

class TstAgendar : public QObject {
    Q_OBJECT

private:
    TPastaTemporaria FPasta;
    TEnergiaGravada FEnergia;
    TGerenciadorSystemdGravado FGerenciador;
    // Unit files go under the temporary folder, and the systemd commands go to the recording
    // manager.
    plataforma::TAgendadorSystemd FAgendador{FGerenciador, FPasta / "unidades"};
    std::string FJob = FPasta / "Diario.rsg";

private slots:
    void botaoCriaATarefaEOEditorGravaOQueOUsuarioMudou() {
        TJanelaTeste janela(OpcoesTeste(FPasta, {FJob}, FEnergia));
        janela.Job().FAgendador = &FAgendador;
        janela.Job().FRelogio = [] { return TDataHora{2031, 5, 14, 8, 0, 0, 0}; };
        QVERIFY(MostrarEIniciar(janela));
        janela.Job().FChanged = false;
        // With Restore on, the task's parameters end with " /restore", which the editor check
        // below expects.
        janela.Job().CheckBoxRestore.DefinirMarcado(true);

        bool aberto = false;
        AoAbrirEditor(
            [](TfrmTarefa& editor) {
                QCOMPARE(Achar<QLineEdit>(editor, "EditComentario")->text(), QString("backup mardeno"));
                QVERIFY(Achar<QLineEdit>(editor, "EditParametros")->text().endsWith(" /auto /restore"));
                QCOMPARE(Achar<QDateEdit>(editor, "DateEditInicio")->date(), QDate(2031, 5, 14));
                QCOMPARE(Achar<QTimeEdit>(editor, "TimeEditInicio")->time(), QTime(12, 10));
                QCOMPARE(Achar<QSpinBox>(editor, "SpinEditIntervalo")->value(), 1);
                QVERIFY(Achar<QCheckBox>(editor, "CheckBoxSomenteLogado")->isChecked());
                QVERIFY(Achar<QCheckBox>(editor, "CheckBoxHabilitada")->isChecked());
                Achar<QTimeEdit>(editor, "TimeEditInicio")->setTime(QTime(3, 25));
                Achar<QSpinBox>(editor, "SpinEditIntervalo")->setValue(2);
                Achar<QCheckBox>(editor, "CheckBoxLimite")->setChecked(true);
                Achar<QSpinBox>(editor, "SpinEditLimiteHoras")->setValue(2);
                Achar<QSpinBox>(editor, "SpinEditLimiteMinutos")->setValue(30);
                // OK accepts, so the edited values are what the agendador saves.
                QTest::mouseClick(Achar<QPushButton>(editor, "ButtonOK"), Qt::LeftButton);
            },
            &aberto);
        QTest::mouseClick(Achar<QPushButton>(janela, "ButtonAgendar"), Qt::LeftButton);
        QVERIFY(aberto);
        QVERIFY(janela.Erros.empty());

        const auto tarefa = FAgendador.Ler("Diario");
        QCOMPARE(tarefa.Parametros, FJob + " /auto /restore");
        // The date stays as the editor proposed it, and the time is the one typed.
        QCOMPARE(tarefa.Inicio, (plataforma::TMomentoTarefa{2031, 5, 14, 3, 25}));
        QCOMPARE(tarefa.IntervaloDias, 2);
        // 2 hours and 30 minutes give 150 minutes.
        QCOMPARE(tarefa.LimiteMinutos, 150);

        // A second click finds it; Yes opens the editor, whose Cancel keeps the task as it is, saved again.
        janela.Respostas = {TResposta::Sim};
        aberto = false;
        AoAbrirEditor(
            [](TfrmTarefa& editor) {
                Achar<QTimeEdit>(editor, "TimeEditInicio")->setTime(QTime(5, 0));
                QTest::mouseClick(Achar<QPushButton>(editor, "ButtonCancelar"), Qt::LeftButton);
            },
            &aberto);
        // Cleared so the comparison below sees only the calls made by the second click.
        FGerenciador.Chamadas.clear();
        QTest::mouseClick(Achar<QPushButton>(janela, "ButtonAgendar"), Qt::LeftButton);
        QVERIFY(aberto);
        QCOMPARE(janela.Perguntas.back(), std::string("O agendamento \"Diario\" já existe.\r\nDejeja altear?"));
        // Cancel drops the 5:00 change, yet the task is still saved again, as the daemon-reload
        // and timer enable calls show.
        QCOMPARE(FAgendador.Ler("Diario"), tarefa);
        QCOMPARE(FGerenciador.Chamadas,
                 (std::vector<std::string>{"daemon-reload", "enable --now resgard-Diario.timer"}));
    }

    void falhaDoAgendadorVaiParaACaixaDeErro() {
        // A plain file named "bloqueio" means "bloqueio/unidades" cannot be a folder, so saving
        // the unit file fails.
        GravarArquivoTeste(FPasta / "bloqueio", "x");
        plataforma::TAgendadorSystemd bloqueado(FGerenciador, FPasta / "bloqueio/unidades");
        TJanelaTeste janela(OpcoesTeste(FPasta, {FJob}, FEnergia));
        janela.Job().FAgendador = &bloqueado;
        QVERIFY(MostrarEIniciar(janela));
        janela.Job().FChanged = false;
        QTest::mouseClick(Achar<QPushButton>(janela, "ButtonAgendar"), Qt::LeftButton);
        QCOMPARE(janela.Erros.size(), size_t(1));
        // The system's error text reaches the error box unchanged.
        QVERIFY(janela.Erros[0].find("Not a directory") != std::string::npos);
    }
};

QTEST_MAIN(TstAgendar)
#include "tst_Agendar.moc"
