/*
 * Tests ExecutarQuadrel against TModulosGravados. This double writes each module call, with its
 * arguments, as a string and answers from its public fields. The tests compare the recorded list
 * with the order the start must follow, or check only its tail, or whether a call is present or
 * absent. Two parameterised suites cover the admission gate (valid login, administrator, level for
 * the right) and the trimming of the product switch.
 */
#include "quadrel/core/Quadrel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

namespace {

// Stands for the product's modules: answers as told and writes down every call, with its arguments.
class TModulosGravados : public TModulosQuadrel {
public:
    // The calls in order, as text; tests match the whole sequence, its tail or single entries.
    std::vector<std::string> Chamadas;
    // Returned as given by GetCmdLineArg; ExecutarQuadrel does the trimming.
    std::string Produto = "Contabilidade";
    // The defaults lead down the full admitted path: the engine is usable, the run is interactive,
    // the connection is made, the login is valid, the user is an administrator and conversion
    // control is off.
    bool Motor = true, Automatico = false, ComConexao = true, Valido = true, Admin = true, Conversao = false;
    // Empty by default, meaning the user has no level for the right.
    std::string Nivel;

    std::string GetCmdLineArg(const std::string& _ANome, const std::string& _ACaracteresChave,
                              const std::string& _ASeparador) override {
        // The switch name, key characters and separator are all recorded, so a test can check the
        // exact arguments.
        Gravar("GetCmdLineArg(" + _ANome + "," + _ACaracteresChave + "," + _ASeparador + ")");
        return Produto;
    }
    void DefinirFProdutoEscolhido(const std::string& _AProduto) override { Gravar("FProdutoEscolhido=" + _AProduto); }
    void InicializarAplicacao() override { Gravar("InicializarAplicacao"); }
    void DefinirTituloAplicacao(const std::string& _ATitulo) override { Gravar("Titulo=" + _ATitulo); }
    void ExecutarAplicacao() override { Gravar("ExecutarAplicacao"); }
    // Uses the comma operator: the call is recorded first, then the configured answer is returned.
    bool ChecarMidas() override { return Gravar("ChecarMidas"), Motor; }
    bool EhExecucaoAutomatica() override { return Gravar("EhExecucaoAutomatica"), Automatico; }
    void CriarnDMImage() override { Gravar("nDMImage"); }
    void CriarTnFrmSQLSplash() override { Gravar("TnFrmSQLSplash"); }
    void MostrarTnFrmSQLSplash() override { Gravar("MostrarSplash"); }
    void CriarnDMConexao(TClasseJanelaLogin _AJanela) override {
        // There is only one enum value; the "?" text would mark any other.
        Gravar(_AJanela == TClasseJanelaLogin::TnFrmLoginMardeno ? "nDMConexao(TnFrmLoginMardeno)" : "nDMConexao(?)");
    }
    bool Conectado() override { return Gravar("Conectado"), ComConexao; }
    void CriarnDMSQLDataSet() override { Gravar("nDMSQLDataSet"); }
    void ProcessarAnonimizacoesCMD() override { Gravar("ProcessarAnonimizacoesCMD"); }
    void CriarnDMDBXDataModel() override { Gravar("nDMDBXDataModel"); }
    void CriarnDMDireitoUsuario() override { Gravar("nDMDireitoUsuario"); }
    bool LoginValido() override { return Gravar("LoginValido"), Valido; }
    bool Administrador() override { return Gravar("Administrador"), Admin; }
    std::string PegarDireito(const std::string& _AChave) override {
        Gravar("PegarDireito(" + _AChave + ")");
        return Nivel;
    }
    void CriarnFrmSQL() override { Gravar("nFrmSQL"); }
    bool ControleConversaoAtivo() override { return Gravar("ControleConversao"), Conversao; }
    void DoErroConversao(TTipoErroConversao _ATipo, const std::string& _AMensagem, bool _AAbortar) override {
        Gravar("DoErroConversao(" + std::to_string(static_cast<int>(_ATipo)) + "," + _AMensagem + "," +
               (_AAbortar ? "true" : "false") + ")");
    }
    int nMessageDlg(const std::string& _AMensagem, TTipoMensagem _ATipo, const std::vector<std::string>& _ABotoes,
                    int _AAjuda) override {
        std::string botoes;
        for (const std::string& botao : _ABotoes)
            botoes += "[" + botao + "]";
        // Encodes the message, Aviso or not, the captions in brackets and the help value; for
        // example, {"Ok"} gives "[Ok]".
        Gravar("nMessageDlg(" + _AMensagem + "," + (_ATipo == TTipoMensagem::Aviso ? "Aviso" : "outro") + "," + botoes +
               "," + std::to_string(_AAjuda) + ")");
        // Always reports button 0; ExecutarQuadrel ignores the value.
        return 0;
    }

private:
    void Gravar(const std::string& _AChamada) { Chamadas.push_back(_AChamada); }
};

const std::string cInicio = "GetCmdLineArg(Produto,-/\\,:)";

TEST(Quadrel, AdministradorPercorreTodaASequenciaNaOrdem) {
    TModulosGravados modulos;
    EXPECT_EQ(ExecutarQuadrel(modulos), TFimQuadrel::Executor);
    // PegarDireito is absent because Administrador answered true first and short-circuited the
    // right check.
    EXPECT_THAT(modulos.Chamadas,
                ElementsAre(cInicio, "FProdutoEscolhido=Contabilidade", "InicializarAplicacao",
                            "Titulo=Mardeno - Executor de Comandos SQL", "ChecarMidas", "nDMImage", "TnFrmSQLSplash",
                            "EhExecucaoAutomatica", "MostrarSplash", "nDMConexao(TnFrmLoginMardeno)", "Conectado",
                            "nDMSQLDataSet", "ProcessarAnonimizacoesCMD", "nDMDBXDataModel", "nDMDireitoUsuario",
                            "LoginValido", "Administrador", "nFrmSQL", "ExecutarAplicacao"));
}

// An automatic run still creates the splash but never shows it.
TEST(Quadrel, ExecucaoAutomaticaCriaOSplashSemMostrar) {
    TModulosGravados modulos;
    modulos.Automatico = true;
    ExecutarQuadrel(modulos);
    EXPECT_THAT(modulos.Chamadas, Contains("TnFrmSQLSplash"));
    EXPECT_THAT(modulos.Chamadas, Not(Contains("MostrarSplash")));
}

// After ChecarMidas fails, nothing more is called, not even ExecutarAplicacao.
TEST(Quadrel, SemMotorTerminaLogoAposAVerificacao) {
    TModulosGravados modulos;
    modulos.Motor = false;
    EXPECT_EQ(ExecutarQuadrel(modulos), TFimQuadrel::SemMotor);
    EXPECT_EQ(modulos.Chamadas.back(), "ChecarMidas");
    EXPECT_EQ(CodigoSaida(TFimQuadrel::SemMotor), 1);
}

// A failed connection skips every module after Conectado but still runs the message loop.
TEST(Quadrel, SemConexaoVaiDiretoAoLacoDeMensagens) {
    TModulosGravados modulos;
    modulos.ComConexao = false;
    EXPECT_EQ(ExecutarQuadrel(modulos), TFimQuadrel::NaoConectado);
    // Takes the last three recorded calls.
    const std::vector<std::string> fim(modulos.Chamadas.end() - 3, modulos.Chamadas.end());
    EXPECT_THAT(fim, ElementsAre("nDMConexao(TnFrmLoginMardeno)", "Conectado", "ExecutarAplicacao"));
    EXPECT_EQ(CodigoSaida(TFimQuadrel::NaoConectado), 1);
}

// One admission case: Valido, Admin and Nivel are the inputs; Admitido and PerguntaDireito are the
// expectations.
struct TCasoPortao {
    const char* Nome;
    bool Valido, Admin;
    std::string Nivel;
    bool Admitido, PerguntaDireito;
};

class PortaoQuadrel : public ::testing::TestWithParam<TCasoPortao> {};

TEST_P(PortaoQuadrel, AdmiteSoAdministradoresEAutorizadosComNivel8) {
    const TCasoPortao& caso = GetParam();
    TModulosGravados modulos;
    modulos.Valido = caso.Valido;
    modulos.Admin = caso.Admin;
    modulos.Nivel = caso.Nivel;
    const TFimQuadrel fim = ExecutarQuadrel(modulos);
    EXPECT_EQ(fim, caso.Admitido ? TFimQuadrel::Executor : TFimQuadrel::Recusado);
    EXPECT_EQ(CodigoSaida(fim), caso.Admitido ? 0 : 1);
    if (caso.Admitido)
        EXPECT_THAT(modulos.Chamadas, Contains("nFrmSQL"));
    else
        EXPECT_THAT(modulos.Chamadas, Not(Contains("nFrmSQL")));
    if (caso.PerguntaDireito)
        EXPECT_THAT(modulos.Chamadas, Contains("PegarDireito(dirnQuadrel)"));
    else
        EXPECT_THAT(modulos.Chamadas, Not(Contains("PegarDireito(dirnQuadrel)")));
    // Every outcome of the gate, admitted or refused, ends in the message loop.
    EXPECT_EQ(modulos.Chamadas.back(), "ExecutarAplicacao");
}

// An administrator is admitted whatever the level. "88" is refused because the level must equal
// "8" exactly. An invalid login is refused before Administrador or PegarDireito is asked, even
// with level 8.
INSTANTIATE_TEST_SUITE_P(Casos, PortaoQuadrel,
                         ::testing::Values(TCasoPortao{"Administrador", true, true, "", true, false},
                                           TCasoPortao{"AdministradorComOutroNivel", true, true, "1", true, false},
                                           TCasoPortao{"Nivel8", true, false, "8", true, true},
                                           TCasoPortao{"OutroNivel", true, false, "5", false, true},
                                           TCasoPortao{"NivelDeOutraForma", true, false, "88", false, true},
                                           TCasoPortao{"SemODireito", true, false, "", false, true},
                                           TCasoPortao{"LoginInvalido", false, true, "8", false, false},
                                           TCasoPortao{"LoginInvalidoSemAdmin", false, false, "8", false, false}),
                         [](const ::testing::TestParamInfo<TCasoPortao>& _AInfo) {
                             // Each instance is named by its Nome, such as
                             // Casos/PortaoQuadrel.AdmiteSoAdministradoresEAutorizadosComNivel8/Nivel8.
                             return std::string(_AInfo.param.Nome);
                         });

// With conversion control off, a refusal shows the warning box with a single Ok button and help
// value 0, then runs the loop.
TEST(Quadrel, RecusadoSemControleDeConversaoVeOAviso) {
    TModulosGravados modulos;
    modulos.Admin = false;
    ExecutarQuadrel(modulos);
    const std::vector<std::string> fim(modulos.Chamadas.end() - 3, modulos.Chamadas.end());
    EXPECT_THAT(fim, ElementsAre("ControleConversao",
                                 "nMessageDlg(Este aplicativo só pode ser usado pelos administradores\r\n"
                                 "ou usuários autorizados por eles.,Aviso,[Ok],0)",
                                 "ExecutarAplicacao"));
}

// With conversion control on, the refusal goes to DoErroConversao as kind 4 with the abort flag
// set, and no box is shown.
TEST(Quadrel, RecusadoNaConversaoVaiAoControladorSemCaixaDeMensagem) {
    TModulosGravados modulos;
    modulos.Admin = false;
    modulos.Conversao = true;
    ExecutarQuadrel(modulos);
    const std::vector<std::string> fim(modulos.Chamadas.end() - 3, modulos.Chamadas.end());
    EXPECT_THAT(
        fim, ElementsAre("ControleConversao",
                         "DoErroConversao(4,Usuário e senha inválidos ou não possuir direitos de administrador,true)",
                         "ExecutarAplicacao"));
}

struct TCasoProduto {
    std::string Valor;
    std::vector<std::string> Esperado; // what FProdutoEscolhido gets, when anything
};

class ProdutoQuadrel : public ::testing::TestWithParam<TCasoProduto> {};

// Collects every write of the product; substr(18) drops the 18-character prefix
// "FProdutoEscolhido=".
TEST_P(ProdutoQuadrel, ValorAparadoOuNadaQuandoVazio) {
    TModulosGravados modulos;
    modulos.Produto = GetParam().Valor;
    ExecutarQuadrel(modulos);
    std::vector<std::string> escritas;
    for (const std::string& chamada : modulos.Chamadas)
        if (chamada.starts_with("FProdutoEscolhido="))
            escritas.push_back(chamada.substr(18));
    EXPECT_EQ(escritas, GetParam().Esperado);
    // The switch is read before anything else, even when its value turns out empty.
    EXPECT_EQ(modulos.Chamadas.front(), cInicio);
}

// Leading and trailing spaces are trimmed and inner spaces kept; an empty or blank value makes no
// write at all.
INSTANTIATE_TEST_SUITE_P(Casos, ProdutoQuadrel,
                         ::testing::Values(TCasoProduto{"Financeiro", {"Financeiro"}},
                                           TCasoProduto{"  Financeiro  ", {"Financeiro"}},
                                           TCasoProduto{"Arquivos Magnéticos ", {"Arquivos Magnéticos"}},
                                           TCasoProduto{"", {}}, TCasoProduto{"   ", {}}));

} // namespace
