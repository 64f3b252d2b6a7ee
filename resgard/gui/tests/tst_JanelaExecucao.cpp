// Runs from the window: real jobs with 7-Zip and with the internal ZIP writer, a second click and the cancel
// command during 7-Zip, closing refused while a run goes on, and the unattended start-up.

#include "JanelaTeste.h"

#include "resgard/run/Execucao.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <filesystem>

namespace {

QString Q(const std::string& _ATexto) {
    return QString::fromStdString(_ATexto);
}

std::vector<std::string> ArquivosCom(const std::string& _APasta, const std::string& _AExtensao) {
    std::vector<std::string> arquivos;
    if (std::filesystem::exists(_APasta))
        for (const auto& entrada : std::filesystem::directory_iterator(_APasta))
            if (entrada.path().extension() == _AExtensao)
                arquivos.push_back(entrada.path());
    return arquivos;
}

int ContarComeco(const std::vector<QString>& _ATextos, const QString& _AComeco) {
    return static_cast<int>(
        std::count_if(_ATextos.begin(), _ATextos.end(), [&](const QString& t) { return t.startsWith(_AComeco); }));
}

} // namespace

class TstJanelaExecucao : public QObject {
    Q_OBJECT

private:
    TPastaTemporaria FPasta;
    TEnergiaGravada FEnergia;

    // A job without databases: one source folder, the first destination in the temporary folder.
    void PrepararJob(TnfrmBackup& _AJob) {
        _AJob.RemoverTodasEntradas();
        _AJob.MemoBackup.DefinirLinhas({FPasta / "dados/", ""});
        _AJob.EditDestino.DefinirLinhas({FPasta / "d0"});
        _AJob.FChanged = false;
    }

private slots:
    void initTestCase() {
        GravarArquivoTeste(FPasta / "dados/a.txt", "conteúdo a");
        GravarArquivoTeste(FPasta / "dados/sub/b.txt", std::string(300 * 1024, 'b'));
    }

    void execucaoRealCom7ZipEComZip() {
        TJanelaTeste janela(OpcoesTeste(FPasta, {FPasta / "job.rsg"}, FEnergia));
        QVERIFY(MostrarEIniciar(janela));
        TnfrmBackup& job = janela.Job();
        PrepararJob(job);
        auto* iniciar = Achar<QPushButton>(janela, "ButtonIniciarResgard");
        auto* status = Achar<QLabel>(janela, "Label7");

        QTest::mouseClick(iniciar, Qt::LeftButton);
        QVERIFY2(janela.Erros.empty(), janela.Erros.empty() ? "" : janela.Erros[0].c_str());
        QCOMPARE(ArquivosCom(FPasta / "d0", ".7z").size(), size_t(1));
        // 7-Zip's output went through the status line; the run ended with the summary.
        QVERIFY(ContarComeco(janela.Status, "Creating archive") + ContarComeco(janela.Status, "Everything is Ok") > 0);
        QVERIFY2(status->text().startsWith("Backup Finalizado! Com ") && status->text().contains(",00 kb Em 00:00:"),
                 qPrintable(status->text()));
        QCOMPARE(janela.Status.back(), status->text());
        // The bar is shown during the run and hidden at its end; the pointer is back.
        QCOMPARE(janela.Visibilidades.front(), true);
        QCOMPARE(janela.Visibilidades.back(), false);
        QVERIFY(!Achar<QProgressBar>(janela, "ProgressBarResgard")->isVisible());
        QVERIFY(QApplication::overrideCursor() == nullptr);
        QCOMPARE(janela.Esperas, 1);
        // What the run changed in the job shows in the window: the empty source line is gone, the first
        // destination ends with the separator.
        QCOMPARE(Achar<QPlainTextEdit>(janela, "MemoBackup")->toPlainText(), Q(FPasta / "dados/"));
        QCOMPARE(Achar<QPlainTextEdit>(janela, "EditDestino")->toPlainText(), Q(FPasta / "d0/"));
        QVERIFY(job.FChanged);
        QCOMPARE(janela.Resultado(), 0);

        // The internal ZIP writer: each file on the status line, the bar's maximum at 100.
        Achar<QCheckBox>(janela, "CheckBoxUsar7Zip")->click();
        janela.Status.clear();
        janela.Progresso.clear();
        QTest::mouseClick(iniciar, Qt::LeftButton);
        QVERIFY(janela.Erros.empty());
        QCOMPARE(ArquivosCom(FPasta / "d0", ".zip").size(), size_t(1));
        QVERIFY(std::find(janela.Status.begin(), janela.Status.end(), Q("Arquivo: " + (FPasta / "dados/a.txt"))) !=
                janela.Status.end());
        QVERIFY(!janela.Progresso.empty());
        QCOMPARE(janela.Progresso.back().first, 100);
        QVERIFY(status->text().startsWith("Backup Finalizado! Com "));
        QVERIFY(!Achar<QProgressBar>(janela, "ProgressBarResgard")->isVisible());
        QVERIFY(janela.Mensagens.empty());
    }

