// Logins and rights against the real Firebird server: the connection module and the rights module as the
// start sequence uses them.

#include "common/EErro.h"
#include "quadrel/modulos/nDMConexao.h"
#include "quadrel/modulos/nDMDireitoUsuario.h"
#include "quadrel/modulos/tests/BaseProdutoTeste.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <sstream>

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

TDadosLogin Login(const std::string& _ABase, const std::string& _AUsuario, const std::string& _ASenha) {
    TServidorFirebird& servidor = ServidorProdutoTeste();
    return {"127.0.0.1", std::to_string(servidor.Porta()), _ABase, _AUsuario, _ASenha};
}

// Created on first use and shared by every test in the program.
const std::string& BaseProduto() {
    static const std::string base = CriarBaseProdutoTeste("produto");
    return base;
}

// The expected LoginValido, Administrador and level for the right dirnQuadrel.
struct TCasoLogin {
    const char* Usuario;
    bool Valido, Administrador;
    std::string Nivel;
};

class LoginDireitos : public ::testing::TestWithParam<TCasoLogin> {};

TEST_P(LoginDireitos, FlagsENivelDoUsuario) {
    const TCasoLogin& caso = GetParam();
    const std::string usuario = caso.Usuario;
    // SYSDBA uses the server's own password, and every other login uses SenhaTeste.
    const std::string senha = usuario == "SYSDBA" ? ServidorProdutoTeste().Senha() : SenhaTeste(usuario);
    TnDMConexao conexao;
    conexao.Conectar(Login(BaseProduto(), usuario, senha));
    ASSERT_TRUE(conexao.Conectado());
    TnDMDireitoUsuario direitos(conexao.Conexao());
    EXPECT_EQ(direitos.LoginValido(), caso.Valido);
    EXPECT_EQ(direitos.Administrador(), caso.Administrador);
    EXPECT_EQ(direitos.PegarDireito("dirnQuadrel"), caso.Nivel);
}

// "ana" in lower case checks that the lookup ignores case: the row 'ana' and the server's login
// are both compared through upper(). ANA is administrator with no level. EDU has a level only for
// another key. FABIO has no USUARIOLOGIN row.
INSTANTIATE_TEST_SUITE_P(Usuarios, LoginDireitos,
                         ::testing::Values(TCasoLogin{"SYSDBA", true, true, ""}, TCasoLogin{"ANA", true, true, ""},
                                           TCasoLogin{"ana", true, true, ""}, TCasoLogin{"CARLOS", true, false, "8"},
                                           TCasoLogin{"DENISE", true, false, "5"}, TCasoLogin{"EDU", true, false, ""},
                                           TCasoLogin{"FABIO", false, false, ""}),
                         [](const ::testing::TestParamInfo<TCasoLogin>& _AInfo) {
                             // Index 2 is the lower-case "ana", which would otherwise give the
                             // same test name as "ANA", and gtest rejects duplicate names.
                             return std::string(_AInfo.param.Usuario) + (_AInfo.index == 2 ? "Minusculo" : "");
                         });

// The text in EErro is the server's message, and the failed try leaves no connection behind.
TEST(Conexao, SenhaErradaDaAMensagemDoServidorENaoConecta) {
    TnDMConexao conexao;
    try {
        conexao.Conectar(Login(BaseProduto(), "ANA", "errada"));
        FAIL() << "conectou com a senha errada";
    } catch (const EErro& erro) {
        EXPECT_THAT(erro.what(), HasSubstr("Your user name and password are not defined"));
    }
    EXPECT_FALSE(conexao.Conectado());
}

TEST(Conexao, BaseInexistenteOuDadosFaltando) {
    TnDMConexao conexao;
    EXPECT_THROW(conexao.Conectar(
                     Login(ServidorProdutoTeste().Arquivo("nao-existe.fdb"), "SYSDBA", ServidorProdutoTeste().Senha())),
                 EErro);
    // The empty base and the blank user fail in Conectar's own checks, before the server is asked.
    EXPECT_THROW(conexao.Conectar(Login("", "SYSDBA", "x")), EErro);
    EXPECT_THROW(conexao.Conectar(Login(BaseProduto(), " ", "x")), EErro);
    EXPECT_FALSE(conexao.Conectado());
}

