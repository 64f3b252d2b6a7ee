// The program "quadrel" as the scheduler or a conversion run starts it: no window waits, the outcome is in
// the exit status, on standard error or in the conversion file.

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
