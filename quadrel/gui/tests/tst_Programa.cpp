// The program "quadrel" as the scheduler or a conversion run starts it: no window waits, the outcome is in
// the exit status, on standard error or in the conversion file.

#include "quadrel/gui/tests/ProgramaTeste.h"
#include "quadrel/modulos/tests/BaseProdutoTeste.h"
#include "testsupport/ProcessoTeste.h"

#include <QTest>

#include <filesystem>

class TstPrograma : public QObject {
    Q_OBJECT

private:
    std::string FBase;
    TPastaTemporaria FPasta;

    TResultadoProcesso Executar(const std::vector<std::string>& _AArgumentos, TAmbienteTeste _AAmbiente) {
        std::vector<std::string> linha = {QUADREL_PROGRAMA};
        linha.insert(linha.end(), _AArgumentos.begin(), _AArgumentos.end());
        _AAmbiente["QT_QPA_PLATFORM"] = "offscreen";
        _AAmbiente["XDG_CONFIG_HOME"] = FPasta / "config";
        // A session's own runtime folder, as a desktop or the scheduler's user manager gives one.
        _AAmbiente["XDG_RUNTIME_DIR"] = FPasta / "runtime";
        return ExecutarProcessoTeste(linha, "", _AAmbiente);
    }

    std::string Base() const { return "/Base:" + ServidorProdutoTeste().Conexao(FBase); }

private slots:
    void initTestCase() {
        FBase = CriarBaseProdutoTeste("programa");
        std::filesystem::create_directory(FPasta / "runtime");
        std::filesystem::permissions(FPasta / "runtime", std::filesystem::perms::owner_all);
    }

    void recusadoAutomaticoDizOMotivoESaiCom1() {
        const TResultadoProcesso r =
            Executar({"/auto", Base()}, {{"ISC_USER", "DENISE"}, {"ISC_PASSWORD", SenhaTeste("DENISE")}});
        QCOMPARE(r.Codigo, 1);
        QCOMPARE(QString::fromStdString(r.Erros), QString("Este aplicativo só pode ser usado pelos administradores\n"
                                                          "ou usuários autorizados por eles.\n"));
    }

    // Offscreen (what the README advises without a display) nobody could see or close the executor: an admitted
    // unattended run ends after the gate and the modules' work, successfully.
    void admitidoAutomaticoSemTelaTerminaComZero() {
        for (const char* plataforma : {"offscreen", "minimal"}) {
            TAmbienteTeste ambiente = {{"ISC_USER", "CARLOS"},
                                       {"ISC_PASSWORD", SenhaTeste("CARLOS")},
                                       {"QT_QPA_PLATFORM", plataforma},
                                       {"XDG_CONFIG_HOME", FPasta / "config"},
                                       {"XDG_RUNTIME_DIR", FPasta / "runtime"}};
            const std::string saida = FPasta / "saida.txt";
            const pid_t pid = IniciarProcessoTeste({QUADREL_PROGRAMA, "/auto", Base(), "/Anonimizar"}, ambiente, saida);
            const std::optional<TFimPrograma> fim = AguardarFimPrograma(pid, std::chrono::seconds(60));
            QVERIFY2(fim.has_value(), plataforma);
            QVERIFY(!fim->PorSinal);
            QCOMPARE(fim->Valor, 0);
            // The modules' work ran (the anonymisation says it on standard error).
            QVERIFY2(LerArquivoTeste(saida).find("anonimiza") != std::string::npos, LerArquivoTeste(saida).c_str());
        }
    }

    void recusadoNaConversaoSoNoArquivo() {
        const std::string arquivo = FPasta / "conversao com espaço.txt";
        const TResultadoProcesso r = Executar({"\\Conversao:" + arquivo, "-auto", Base(), "/Produto:Financeiro"},
                                              {{"ISC_USER", "fabio"}, {"ISC_PASSWORD", SenhaTeste("FABIO")}});
        QCOMPARE(r.Codigo, 1);
        QCOMPARE(QString::fromStdString(r.Erros), QString());
        QCOMPARE(QString::fromStdString(LerArquivoTeste(arquivo)),
                 QString("4\t1\tUsuário e senha inválidos ou não possuir direitos de administrador\n"));
    }

    void senhaErradaNaoConectaNemTrava() {
        const TResultadoProcesso r = Executar({"/auto", Base()}, {{"ISC_USER", "ANA"}, {"ISC_PASSWORD", "errada"}});
        QCOMPARE(r.Codigo, 1);
        QVERIFY2(r.Erros.find("Your user name and password are not defined") != std::string::npos, r.Erros.c_str());
        QVERIFY(r.Erros.find("errada") == std::string::npos);
    }

    void semTelaExplicaESaiCom2() {
        const TResultadoProcesso r = ExecutarProcessoTeste(
            {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", QUADREL_PROGRAMA, "/Produto:X"},
            "");
        QCOMPARE(r.Codigo, 2);
        QVERIFY2(r.Erros.find("precisa de uma tela") != std::string::npos, r.Erros.c_str());
    }
};

QTEST_MAIN(TstPrograma)
#include "tst_Programa.moc"
