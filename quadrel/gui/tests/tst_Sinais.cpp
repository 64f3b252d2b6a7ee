// The real program on a real X server (Xvfb), ended by SIGTERM, SIGINT and SIGHUP as a shutdown, Ctrl-C in its
// terminal or the end of the session end it: the user's pending work is rolled back and never committed, every
// window closes, the exit status is 128 + the signal's number, and the terminal gets one line that says what
// was undone. The keys are typed into the executor by xdotool, as a person types them.

#include "quadrel/gui/tests/ProgramaTeste.h"
#include "quadrel/modulos/tests/BaseProdutoTeste.h"

#include <QTest>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

using namespace std::chrono_literals;

class TstSinais : public QObject {
    Q_OBJECT

private:
    std::string FBase;
    TPastaTemporaria FPasta;

    TAmbienteTeste Ambiente(const char* _AUsuario) const {
        TAmbienteTeste ambiente = {{"QT_QPA_PLATFORM", "xcb"},
                                   {"XDG_CONFIG_HOME", FPasta / "config"},
                                   {"XDG_RUNTIME_DIR", FPasta / "runtime"}};
        if (_AUsuario != nullptr) {
            ambiente["ISC_USER"] = _AUsuario;
            ambiente["ISC_PASSWORD"] = SenhaTeste(_AUsuario);
        }
        return ambiente;
    }

    static bool Xdotool(const std::vector<std::string>& _AArgumentos) {
        std::vector<std::string> linha = {"xdotool"};
        linha.insert(linha.end(), _AArgumentos.begin(), _AArgumentos.end());
        return ExecutarProcessoTeste(linha, "").Codigo == 0;
    }

    // The program's window with this title, once it shows (empty after 30 s).
    static std::string Janela(const std::string& _ATitulo) {
        for (int vez = 0; vez < 300; ++vez) {
            const TResultadoProcesso r =
                ExecutarProcessoTeste({"xdotool", "search", "--onlyvisible", "--name", _ATitulo}, "");
            if (r.Codigo == 0 && !r.Saida.empty())
                return r.Saida.substr(0, r.Saida.find('\n'));
            std::this_thread::sleep_for(100ms);
        }
        return "";
    }

    // Types the statement into the executor and runs it with Ctrl+Enter.
    static void Digitar(const std::string& _AJanela, const std::string& _ASql) {
        QVERIFY(Xdotool({"windowfocus", "--sync", _AJanela}));
        QVERIFY(Xdotool({"key", "--window", _AJanela, "ctrl+a", "BackSpace"}));
        QVERIFY(Xdotool({"type", "--delay", "2", _ASql}));
        QVERIFY(Xdotool({"key", "ctrl+Return"}));
    }

    // Rows that the program's attachment has inserted in its open transaction, as the server counts them.
    std::string InseridasPendentes() const {
        const TLinhasIsql linhas = ServidorProdutoTeste().Consultar(
            FBase, "select coalesce(sum(r.mon$record_inserts), 0) from mon$attachments a "
                   "join mon$transactions t on t.mon$attachment_id = a.mon$attachment_id "
                   "join mon$record_stats r on r.mon$stat_id = t.mon$stat_id "
                   "where a.mon$remote_process like '%/quadrel'");
        return linhas.empty() ? "" : linhas[0][0];
    }

    std::string Consultar(const std::string& _ASelect) const {
        const TLinhasIsql linhas = ServidorProdutoTeste().Consultar(FBase, _ASelect);
        return linhas.empty() ? "" : linhas[0][0];
    }

    std::string AnexacoesDoPrograma() const {
        return Consultar("select count(*) from mon$attachments where mon$remote_process like '%/quadrel'");
    }

private slots:
    void initTestCase() {
        FBase = CriarBaseProdutoTeste("sinais");
        ServidorProdutoTeste().Executar(FBase,
                                        "create table NOTA (ID integer not null primary key, TEXTO varchar(40));\n"
                                        "commit;\ngrant all on NOTA to public;\n");
        std::filesystem::create_directory(FPasta / "runtime");
        std::filesystem::permissions(FPasta / "runtime", std::filesystem::perms::owner_all);
    }