    void segundoCliqueNadaFazFecharRecusadoECancelarEncerra7Zip() {
        TPastaTemporaria pasta;
        GravarArquivoTeste(pasta / "grande/aleatorio.bin", BytesAleatoriosTeste(60000000, 1));
        TJanelaTeste janela(OpcoesTeste(pasta, {pasta / "job.rsg"}, FEnergia));
        QVERIFY(MostrarEIniciar(janela));
        TnfrmBackup& job = janela.Job();
        job.RemoverTodasEntradas();
        job.MemoBackup.DefinirLinhas({pasta / "grande/"});
        job.EditDestino.DefinirLinhas({pasta / "d0"});
        auto* iniciar = Achar<QPushButton>(janela, "ButtonIniciarResgard");
        auto* cancelar = Achar<QPushButton>(janela, "ButtonCancelarResgard");

        // Outside 7-Zip, ZIP and FTP the cancel command asks nothing.
        QTest::mouseClick(cancelar, Qt::LeftButton);
        QVERIFY(janela.Perguntas.empty());

        // As soon as 7-Zip works (the window handles its messages then), the user clicks around.
        bool fechou = true;
        QTimer usuario;
        usuario.setInterval(0);
        connect(&usuario, &QTimer::timeout, this, [&] {
            if (!job.Em7Zip)
                return;
            usuario.stop();
            QTest::mouseClick(iniciar, Qt::LeftButton);
            fechou = janela.close();
            QTest::mouseClick(cancelar, Qt::LeftButton);
        });
        usuario.start();
        janela.Respostas = {TResposta::Sim, TResposta::Nao};
        QTest::mouseClick(iniciar, Qt::LeftButton);

        QVERIFY(!fechou);
        QVERIFY(janela.isVisible());
        QCOMPARE(janela.Esperas, 1); // one run only
        QCOMPARE(ContarComeco(janela.Status, "Backup Finalizado!"), 1);
        QCOMPARE(janela.Perguntas.at(0), std::string("Cancelar Resgard?"));
        QVERIFY(janela.Respostas.empty()); // the retry question came too
        QVERIFY2(!janela.Mensagens.empty() && janela.Mensagens[0].find("Erro 1223 executando: " +
                                                                       (pasta / "d0/7zcomand.sh")) != std::string::npos,
                 janela.Mensagens.empty() ? "sem mensagem" : janela.Mensagens[0].c_str());
        int codigoPgrep = -1; // 1: nothing found; a missing pgrep (127) fails here
        QCOMPARE(Q(ExecutarTeste("pgrep -f '[7]zz a .*" + pasta.Caminho() + "'", &codigoPgrep)), QString());
        QCOMPARE(codigoPgrep, 1);
        QCOMPARE(janela.Resultado(), 1);

        // Once the run has ended, the window closes (the run changed the job: the save prompt comes first).
        janela.Respostas = {TResposta::Nao};
        QVERIFY(janela.close());
    }

    void inicioAutomaticoExecutaEFechaSemPergunta() {
        TPastaTemporaria pasta;
        GravarArquivoTeste(pasta / "dados/x.txt", "x");
        const std::string job = pasta / "auto.rsg";
        // An empty source line: the run removes it, which marks the job as changed.
        GravarArquivoTeste(job, "[nfrmBackup]\r\nMemoBackup=" + (pasta / "dados/") +
                                    "{#13#10}{#13#10}\r\nEditDestino=" + (pasta / "d0/") +
                                    "\r\nCheckBoxUsar7Zip=0\r\nCheckBoxRestore=1\r\n");
        const std::string antes = LerArquivoTeste(job);
        TJanelaTeste janela(OpcoesTeste(pasta, {job, "/AUTO"}, FEnergia));
        QVERIFY(MostrarEIniciar(janela));
        QVERIFY(janela.ExpostaNaExecucao);
        QVERIFY(!janela.isVisible());
        QVERIFY(janela.Job().FModoAutomatico);
        QVERIFY(janela.Job().FChanged);
        QVERIFY(!janela.Job().CheckBoxRestore.Marcado());
        QVERIFY(janela.Perguntas.empty());
        QVERIFY(janela.Erros.empty());
        QCOMPARE(ArquivosCom(pasta / "d0", ".zip").size(), size_t(1));
        QCOMPARE(LerArquivoTeste(job), antes);
        QCOMPARE(janela.Resultado(), 0);
    }

    // Unattended, nobody is there to close an error box: the error goes on standard error (and into the
    // record) and the window closes, so the scheduler's next runs do not wait behind it.
    void inicioAutomaticoComErroDizOErroEFecha() {
        TPastaTemporaria pasta;
        const std::string job = pasta / "auto.rsg";
        GravarArquivoTeste(job, "[nfrmBackup]\r\nEditDestino=" + (pasta / "d0") + "\r\nCheckBoxUsar7Zip=1\r\n");
        TJanelaTeste janela(OpcoesTeste(pasta, {job, "/auto"}, FEnergia));
        // Without 7-Zip on the search path the run ends with an error.
        const QByteArray caminho = qgetenv("PATH");
        qputenv("PATH", "/nao/existe");
        const bool iniciou = MostrarEIniciar(janela);
        qputenv("PATH", caminho);
        QVERIFY(iniciou);
        QVERIFY(!janela.isVisible());
        QVERIFY(janela.Erros.empty());
        QCOMPARE(janela.Falhas, std::vector<std::string>{"7-Zip\\7z.exe não encontrado."});
        QCOMPARE(janela.Resultado(), 2);
        // Closing asked nothing, although the run marked the job as changed.
        QVERIFY(janela.Job().FChanged);
        QVERIFY(janela.Perguntas.empty());
    }
};

QTEST_MAIN(TstJanelaExecucao)
#include "tst_JanelaExecucao.moc"
