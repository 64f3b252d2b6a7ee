// The modules that need no database: the command line, the anonymisation step, the conversion controller and
// the remembered login.

#include "common/EErro.h"
#include "quadrel/modulos/ControleConversao.h"
#include "quadrel/modulos/LinhaComando.h"
#include "quadrel/modulos/LoginLembrado.h"
#include "quadrel/modulos/ProcessarAnonimizacoesCMD.h"
#include "testsupport/PastaTemporaria.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

using ::testing::HasSubstr;

namespace {

// One case: the command-line arguments and the value expected for the Produto switch.
struct TCasoSwitch {
    std::vector<std::string> Argumentos;
    std::string Valor;
};

class SwitchProduto : public ::testing::TestWithParam<TCasoSwitch> {};

TEST_P(SwitchProduto, ValorDoSwitch) {
    // "-/\\" are the accepted prefix characters and ":" separates the name from the value.
    EXPECT_EQ(GetCmdLineArg(GetParam().Argumentos, "Produto", "-/\\", ":"), GetParam().Valor);
}

// Any of the three prefixes works and the name matches regardless of case. The value keeps its
// spaces. Without ":" or with nothing after it the value is empty. A missing or other prefix, a
// longer name, or "=" finds nothing. When the switch repeats, the first one wins and everything
// after its first ":" is the value.
INSTANTIATE_TEST_SUITE_P(Casos, SwitchProduto,
                         ::testing::Values(TCasoSwitch{{"-Produto:Financeiro"}, "Financeiro"},
                                           TCasoSwitch{{"/Produto:Financeiro"}, "Financeiro"},
                                           TCasoSwitch{{"\\Produto:Financeiro"}, "Financeiro"},
                                           TCasoSwitch{{"/PRODUTO:Contabilidade"}, "Contabilidade"},
                                           TCasoSwitch{{"/Produto: Arquivos Magnéticos "}, " Arquivos Magnéticos "},
                                           TCasoSwitch{{"/Produto:"}, ""}, TCasoSwitch{{"/Produto"}, ""},
                                           TCasoSwitch{{}, ""}, TCasoSwitch{{"Produto:Financeiro"}, ""},
                                           TCasoSwitch{{"+Produto:Financeiro"}, ""},
                                           TCasoSwitch{{"/ProdutoX:Financeiro"}, ""},
                                           TCasoSwitch{{"/Produto=Financeiro"}, ""},
                                           TCasoSwitch{{"/auto", "/Produto:A:B", "/Produto:C"}, "A:B"}));

// "auto" counts after a prefix regardless of case, and also as the last part of a backslash path.
// A longer word, a switch whose value is "auto", and a path ending in auto.fdb do not count.
TEST(LinhaComando, PalavraAutomatica) {
    EXPECT_TRUE(EhExecucaoAutomatica({"/auto"}));
    EXPECT_TRUE(EhExecucaoAutomatica({"/Produto:Financeiro", "-AUTO"}));
    EXPECT_TRUE(EhExecucaoAutomatica({"C:\\tarefas\\auto"}));
    EXPECT_FALSE(EhExecucaoAutomatica({}));
    EXPECT_FALSE(EhExecucaoAutomatica({"/automatico", "/Produto:auto"}));
    EXPECT_FALSE(EhExecucaoAutomatica({"/Base:servidor/3050:/dados/auto.fdb"}));
    // AcharSwitch tells a switch with no value (an empty string) apart from an absent one
    // (nullopt).
    EXPECT_EQ(AcharSwitch({"/Base"}, "Base"), std::optional<std::string>(""));
    EXPECT_EQ(AcharSwitch({"/auto"}, "Base"), std::nullopt);
}

// Nothing is written and false is returned without an anonimizar switch. With one, the result is
// true and the message says no data was changed.
TEST(ProcessarAnonimizacoesCMD, SoFalaQuandoPedida) {
    std::ostringstream erros;
    EXPECT_FALSE(ProcessarAnonimizacoesCMD({"/Produto:Financeiro"}, erros));
    EXPECT_EQ(erros.str(), "");
    EXPECT_TRUE(ProcessarAnonimizacoesCMD({"-anonimizar:clientes"}, erros));
    EXPECT_THAT(erros.str(), HasSubstr("nenhum dado foi alterado"));
}

TEST(ControleConversao, RegistraCadaRecusaNoArquivoDaConversao) {
    TPastaTemporaria pasta;
    TnControleConversao controle;
    // Each call to Configurar re-reads the arguments. FAtivo stays false without a Conversao
    // switch and with an empty path.
    controle.Configurar({"/Produto:Financeiro"});
    EXPECT_FALSE(controle.FAtivo);
    controle.Configurar({"/Conversao:"});
    EXPECT_FALSE(controle.FAtivo);

    controle.Configurar({"/Conversao:" + (pasta / "conversão.txt")});
    ASSERT_TRUE(controle.FAtivo);
    controle.DoErroConversao(4, "Usuário e senha inválidos ou não possuir direitos de administrador", true);
    controle.DoErroConversao(2, "linha\r\ncom\ttab e \\", false);
    // Each refusal is one line: the code, 1 or 0 for the flag, and the text with CR, LF, tab and
    // backslash escaped.
    EXPECT_EQ(LerArquivoTeste(pasta / "conversão.txt"),
              "4\t1\tUsuário e senha inválidos ou não possuir direitos de administrador\n"
              "2\t0\tlinha\\r\\ncom\\ttab e \\\\\n");

    controle.Configurar({"/Conversao:" + (pasta / "falta/conversao.txt")});
    // A path inside a folder that does not exist makes DoErroConversao raise EErro.
    EXPECT_THROW(controle.DoErroConversao(4, "x", true), EErro);
}

TEST(LoginLembrado, GuardaTudoMenosASenha) {
    TPastaTemporaria pasta;
    // The folders in the path do not exist yet, and reading before any write gives an empty Base.
    const TLoginLembrado lembrado(pasta / "config/mardeno/quadrel.ini");
    EXPECT_EQ(lembrado.Ler().Base, "");
    lembrado.Gravar({"servidor", "3051", "/dados/relatório Ω.fdb", "ANA", "segredo-de-ana"});
    const TDadosLogin lido = lembrado.Ler();
    EXPECT_EQ(lido.Servidor, "servidor");
    EXPECT_EQ(lido.Porta, "3051");
    EXPECT_EQ(lido.Base, "/dados/relatório Ω.fdb");
    EXPECT_EQ(lido.Usuario, "ANA");
    // The password is never written and reads back empty, while every other field, non-ASCII text
    // included, round-trips.
    EXPECT_EQ(lido.Senha, "");
    EXPECT_THAT(LerArquivoTeste(lembrado.Arquivo()), ::testing::Not(HasSubstr("segredo")));
    // Nowhere to write: the login still counts, nothing is remembered.
    GravarArquivoTeste(pasta / "arquivo", "x");
    // A plain file stands where the folder should be, so Gravar cannot write, and it still does
    // not throw.
    EXPECT_NO_THROW(TLoginLembrado(pasta / "arquivo/quadrel.ini").Gravar({"s", "", "b", "u", "p"}));
}

} // namespace