// Without USUARIOLOGIN the code query meets an unknown table, which Consultar turns into no row.
// So even ANA, the administrator elsewhere, is invalid and has no rights.
TEST(Direitos, SemAsTabelasDeDireitosNinguemAlemDoSysdbaEValido) {
    const std::string base = CriarBaseProdutoTeste("semdireitos", false);
    ServidorProdutoTeste().Executar(base, "grant select on USUARIOGRUPOUSU to public;\n"
                                          "grant select on GRUPOUSUARIO to public;");
    for (const char* usuario : {"ANA", "CARLOS"}) {
        TnDMConexao conexao;
        conexao.Conectar(Login(base, usuario, SenhaTeste(usuario)));
        TnDMDireitoUsuario direitos(conexao.Conexao());
        EXPECT_FALSE(direitos.LoginValido()) << usuario;
        EXPECT_EQ(direitos.PegarDireito("dirnQuadrel"), "") << usuario;
    }
}

TEST(Direitos, SemPermissaoDeLeituraEErroComAMensagemDoServidor) {
    const std::string base = CriarBaseProdutoTeste("semgrant");
    // With the table present but unreadable the error is a permission error, not an unknown table,
    // so the constructor raises EErro naming USUARIOLOGIN.
    ServidorProdutoTeste().Executar(base, "revoke select on USUARIOLOGIN from public;");
    TnDMConexao conexao;
    conexao.Conectar(Login(base, "CARLOS", SenhaTeste("CARLOS")));
    try {
        TnDMDireitoUsuario direitos(conexao.Conexao());
        FAIL() << "leu sem permissão";
    } catch (const EErro& erro) {
        EXPECT_THAT(erro.what(), HasSubstr("USUARIOLOGIN"));
    }
}

// Plays the person at the login window: each call takes the next answer.
class TJanelaRoteirizada : public TJanelaLogin {
public:
    // Confirma becomes the window's return value, and Senha is the password typed on that pass.
    struct TResposta {
        bool Confirma;
        std::string Senha;
    };
    std::deque<TResposta> Respostas;
    std::vector<TDadosLogin> Mostrados;
    std::vector<std::string> Erros;
    TDadosLogin Digitado;

    // Records what was shown and the error beside it before answering; with no answers left it
    // cancels. A Digitado with a base replaces the shown login, and then the scripted password
    // goes in.
    bool Executar(TDadosLogin& _ADados, const std::string& _AErro) override {
        Mostrados.push_back(_ADados);
        Erros.push_back(_AErro);
        if (Respostas.empty())
            return false;
        const TResposta resposta = Respostas.front();
        Respostas.pop_front();
        if (!Digitado.Base.empty()) {
            _ADados = Digitado;
        }
        _ADados.Senha = resposta.Senha;
        return resposta.Confirma;
    }
};

TEST(ConexaoInterativa, TentaDeNovoAposSenhaErradaELembraSemASenha) {
    TPastaTemporaria pasta;
    const TLoginLembrado lembrado(pasta / "config/mardeno/quadrel.ini");
    TJanelaRoteirizada janela;
    janela.Digitado = Login(BaseProduto(), "CARLOS", "");
    // The first pass fails with a wrong password, so the second pass must show the server's
    // message, and the second password logs in.
    janela.Respostas = {{true, "errada"}, {true, SenhaTeste("CARLOS")}};
    TnDMConexao conexao;
    ASSERT_TRUE(conexao.ConectarInterativo(janela, lembrado));
    EXPECT_TRUE(conexao.Conectado());
    ASSERT_EQ(janela.Erros.size(), 2u);
    // Empty on the first pass, since nothing has failed yet.
    EXPECT_EQ(janela.Erros[0], "");
    EXPECT_THAT(janela.Erros[1], HasSubstr("Your user name and password are not defined"));
    // The second try shows what the user typed, the server's message beside it.
    EXPECT_EQ(janela.Mostrados[1].Usuario, "CARLOS");

    // Remembered only when the gate lets the user in, which the start sequence says.
    EXPECT_FALSE(ArquivoExisteTeste(lembrado.Arquivo()));
    // Writes because this login came through the window and the connection is open.
    conexao.Lembrar(lembrado);
    const TDadosLogin lido = lembrado.Ler();
    EXPECT_EQ(lido.Servidor, "127.0.0.1");
    EXPECT_EQ(lido.Porta, std::to_string(ServidorProdutoTeste().Porta()));
    EXPECT_EQ(lido.Base, BaseProduto());
    EXPECT_EQ(lido.Usuario, "CARLOS");
    // The password typed never reaches the file.
    EXPECT_EQ(lido.Senha, "");
    EXPECT_THAT(LerArquivoTeste(lembrado.Arquivo()), Not(HasSubstr(SenhaTeste("CARLOS"))));

    // The next start offers the remembered login.
    TJanelaRoteirizada outra;
    TnDMConexao segunda;
    // outra has no answers, so it cancels on its first pass. What it was shown there is the login
    // read back from the file.
    EXPECT_FALSE(segunda.ConectarInterativo(outra, lembrado));
    ASSERT_EQ(outra.Mostrados.size(), 1u);
    EXPECT_EQ(outra.Mostrados[0].Base, BaseProduto());
    EXPECT_EQ(outra.Mostrados[0].Usuario, "CARLOS");
}

