// The log window: its look, the worker's changes carried out on the window's thread in order, a window that stays
// responsive while the worker waits, and closing it while the worker runs.

#include "pontelar/core/Trabalhador.h"
#include "pontelar/gui/TForm2.h"
#include "testsupport/PastaTemporaria.h"
#include "testsupport/ProcessoTeste.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <mutex>

namespace {

using namespace std::chrono_literals;

// The browser in the tests: records what it was asked to open, and on which thread.
class TNavegadorGravado : public plataforma::TNavegador {
public:
    // This may be called from any thread, so the mutex lets the test thread read the list while a
    // worker might write to it.
    void AbrirEndereco(const std::string& _AEndereco) override {
        std::lock_guard trava(FTrava);
        Enderecos.push_back(_AEndereco);
        // Compares against the application object's thread, which is the thread the window lives
        // on.
        NaJanela = QThread::currentThread() == QCoreApplication::instance()->thread();
    }
    std::vector<std::string> Abertos() {
        std::lock_guard trava(FTrava);
        return Enderecos;
    }
    std::atomic<bool> NaJanela = false;

private:
    std::mutex FTrava;
    std::vector<std::string> Enderecos;
};

} // namespace

class TstForm2 : public QObject {
    Q_OBJECT

private slots:
    void aJanelaComoOUsuarioAVe() {
        TNavegadorGravado navegador;
        // The work only waits, so the worker is still running, with the log untouched, while the
        // window's look is checked; the window's destructor stops it.
        TForm2 janela([](TInterfacePontelar&, const TParada& _AParada) { return !_AParada.Aguardar(60s); }, navegador);
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        QCOMPARE(janela.windowTitle(), QString("Configurar Syncthing"));
        QCOMPARE(janela.size(), QSize(660, 284));
        // Centred on the screen (QRect's centre of an even size rounds by a pixel).
        const QPoint desvio =
            janela.geometry().center() - QGuiApplication::primaryScreen()->availableGeometry().center();
        QVERIFY2(desvio.manhattanLength() <= 4, qPrintable(QString("%1,%2").arg(desvio.x()).arg(desvio.y())));
        QCOMPARE(janela.PageControl1->count(), 2);
        QCOMPARE(janela.PageControl1->tabText(0), QString("Configurações"));
        QCOMPARE(janela.PageControl1->tabText(1), QString("Log"));
        QVERIFY(janela.Memo1->isReadOnly());
        QCOMPARE(janela.Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(janela.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(janela.Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);
    }

    void oTrabalhadorMudaAJanelaEmOrdemEElaSegueRespondendo() {
        TNavegadorGravado navegador;
        const int linhas = 300;
        // The work makes every interface call in turn: it hides the settings, clears the log, adds
        // 300 lines and shows the log, then after a pause adds the last line and opens the
        // address.
        TForm2 janela(
            [&](TInterfacePontelar& _AInterface, const TParada& _AParada) {
                _AInterface.EsconderConfiguracoes();
                _AInterface.LimparLog();
                for (int i = 0; i < linhas; ++i)
                    _AInterface.AdicionarLog("linha " + std::to_string(i));
                _AInterface.MostrarLog();
                // During this 400 ms pause, the test's 20 ms timer should tick about 20 times. At
                // least 10 ticks are required, which fails if the window's thread is blocked by
                // the waiting worker.
                _AParada.Pausar(400ms);
                _AInterface.AdicionarLog("Configuração finalizada");
                _AInterface.AbrirEndereco("https://127.0.0.1:8384");
                return true;
            },
            navegador);
        // These are filled before the show so that the clearing done by MostrarLog and LimparLog
        // can be seen in the result.
        janela.ComboBoxServer->addItems({"servidor 1", "servidor 2"});
        janela.Memo1->setPlainText("antes");
        // The window's own timer keeps ticking while the worker waits.
        int batidas = 0;
        QTimer relogio;
        QObject::connect(&relogio, &QTimer::timeout, [&] { ++batidas; });
        relogio.start(20);
        janela.show();
        // Events are processed while polling, which lets the queued hand-offs run.
        QTRY_VERIFY_WITH_TIMEOUT(janela.TrabalhoTerminado(), 20000);

        QVERIFY(!janela.PageControl1->isTabVisible(0));
        QCOMPARE(janela.PageControl1->currentWidget(), janela.TabSheet2);
        QCOMPARE(janela.ComboBoxServer->count(), 0);
        QCOMPARE(janela.ComboBoxServer->currentText(), QString());
        const QStringList texto = janela.Memo1->toPlainText().split('\n');
        // 300 numbered lines plus the final one give 301; the earlier "antes" was removed by
        // LimparLog.
        QCOMPARE(texto.size(), linhas + 1);
        for (int i = 0; i < linhas; ++i)
            QCOMPARE(texto[i], QString("linha %1").arg(i));
        QCOMPARE(texto.back(), QString("Configuração finalizada"));
        QVERIFY2(batidas >= 10, qPrintable(QString::number(batidas)));
        QCOMPARE(navegador.Abertos(), std::vector<std::string>{"https://127.0.0.1:8384"});
        // Shows that the browser was called on the window's thread, not on the worker's.
        QVERIFY(navegador.NaJanela);
        QCOMPARE(janela.Resultado(), 0);
    }

    void fecharDuranteOTrabalhoEncerraSemTravar() {
        // Once in a long pause, once while the worker hands lines over as fast as it can.
        for (const bool pausando : {true, false}) {
            TNavegadorGravado navegador;
            std::atomic<bool> chegou = false;
            auto janela = std::make_unique<TForm2>(
                [&](TInterfacePontelar& _AInterface, const TParada& _AParada) {
                    _AInterface.AdicionarLog("começou");
                    chegou = true;
                    if (pausando)
                        _AParada.Pausar(60s);
                    // This loop never ends by itself; only the close can end the work.
                    for (int i = 0;; ++i)
                        _AInterface.AdicionarLog(std::to_string(i));
                    return true;
                },
                navegador);
            janela->show();
            QTRY_VERIFY_WITH_TIMEOUT(chegou, 10000);
            // Gives the worker 50 ms to get into the pause or the stream of lines.
            QTest::qWait(50);
            QElapsedTimer tempo;
            tempo.start();
            // close() goes through closeEvent, which waits for the worker to end, so the next
            // checks see it finished.
            QVERIFY(janela->close());
            QVERIFY(janela->TrabalhoTerminado());
            // The work was stopped rather than reaching Concluido, so the result is 1.
            QCOMPARE(janela->Resultado(), 1);
            janela.reset();
            // Under 10 s shows that the 60 s pause was cut short and neither case hung in the
            // close or the destructor.
            QVERIFY2(tempo.elapsed() < 10000, qPrintable(QString::number(tempo.elapsed())));
            // The work never got as far as opening an address.
            QVERIFY(navegador.Abertos().empty());
        }
    }

    // Runs the real ExecutarTrabalhador on an empty temporary folder.
    void oTrabalhoRealSemArquivoIniMostraAFalha() {
        TPastaTemporaria pasta;
        TNavegadorGravado navegador;
        const std::string caminho = pasta.Caminho();
        TForm2 janela(
            [caminho](TInterfacePontelar& _AInterface, const TParada& _AParada) {
                return ExecutarTrabalhador(_AInterface, caminho, _AParada);
            },
            navegador);
        janela.show();
        QTRY_VERIFY_WITH_TIMEOUT(janela.TrabalhoTerminado(), 20000);
        // This is the whole log, compared line for line, with no newline after the last line.
        QCOMPARE(janela.Memo1->toPlainText(), QString("Ini file: \nErro: Arquivo ini com configurações não "
                                                      "encontrado.\nFalha na instalação, contate o suporte."));
        QCOMPARE(janela.Resultado(), 1);
        QVERIFY(navegador.Abertos().empty());
        // The window stays open after the work.
        QVERIFY(janela.isVisible());
    }

    // Runs the built program with every display variable removed, so ExecutarProgramaJanela takes
    // the console path.
    void oProgramaSemTelaUsaOConsole() {
        TPastaTemporaria pasta;
        const TResultadoProcesso resultado = ExecutarProcessoTeste(
            {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", PONTELAR_PROGRAMA}, "");
        // The console prints the same three lines as the window's log, each ending in a newline,
        // and exits with 1.
        QCOMPARE(resultado.Codigo, 1);
        QCOMPARE(QString::fromStdString(resultado.Saida),
                 QString("Ini file: \nErro: Arquivo ini com configurações não encontrado.\n"
                         "Falha na instalação, contate o suporte.\n"));
    }
};

// QTEST_MAIN creates the application object that the windows need. The .moc include is needed
// because the Q_OBJECT test class is defined in this .cpp file.
QTEST_MAIN(TstForm2)
#include "tst_Form2.moc"
