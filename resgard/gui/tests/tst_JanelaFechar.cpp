// Closing the job window with its save prompts, and the window's own boxes and file dialogs.

#include "JanelaTeste.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

namespace {

QString Q(const std::string& _ATexto) {
    return QString::fromStdString(_ATexto);
}

// Once the next modal box or dialog is open, hands it to the test's answer.
template <typename TDialogo> void AoAbrir(std::function<void(TDialogo&)> _AResponder) {
    // The zero-delay timer fires only after the next call has opened its modal box and entered
    // that box's event loop, so the box is then the active modal widget. It must be scheduled
    // before that call, which blocks until the box closes.
    QTimer::singleShot(0, [_AResponder] {
        auto* dialogo = qobject_cast<TDialogo*>(QApplication::activeModalWidget());
        // On failure QVERIFY returns from this lambda, so the answer is not given.
        QVERIFY(dialogo != nullptr);
        _AResponder(*dialogo);
    });
}

// Sorting makes the comparison independent of the order the style lays the buttons out.
QStringList TextosDosBotoes(const QMessageBox& _ACaixa) {
    QStringList textos;
    for (const QAbstractButton* botao : _ACaixa.buttons())
        textos << botao->text();
    textos.sort();
    return textos;
}

} // namespace

// Closing checks drive a TJanelaTeste with scripted answers: Respostas are used in order and
// Perguntas records each question. The last test opens the real boxes of TJanelaBackup and answers
// them through AoAbrir.
class TstJanelaFechar : public QObject {
    Q_OBJECT

private:
    TPastaTemporaria FPasta;
    TEnergiaGravada FEnergia;
    // Members are initialised in declaration order, so FPasta must stay declared above FJob.
    std::string FJob = FPasta / "job.rsg";

    // A shown window whose job has one change that is not saved.
    void Alterar(TJanelaTeste& _AJanela) {
        // The check before the typing and the one after it show that the typed character alone
        // marks the job as changed.
        QVERIFY(MostrarEIniciar(_AJanela));
        QVERIFY(!_AJanela.Job().FChanged);
        // End first, so the "x" is appended to the mask rather than inserted at the cursor.
        QTest::keyClick(Achar<QLineEdit>(_AJanela, "EditMascara"), Qt::Key_End);
        QTest::keyClicks(Achar<QLineEdit>(_AJanela, "EditMascara"), "x");
        QVERIFY(_AJanela.Job().FChanged);
    }

private slots:
    // Runs before each test, so every test starts without saved job files and ArquivoExisteTeste
    // shows exactly what closing wrote.
    void init() {
        std::remove(FJob.c_str());
        std::remove((FPasta / "outro.rsg").c_str());
    }

    void semMudancaFechaSemPerguntar() {
        TJanelaTeste janela(OpcoesTeste(FPasta, {FJob}, FEnergia));
        QVERIFY(MostrarEIniciar(janela));
        // The restore option and the tab mark nothing: no question either.
        janela.Job().CheckBoxRestore.DefinirMarcado(true);
        janela.Job().PageControl1.DefinirIndice(0);
        QVERIFY(janela.close());
        QVERIFY(janela.Perguntas.empty());
        QVERIFY(!ArquivoExisteTeste(FJob));
    }

    void alteradoPerguntaEGravaPorCima() {
        TJanelaTeste janela(OpcoesTeste(FPasta, {FJob}, FEnergia));
        Alterar(janela);
        // The first Sim answers the save question and the second answers the overwrite question,
        // as the recorded Perguntas show.
        janela.Respostas = {TResposta::Sim, TResposta::Sim};
        QVERIFY(janela.close());
        QCOMPARE(janela.Perguntas,
                 (std::vector<std::string>{"Gravar Origem/Destino?\r\n" + FJob, "Sobrescrever arquivo?\r\n" + FJob}));
        // The mask's initial text followed by the typed "x" proves the edited value reached the
        // file.
        QVERIFY(LerArquivoTeste(FJob).find("EditMascara=YYMMDDHHNNx\r\n") != std::string::npos);
        QVERIFY(!janela.Job().FChanged);
    }

    void naoNaoGravaEFecha() {
        TJanelaTeste janela(OpcoesTeste(FPasta, {FJob}, FEnergia));
        Alterar(janela);
        janela.Respostas = {TResposta::Nao};
        QVERIFY(janela.close());
        QVERIFY(!ArquivoExisteTeste(FJob));
    }

    void gravarComoPeloDialogoOuCancelar() {
        TJanelaTeste janela(OpcoesTeste(FPasta, {FJob}, FEnergia));
        Alterar(janela);
        // The Nao refuses overwriting the job file, so the save dialog is offered and takes the
        // path from ArquivosEscolhidos.
        janela.Respostas = {TResposta::Sim, TResposta::Nao};
        janela.ArquivosEscolhidos = {FPasta / "outro.rsg"};
        QVERIFY(janela.close());
        QCOMPARE(janela.Perguntas.back(), "salvar:" + FJob);
        QVERIFY(ArquivoExisteTeste(FPasta / "outro.rsg"));
        QVERIFY(!ArquivoExisteTeste(FJob));
        // The title keeps the path the window was started with.
        QCOMPARE(janela.windowTitle(), Q("Mardeno - Backup [" + FJob + "]"));

        TJanelaTeste outra(OpcoesTeste(FPasta, {FJob}, FEnergia));
        Alterar(outra);
        outra.Respostas = {TResposta::Sim, TResposta::Nao};
        // With no file chosen, closing still succeeds and nothing is written.
        outra.ArquivosEscolhidos = {std::nullopt};
        QVERIFY(outra.close());
        QVERIFY(!ArquivoExisteTeste(FJob));
    }