    void sinalComTrabalhoPendenteDesfazEEncerra_data() {
        QTest::addColumn<int>("sinal");
        QTest::addColumn<bool>("comandoEmExecucao");
        QTest::newRow("SIGTERM") << SIGTERM << false;
        QTest::newRow("SIGINT durante um comando") << SIGINT << true;
        QTest::newRow("SIGHUP") << SIGHUP << false;
    }

    void sinalComTrabalhoPendenteDesfazEEncerra() {
        QFETCH(int, sinal);
        QFETCH(bool, comandoEmExecucao);
        const std::string saida = FPasta / "saida.txt";
        const pid_t pid = IniciarProcessoTeste(
            {QUADREL_PROGRAMA, "/auto", "/Base:" + ServidorProdutoTeste().Conexao(FBase)}, Ambiente("ANA"), saida);
        const std::string janela = Janela("Executor de Comandos SQL");
        QVERIFY2(!janela.empty(), LerArquivoTeste(saida).c_str());
        Digitar(janela, "insert into NOTA values (" + std::to_string(sinal) + ", 'pendente')");
        for (int vez = 0; vez < 100 && InseridasPendentes() != "1"; ++vez)
            std::this_thread::sleep_for(100ms);
        QCOMPARE(InseridasPendentes(), std::string("1"));
        if (comandoEmExecucao) {
            Digitar(janela, "select count(*) from rdb$fields a, rdb$fields b, rdb$fields c, rdb$types d");
            std::this_thread::sleep_for(500ms);
        }

        ::kill(pid, sinal);
        const std::optional<TFimPrograma> fim = AguardarFimPrograma(pid, 30s);
        const std::string console = LerArquivoTeste(saida);
        QVERIFY2(fim.has_value(), console.c_str());
        QVERIFY2(!fim->PorSinal, console.c_str());
        QCOMPARE(fim->Valor, 128 + sinal);
        const std::string linha = std::string("Quadrel encerrado pelo sinal ") + std::to_string(sinal) + " (" +
                                  (sinal == SIGTERM  ? "SIGTERM"
                                   : sinal == SIGINT ? "SIGINT"
                                                     : "SIGHUP") +
                                  "): " + (comandoEmExecucao ? "o comando em execução foi cancelado; " : "") +
                                  "as alterações pendentes foram desfeitas (Rollback), nada foi confirmado.\n";
        QVERIFY2(console.find(linha) != std::string::npos, console.c_str());
        QCOMPARE(console.find("Quadrel encerrado"), console.rfind("Quadrel encerrado")); // one line
        QCOMPARE(Consultar("select count(*) from NOTA"), std::string("0"));
        QCOMPARE(AnexacoesDoPrograma(), std::string("0"));
    }

    // A signal while the login window waits for a person: it closes, with the splash, and nothing was open.
    void sinalNoLoginFechaAsJanelas() {
        const std::string saida = FPasta / "login.txt";
        const pid_t pid = IniciarProcessoTeste({QUADREL_PROGRAMA, "/Produto:Contabilidade"}, Ambiente(nullptr), saida);
        QVERIFY2(!Janela("Conectar à base de dados").empty(), LerArquivoTeste(saida).c_str());
        ::kill(pid, SIGTERM);
        const std::optional<TFimPrograma> fim = AguardarFimPrograma(pid, 30s);
        const std::string console = LerArquivoTeste(saida);
        QVERIFY2(fim.has_value() && !fim->PorSinal, console.c_str());
        QCOMPARE(fim->Valor, 128 + SIGTERM);
        QVERIFY2(console.find("Quadrel encerrado pelo sinal 15 (SIGTERM): o executor não chegou a abrir, nada a "
                              "desfazer.\n") != std::string::npos,
                 console.c_str());
    }
};

QTEST_MAIN(TstSinais)
#include "tst_Sinais.moc"