TEST(ConexaoInterativa, CancelarEhNaoConectado) {
    TPastaTemporaria pasta;
    TJanelaRoteirizada janela;
    janela.Digitado = Login(BaseProduto(), "ANA", "");
    janela.Respostas = {{true, "errada"}, {false, ""}};
    TnDMConexao conexao;
    // Cancelling after a failed try leaves no connection, and nothing is written, because only
    // Lembrar writes.
    EXPECT_FALSE(conexao.ConectarInterativo(janela, TLoginLembrado(pasta / "quadrel.ini")));
    EXPECT_FALSE(conexao.Conectado());
    EXPECT_FALSE(ArquivoExisteTeste(pasta / "quadrel.ini"));
}

// Whether /Base is passed, the environment the reader sees, the expected outcome, and a fragment
// the error stream must contain.
struct TCasoAutomatico {
    const char* Nome;
    bool ComBase;
    std::map<std::string, std::string> Ambiente;
    bool Conecta;
    std::string Motivo;
};

class ConexaoAutomatica : public ::testing::TestWithParam<TCasoAutomatico> {};

TEST_P(ConexaoAutomatica, BaseDoSwitchEUsuarioDoAmbiente) {
    const TCasoAutomatico& caso = GetParam();
    std::vector<std::string> argumentos = {"/auto"};
    // Blanks around the value check that the base is trimmed.
    if (caso.ComBase)
        argumentos.push_back("/Base: " + ServidorProdutoTeste().Conexao(BaseProduto()) + " ");
    std::map<std::string, std::string> ambiente = caso.Ambiente;
    // The server's password is only known at run time, so the placeholder is swapped in here.
    if (ambiente["ISC_PASSWORD"] == "<sysdba>")
        ambiente["ISC_PASSWORD"] = ServidorProdutoTeste().Senha();
    std::ostringstream erros;
    TnDMConexao conexao;
    const bool conectou = conexao.ConectarAutomatico(
        argumentos, [&](const std::string& _ANome) { return ambiente[_ANome]; }, erros);
    EXPECT_EQ(conectou, caso.Conecta);
    EXPECT_EQ(conexao.Conectado(), caso.Conecta);
    // An empty Motivo matches any output, including none.
    EXPECT_THAT(erros.str(), HasSubstr(caso.Motivo));
    // No error message may echo the SYSDBA password.
    EXPECT_THAT(erros.str(), Not(HasSubstr(ServidorProdutoTeste().Senha())));
}

// SenhaErrada uses a real user, so the failure is the server's refusal and not one of the module's
// own checks.
INSTANTIATE_TEST_SUITE_P(
    Casos, ConexaoAutomatica,
    ::testing::Values(
        TCasoAutomatico{"Conecta", true, {{"ISC_USER", "SYSDBA"}, {"ISC_PASSWORD", "<sysdba>"}}, true, ""},
        TCasoAutomatico{"SemBase", false, {{"ISC_USER", "SYSDBA"}, {"ISC_PASSWORD", "<sysdba>"}}, false, "/Base:"},
        TCasoAutomatico{"SemSenha", true, {{"ISC_USER", "SYSDBA"}}, false, "ISC_PASSWORD"},
        TCasoAutomatico{"SemUsuario", true, {{"ISC_PASSWORD", "<sysdba>"}}, false, "ISC_USER"},
        TCasoAutomatico{"SenhaErrada",
                        true,
                        {{"ISC_USER", "ANA"}, {"ISC_PASSWORD", "errada"}},
                        false,
                        "Your user name and password are not defined"}),
    [](const ::testing::TestParamInfo<TCasoAutomatico>& _AInfo) { return std::string(_AInfo.param.Nome); });

} // namespace
