// The program "resgard" as a user starts it: the console without a display, the window with one.

#include "testsupport/PastaTemporaria.h"
#include "testsupport/ProcessoTeste.h"
#include "testsupport/SeteZipTeste.h"

#include <QTest>

#include <csignal>
#include <filesystem>

#include <sys/wait.h>

class TstPrograma : public QObject {
    Q_OBJECT

private:
    TPastaTemporaria FPasta;

    std::string Executar(const std::string& _AAmbiente, const std::string& _AArgumentos, int& _ACodigo) {
        return ExecutarTeste("cd '" + FPasta.Caminho() + "' && timeout 120 env -u DISPLAY -u WAYLAND_DISPLAY " +
                                 _AAmbiente + " " RESGARD_PROGRAMA " " + _AArgumentos + " < /dev/null 2>&1",
                             &_ACodigo);
    }

private slots:
    void initTestCase() {
        GravarArquivoTeste(FPasta / "dados/a.txt", "a");
        GravarArquivoTeste(FPasta / "job.rsg", "[nfrmBackup]\r\nMemoBackup=" + (FPasta / "dados/") +
                                                   "\r\nEditDestino=" + (FPasta / "d0/") +
                                                   "\r\nCheckBoxUsar7Zip=0\r\n");
    }

    void semTelaUsaOConsole() {
        int codigo = -1;
        const std::string saida = Executar("-u QT_QPA_PLATFORM", "job.rsg", codigo);
        QCOMPARE(codigo, 0);
        QVERIFY2(saida.find("Mardeno - Backup [job.rsg]") != std::string::npos, saida.c_str());
        QVERIFY(saida.find("Comandos: i = iniciar o backup") != std::string::npos);
    }

    void comTelaAJanelaExecutaOTrabalhoAutomaticoEFecha() {
        int codigo = -1;
        const std::string saida = Executar("QT_QPA_PLATFORM=offscreen", "job.rsg /auto", codigo);
        QVERIFY2(codigo == 0, saida.c_str());
        // The window ran the job: no console prompt, one archive.
        QVERIFY(saida.find("Comandos:") == std::string::npos);
        int arquivos = 0;
        for (const auto& entrada : std::filesystem::directory_iterator(FPasta / "d0"))
            arquivos += entrada.path().extension() == ".zip";
        QCOMPARE(arquivos, 1);
        // The run's record, on standard output for a scheduled run's journal, and in the job's log.
        QVERIFY2(saida.find("Início: job.rsg /auto\n") != std::string::npos, saida.c_str());
        QVERIFY(saida.find("Fim: estado de saída 0\n") != std::string::npos);
        QVERIFY(LerArquivoTeste(FPasta / "job.rsg.log").find("] Fim: estado de saída 0\n") != std::string::npos);
    }

    // Fault: an unattended run that ended with an error left its error box open, and the window with it, until
    // somebody came: the scheduler's next runs waited. Now the error goes on standard error and into the
    // record, and the window closes with status 2.
    void comTelaErroAutomaticoFechaSemEsperar() {
        TPastaTemporaria pasta;
        GravarArquivoTeste(pasta / "regular", "x");
        GravarArquivoTeste(pasta / "dados/a.txt", "a");
        GravarArquivoTeste(pasta / "job.rsg", "[nfrmBackup]\r\nMemoBackup=" + (pasta / "dados/") + "\r\nEditDestino=" +
                                                  (pasta / "regular/d0/") + "\r\nCheckBoxUsar7Zip=1\r\n");
        int codigo = -1;
        const std::string saida = ExecutarTeste("cd '" + pasta.Caminho() +
                                                    "' && timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY "
                                                    "QT_QPA_PLATFORM=offscreen " RESGARD_PROGRAMA " job.rsg /auto "
                                                    "< /dev/null 2> erro.txt",
                                                &codigo);
        const std::string erro = LerArquivoTeste(pasta / "erro.txt");
        QVERIFY2(codigo == 2, (std::to_string(codigo) + "\n" + saida + erro).c_str());
        QVERIFY2(erro.find("Not a directory") != std::string::npos, erro.c_str());
        QVERIFY(LerArquivoTeste(pasta / "job.rsg.log").find("] Fim: estado de saída 2\n") != std::string::npos);
    }

    // A window ended by the session (SIGHUP), a shutdown (SIGTERM) or Ctrl-C in its terminal (SIGINT) while
    // 7-Zip packs: 7-Zip ends too, and no partial archive stays.
    void sinalDeTerminoEncerraO7ZipELimpaOsParciais() {
        for (const int sinal : {SIGTERM, SIGHUP, SIGINT}) {
            TPastaTemporaria pasta;
            GravarArquivoTeste(pasta / "dados/grande.bin", BytesAleatoriosTeste(16000000, 7));
            GravarArquivoTeste(pasta / "job.rsg", "[nfrmBackup]\r\nMemoBackup=" + (pasta / "dados/") +
                                                      "\r\nEditDestino=" + (pasta / "d0/") +
                                                      "\r\nEditMascara='copia'\r\nCheckBoxUsar7Zip=1\r\n");
            const pid_t programa = IniciarProcessoTeste({RESGARD_PROGRAMA, pasta / "job.rsg", "/auto"},
                                                        {{"QT_QPA_PLATFORM", "offscreen"}}, pasta / "saida.txt");
            QVERIFY(AguardarSeteZip(pasta));
            ::kill(programa, sinal);
            int estado = 0;
            QCOMPARE(::waitpid(programa, &estado, 0), programa);
            QVERIFY2(WIFSIGNALED(estado) && WTERMSIG(estado) == sinal, std::to_string(estado).c_str());
            QVERIFY(!SeteZipRodando(pasta));
            QCOMPARE(ExecutarTeste("find '" + pasta.Caminho() + "' -name '*.parcial'"), std::string());
            QVERIFY(!ArquivoExisteTeste(pasta / "d0/copia.7z"));
            const std::string registro = LerArquivoTeste(pasta / "job.rsg.log");
            QVERIFY2(registro.find("] Fim: encerrado pelo sinal " + std::to_string(sinal)) != std::string::npos,
                     registro.c_str());
        }
    }
};

QTEST_MAIN(TstPrograma)
#include "tst_Programa.moc"
