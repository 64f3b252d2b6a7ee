// The program "resgard" as a user starts it: the console without a display, the window with one.

#include "testsupport/PastaTemporaria.h"

#include <QTest>

#include <filesystem>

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
    }
};

QTEST_MAIN(TstPrograma)
#include "tst_Programa.moc"