    void gravacaoQueFalhaMantemAJanelaAberta() {
        // Because "regular" is a file, job.rsg cannot be created under it, so saving fails.
        GravarArquivoTeste(FPasta / "regular", "um arquivo, não uma pasta");
        const std::string job = FPasta / "regular/job.rsg";
        TJanelaTeste janela(OpcoesTeste(FPasta, {job}, FEnergia));
        QVERIFY(MostrarEIniciar(janela));
        // Errors raised while loading the unreadable path are counted here, so only the failed
        // save is checked below.
        const size_t errosDoInicio = janela.Erros.size();
        QTest::keyClick(Achar<QLineEdit>(janela, "EditMascara"), Qt::Key_End);
        QTest::keyClicks(Achar<QLineEdit>(janela, "EditMascara"), "x");
        janela.Respostas = {TResposta::Sim, TResposta::Sim};
        QVERIFY(!janela.close());
        QVERIFY(janela.isVisible());
        QCOMPARE(janela.Erros.size(), errosDoInicio + 1);
        QVERIFY(janela.Job().FChanged);
        // Closing again asks again.
        janela.Respostas = {TResposta::Nao};
        QVERIFY(janela.close());
        // The three questions are save and overwrite on the first close, then save again on the
        // second close.
        QCOMPARE(janela.Perguntas.size(), size_t(3));
    }

    void caixasEDialogosDaJanela() {
        // TJanelaBackup rather than TJanelaTeste, so real message boxes and file dialogs open.
        TJanelaBackup janela(OpcoesTeste(FPasta, {FJob}, FEnergia));
        QVERIFY(MostrarEIniciar(janela));

        AoAbrir<QMessageBox>([](QMessageBox& caixa) {
            // The "\r\n" passed in shows as "\n" in the box.
            QCOMPARE(caixa.text(), QString("Gravar Origem/Destino?\n/x.rsg"));
            QCOMPARE(caixa.icon(), QMessageBox::Question);
            // The second argument true adds the Cancelar button, which is missing in the next box.
            QCOMPARE(TextosDosBotoes(caixa), (QStringList{"&Não", "&Sim", "Cancelar"}));
            caixa.button(QMessageBox::Cancel)->click();
        });
        QCOMPARE(janela.Confirmar("Gravar Origem/Destino?\r\n/x.rsg", true), TResposta::Cancelar);

        AoAbrir<QMessageBox>([](QMessageBox& caixa) {
            QCOMPARE(TextosDosBotoes(caixa), (QStringList{"&Não", "&Sim"}));
            caixa.button(QMessageBox::No)->click();
        });
        QCOMPARE(janela.Confirmar("Cancelar Resgard?"), TResposta::Nao);

        AoAbrir<QMessageBox>([](QMessageBox& caixa) {
            QCOMPARE(caixa.windowTitle(), QString("Mardeno - Backup [/x.rsg]"));
            QCOMPARE(caixa.icon(), QMessageBox::Question);
            caixa.button(QMessageBox::Yes)->click();
        });
        QCOMPARE(janela.Perguntar("Não Copiado: [1]/d1/a.7z", "Mardeno - Backup [/x.rsg]"), TResposta::Sim);

        // Text with markup characters shows as it is.
        AoAbrir<QMessageBox>([](QMessageBox& caixa) {
            QCOMPARE(caixa.icon(), QMessageBox::Critical);
            QCOMPARE(caixa.textFormat(), Qt::PlainText);
            QCOMPARE(caixa.text(), QString("<b>falhou</b>"));
            caixa.button(QMessageBox::Ok)->click();
        });
        janela.MostrarErro("<b>falhou</b>");

        // The save dialog proposes the job file and adds "rsg" to a name without extension.
        AoAbrir<QFileDialog>([this](QFileDialog& dialogo) {
            QCOMPARE(dialogo.acceptMode(), QFileDialog::AcceptSave);
            QCOMPARE(dialogo.defaultSuffix(), QString("rsg"));
            // The dialog starts in the job file's folder; Caminho() ends with a separator, hence
            // the added "/".
            QCOMPARE(dialogo.directory().absolutePath() + "/", Q(FPasta.Caminho()));
            dialogo.selectFile("novo");
            static_cast<QDialog&>(dialogo).accept();
        });
        // The name "novo" gets the default suffix, giving novo.rsg.
        QCOMPARE(Q(janela.EscolherArquivoGravar(FJob, "rsg").value_or("")), Q(FPasta / "novo.rsg"));
        AoAbrir<QFileDialog>([](QFileDialog& dialogo) { dialogo.reject(); });
        // A rejected dialog yields an empty optional.
        QVERIFY(!janela.EscolherArquivoGravar(FJob, "rsg"));

        // The folder picker, with its title.
        GravarArquivoTeste(FPasta / "escolhida/x", "x");
        AoAbrir<QFileDialog>([this](QFileDialog& dialogo) {
            QCOMPARE(dialogo.windowTitle(), QString("Selecione o Diretório/Pasta:"));
            dialogo.setDirectory(Q(FPasta / "escolhida"));
            static_cast<QDialog&>(dialogo).accept();
        });
        QCOMPARE(Q(janela.EscolherPasta("Selecione o Diretório/Pasta:").value_or("")), Q(FPasta / "escolhida"));
    }
};

// Q_OBJECT is in a .cpp, so the generated moc file must be included here.
QTEST_MAIN(TstJanelaFechar)
#include "tst_JanelaFechar.moc"
