// pontelar-cli as an administrator runs it: the program and a settings file in a folder of their own.

#include "pontelar/console/TInterfaceConsole.h"
#include "pontelar/core/tests/InstalacaoTeste.h"
#include "testsupport/ServidorHttps.h"
#include "testsupport/ServidorSyncthing.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

namespace {

// The program copied into a folder that every user can reach, as an installation puts it.
struct TInstalacaoPrograma {
    TPastaTemporaria Pasta;
    std::string Programa = Pasta / "pontelar-cli";

    TInstalacaoPrograma() {
        std::filesystem::permissions(Pasta.Caminho(), std::filesystem::perms(0755));
        std::filesystem::copy_file(PONTELAR_CLI, Programa);
    }
    TResultadoProcesso Executar(const std::string& _AUsuario = "") const {
        std::vector<std::string> comando{Programa};
        if (!_AUsuario.empty())
            comando.insert(comando.begin(), {"runuser", "-u", _AUsuario, "--"});
        return ExecutarProcessoTeste(comando, "", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
    }
};

const std::string cIni = "[Config]\r\nCodigoCliente=77\r\nNomeCliente=Mercado\r\nServidorDados=d1\r\n"
                         "ServidorCloud=nuvem\r\nNomeUsuario=ana\r\nChaveServer=k\r\n";

} // namespace

TEST(LinhaTerminal, QuebrasViramLinhasEOutrosControlesViramInterrogacao) {
    EXPECT_EQ(LinhaTerminal("a\r\nb\rc\nd\te"), "a\nb\nc\nd\te");
    EXPECT_EQ(LinhaTerminal("x\x1b[2Jy\x07\x7f"), "x?[2Jy??");
    EXPECT_EQ(LinhaTerminal("ação \xC2\x9B fim"), "ação ? fim");
}

TEST(ProgramaConsole, SemArquivoIniTerminaComFalhaEStatus1) {
    TInstalacaoPrograma instalacao;
    const TResultadoProcesso resultado = instalacao.Executar();
    EXPECT_EQ(resultado.Codigo, 1) << resultado.Erros;
    EXPECT_EQ(resultado.Saida, "Ini file: \nErro: Arquivo ini com configurações não encontrado.\n"
                               "Falha na instalação, contate o suporte.\n");
}

TEST(ProgramaConsole, SemDireitosDeAdministradorDizIssoPrimeiroENaoMudaNada) {
    TInstalacaoPrograma instalacao;
    GravarArquivoTeste(instalacao.Pasta / "p.ini", cIni);
    const TResultadoProcesso resultado = instalacao.Executar("nobody");
    EXPECT_EQ(resultado.Codigo, 1) << resultado.Erros;
    EXPECT_EQ(resultado.Saida, "Erro: O programa precisa ser executado como administrador (root) para instalar o "
                               "serviço do Syncthing.\nFalha na instalação, contate o suporte.\n");
    EXPECT_FALSE(ArquivoExisteTeste(instalacao.Pasta / "syncthingsetup.sh"));
    EXPECT_FALSE(ArquivoExisteTeste(instalacao.Pasta / "SetupSyncthing.log"));
}

TEST(ProgramaConsole, CtrlCDuranteAInstalacaoEncerraOInstaladorEOPrograma) {
    TInstalacaoPrograma instalacao;
    GravarArquivoTeste(instalacao.Pasta / "p.ini", cIni);
    const std::string pasta = instalacao.Pasta.Caminho();
    GravarScriptTeste(instalacao.Pasta / "syncthingsetup.sh", "trap 'echo limpo > \"" + pasta +
                                                                  "limpo\"; exit 1' TERM\necho $$ > \"" + pasta +
                                                                  "pid\"\nsleep 60 & wait\n");
    const pid_t programa = IniciarProcessoTeste({instalacao.Programa}, {{"DISPLAY", ""}}, pasta + "saida.txt");
    const pid_t instalador = LerPidArquivo(pasta + "pid");
    ::kill(programa, SIGINT);
    EXPECT_EQ(PararProcessoTeste(programa, 20), 128 + SIGINT);
    EXPECT_TRUE(AguardarFimProcesso(instalador));
    EXPECT_EQ(LerArquivoTeste(pasta + "limpo"), "limpo\n");
    const std::string saida = LerArquivoTeste(pasta + "saida.txt");
    EXPECT_NE(saida.find("Iniciando instalação...\nInterrompido.\n"), std::string::npos) << saida;
}

TEST(ProgramaConsole, InstalacaoCompletaTerminaComStatus0) {
    TServicoSyncthingTeste servico;
    TServidorHttps nuvem;
    TInstalacaoPrograma instalacao;
    GravarArquivoTeste(
        instalacao.Pasta / "p.ini",
        cIni + "IDServer=" + NovoIdDispositivoTeste() + "\r\nArquivoConfigSyncthing=" + servico.ArquivoConfig() +
            "\r\nEnderecoSyncthing=" + servico.Endereco() +
            "\r\nDominioRegistro=.localhost:" + std::to_string(nuvem.Porta()) + "\r\nArquivoCA=" + nuvem.ArquivoCA() +
            "\r\nPastaCompartilhada=" + servico.PastaCompartilhada() + "\r\nPausaTentativaMs=300\r\n");
    const TResultadoProcesso resultado = instalacao.Executar();
    EXPECT_EQ(resultado.Codigo, 0) << resultado.Saida << resultado.Erros;
    EXPECT_EQ(resultado.Saida.rfind("Ini file: " + (instalacao.Pasta / "p.ini") + "\n", 0), 0u) << resultado.Saida;
    EXPECT_NE(resultado.Saida.find("\nID pasta: pasta-0001\nConfiguração finalizada\n"), std::string::npos)
        << resultado.Saida;
    EXPECT_TRUE(ArquivoExisteTeste(instalacao.Pasta / "syncthingsetup.sh"));
    EXPECT_EQ(nuvem.Requisicoes().size(), 1u);
}
