// pontelar-cli as an administrator runs it: the program and a settings file in a folder of their own.

#include "common/Texto.h"
#include "pontelar/console/TInterfaceConsole.h"
#include "pontelar/core/tests/InstalacaoTeste.h"
#include "testsupport/ServidorHttps.h"
#include "testsupport/ServidorSyncthing.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <optional>

namespace {

// The program copied into a folder that every user can reach, as an installation puts it.
struct TInstalacaoPrograma {
    TPastaTemporaria Pasta;
    // Pasta is declared first, so it exists when this path is built from it.
    std::string Programa = Pasta / "pontelar-cli";

    TInstalacaoPrograma() {
        // 0755 lets another account, such as the one runuser switches to, enter the folder and run
        // the copy.
        std::filesystem::permissions(Pasta.Caminho(), std::filesystem::perms(0755));
        std::filesystem::copy_file(PONTELAR_CLI, Programa);
    }
    // With an account named, runuser -u runs the copy as that account. DISPLAY and WAYLAND_DISPLAY
    // are set empty, so TemTela is false and no browser is used.
    TResultadoProcesso Executar(const std::string& _AUsuario = "") const {
        std::vector<std::string> comando{Programa};
        if (!_AUsuario.empty())
            comando.insert(comando.begin(), {"runuser", "-u", _AUsuario, "--"});
        return ExecutarProcessoTeste(comando, "", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
    }
};

// Lines end in CR LF, and IDServer is left out: each test adds its own.
const std::string cIni = "[Config]\r\nCodigoCliente=77\r\nNomeCliente=Mercado\r\nServidorDados=d1\r\n"
                         "ServidorCloud=nuvem\r\nNomeUsuario=ana\r\nChaveServer=k\r\n";

// What the shared Syncthing has configured: its devices and folders.
std::string EstadoSyncthing(const TServidorSyncthing& _ASyncthing) {
    // Devices and folders together, so comparing one reading before and one after shows any change
    // to either.
    return _ASyncthing.Obter("/rest/config/devices").Corpo + _ASyncthing.Obter("/rest/config/folders").Corpo;
}

} // namespace

TEST(LinhaTerminal, QuebrasViramLinhasEOutrosControlesViramInterrogacao) {
    EXPECT_EQ(LinhaTerminal("a\r\nb\rc\nd\te"), "a\nb\nc\nd\te");
    // Only the ESC of "\x1b[2J" becomes "?", and "[2J" stays as text. BEL and DEL each become "?".
    EXPECT_EQ(LinhaTerminal("x\x1b[2Jy\x07\x7f"), "x?[2Jy??");
    // The two bytes C2 9B give one "?", while the two bytes of "ç" pass unchanged.
    EXPECT_EQ(LinhaTerminal("ação \xC2\x9B fim"), "ação ? fim");
}

TEST(ProgramaConsole, SemArquivoIniTerminaComFalhaEStatus1) {
    TInstalacaoPrograma instalacao;
    const TResultadoProcesso resultado = instalacao.Executar();
    EXPECT_EQ(resultado.Codigo, 1) << resultado.Erros;
    // With no settings file the path after "Ini file:" is empty.
    EXPECT_EQ(resultado.Saida, "Ini file: \nErro: Arquivo ini com configurações não encontrado.\n"
                               "Falha na instalação, contate o suporte.\n");
}

TEST(ProgramaConsole, SemDireitosDeAdministradorDizIssoPrimeiroENaoMudaNada) {
    TInstalacaoPrograma instalacao;
    GravarArquivoTeste(instalacao.Pasta / "p.ini", cIni);
    // The account nobody has no administrator rights, and the test checks that nothing is written
    // into the folder.
    const TResultadoProcesso resultado = instalacao.Executar("nobody");
    EXPECT_EQ(resultado.Codigo, 1) << resultado.Erros;
    EXPECT_EQ(resultado.Saida, "Erro: O programa precisa ser executado como administrador (root) para instalar o "
                               "serviço do Syncthing.\nFalha na instalação, contate o suporte.\n");
    EXPECT_FALSE(ArquivoExisteTeste(instalacao.Pasta / "syncthingsetup.sh"));
    EXPECT_FALSE(ArquivoExisteTeste(instalacao.Pasta / "SetupSyncthing.log"));
}

TEST(ProgramaConsole, CtrlCDuranteAInstalacaoEncerraOInstaladorEOPrograma) {
    TInstalacaoPrograma instalacao;
    GravarArquivoTeste(instalacao.Pasta / "p.ini", cIni + "IDServer=" + NovoIdDispositivoTeste() + "\r\n");
    const std::string pasta = instalacao.Pasta.Caminho();
    // The script writes its pid, sleeps in a background job and waits, so a TERM interrupts the
    // wait and the trap writes "limpo" before it exits.
    GravarScriptTeste(instalacao.Pasta / "syncthingsetup.sh", "trap 'echo limpo > \"" + pasta +
                                                                  "limpo\"; exit 1' TERM\necho $$ > \"" + pasta +
                                                                  "pid\"\nsleep 60 & wait\n");
    // The program's output goes to saida.txt, read at the end.
    const pid_t programa = IniciarProcessoTeste({instalacao.Programa}, {{"DISPLAY", ""}}, pasta + "saida.txt");
    const pid_t instalador = LerPidArquivo(pasta + "pid");
    ::kill(programa, SIGINT);
    // 128 + SIGINT is the status ExecutarProgramaConsole gives after a request.
    EXPECT_EQ(PararProcessoTeste(programa, 20), 128 + SIGINT);
    EXPECT_TRUE(AguardarFimProcesso(instalador));
    // The "limpo" file shows the installer was ended through its TERM trap, not killed outright.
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
    // rfind at position 0 checks that the output begins with the "Ini file:" line.
    EXPECT_EQ(resultado.Saida.rfind("Ini file: " + (instalacao.Pasta / "p.ini") + "\n", 0), 0u) << resultado.Saida;
    EXPECT_NE(resultado.Saida.find("\nID pasta: pasta-0001\nConfiguração finalizada\n"), std::string::npos)
        << resultado.Saida;
    EXPECT_TRUE(ArquivoExisteTeste(instalacao.Pasta / "syncthingsetup.sh"));
    // A complete installation makes exactly one request to the cloud.
    EXPECT_EQ(nuvem.Requisicoes().size(), 1u);
}

TEST(ProgramaConsole, ConfiguracoesRuinsTerminamAntesDoInstaladorSemTocarSyncthingNemNuvem) {
    const TServidorSyncthing& syncthing = TServidorSyncthing::Compartilhado();
    TServidorHttps nuvem;
    // Good settings that lead to the shared Syncthing and to the cloud: whatever gets past the checks reaches them.
    const std::vector<std::pair<std::string, std::string>> base = {
        {"CodigoCliente", "77"},
        {"NomeCliente", "Mercado"},
        {"ServidorDados", "d1"},
        {"ServidorCloud", "nuvem"},
        {"NomeUsuario", "ana"},
        {"IDServer", NovoIdDispositivoTeste()},
        {"ChaveServer", "k"},
        {"ArquivoConfigSyncthing", syncthing.ArquivoConfig()},
        {"EnderecoSyncthing", syncthing.Endereco()},
        {"DominioRegistro", ".localhost:" + std::to_string(nuvem.Porta())},
        {"ArquivoCA", nuvem.ArquivoCA()},
        {"PastaCompartilhada", syncthing.PastaCompartilhada()},
        {"PausaTentativaMs", "1"},
    };
    using TTrocas = std::map<std::string, std::optional<std::string>>; // nullopt: the key is left out
    // A key's value in the settings file with the changes, "" when it is left out.
    const auto valor = [&base](const TTrocas& _ATrocas, const std::string& _AChave) {
        // A change wins over the base value, and a left-out key (nullopt) reads as "".
        if (const auto troca = _ATrocas.find(_AChave); troca != _ATrocas.end())
            return troca->second.value_or("");
        for (const auto& [chave, valorBase] : base)
            if (chave == _AChave)
                return valorBase;
        return std::string();
    };
    const auto ini = [&](const TTrocas& _ATrocas) {
        std::string texto = "[Config]\r\n";
        // Keys are written in the base's order. A key changed to nullopt is left out, and a key
        // found only in the changes is never written.
        for (const auto& [chave, valorBase] : base)
            if (const auto troca = _ATrocas.find(chave); troca == _ATrocas.end() || troca->second)
                texto += chave + "=" + valor(_ATrocas, chave) + "\r\n";
        return texto;
    };
    std::string binario;
    // 4096 bytes holding every byte value, which cannot contain a [Config] section.
    for (int i = 0; i < 4096; ++i)
        binario += static_cast<char>((i * 7919) % 256);
    // Eight groups of seven characters separated by "-", so the form is right and only the check
    // characters fail.
    const std::string lixo = "abcdefg-hijklmn-opqrstu-vwxyz23-4567abc-defghij-klmnopq-rstuvwx";
    struct TCaso {
        std::string Nome;
        TTrocas Trocas;
        std::string Erro;
    } casos[] = {
        {"sem CodigoCliente", {{"CodigoCliente", std::nullopt}}, "CodigoCliente não informado no arquivo ini."},
        {"CodigoCliente vazio", {{"CodigoCliente", ""}}, "CodigoCliente não informado no arquivo ini."},
        {"CodigoCliente ..",
         {{"CodigoCliente", "../segredo"}},
         "CodigoCliente inválido no arquivo ini: \"../segredo\" (use apenas letras, algarismos e \"-\")."},
        {"CodigoCliente /",
         {{"CodigoCliente", "/"}},
         "CodigoCliente inválido no arquivo ini: \"/\" (use apenas letras, algarismos e \"-\")."},
        {"sem IDServer", {{"IDServer", std::nullopt}}, "IDServer não informado no arquivo ini."},
        {"IDServer curto",
         {{"IDServer", "ABC-123"}},
         "IDServer inválido no arquivo ini: \"ABC-123\" (um ID de dispositivo do Syncthing tem oito grupos de sete "
         "letras de A a Z e algarismos de 2 a 7, separados por \"-\")."},
        {"IDServer de letras minúsculas ao acaso",
         {{"IDServer", lixo}},
         "IDServer inválido no arquivo ini: \"" + lixo +
             "\" (os caracteres de verificação não conferem: confira se o ID foi copiado inteiro)."},
        {"arquivo binário", {}, "O arquivo ini \"{ini}\" não tem a seção [Config]."},
        {"ServidorCloud com caminho",
         {{"ServidorCloud", "evil.com/x?y="}},
         "ServidorCloud inválido no arquivo ini: \"evil.com/x?y=\" (use apenas letras, algarismos, \"-\" e \".\")."},
        {"EnderecoSyncthing sem TLS",
         {{"EnderecoSyncthing", "http://127.0.0.1:8384"}},
         "EnderecoSyncthing inválido no arquivo ini: \"http://127.0.0.1:8384\" (use https:// e o endereço, como "
         "https://127.0.0.1:8384)."},
    };
    const std::string antes = EstadoSyncthing(syncthing);
    // An empty state would make the comparisons after each case prove nothing.
    ASSERT_NE(antes, "");
    for (const TCaso& caso : casos) {
        const bool ehBinario = caso.Nome == "arquivo binário";
        TInstalacaoPrograma instalacao;
        const std::string arquivoIni = instalacao.Pasta / "p.ini";
        GravarArquivoTeste(arquivoIni, ehBinario ? binario : ini(caso.Trocas));
        // The script makes "instalou" beside itself, so that file exists only if the installer
        // ran.
        GravarScriptTeste(instalacao.Pasta / "syncthingsetup.sh", "touch \"$(dirname \"$0\")/instalou\"");
        const TResultadoProcesso resultado = instalacao.Executar();

        EXPECT_EQ(resultado.Codigo, 1) << caso.Nome << "\n" << resultado.Saida << resultado.Erros;
        std::string esperado = "Ini file: " + arquivoIni + "\n";
        // Except in the binary case, the program prints ServidorCloud, ServidorDados and IDServer
        // before the error, with the values the file held.
        if (!ehBinario)
            esperado += "ServidorCloud: " + valor(caso.Trocas, "ServidorCloud") +
                        "\nServidorDados: d1\nIDServer: " + valor(caso.Trocas, "IDServer") + "\n";
        esperado +=
            "Erro: " + SubstituirTudo(caso.Erro, "{ini}", arquivoIni) + "\nFalha na instalação, contate o suporte.\n";
        EXPECT_EQ(resultado.Saida, esperado) << caso.Nome;
        EXPECT_FALSE(ArquivoExisteTeste(instalacao.Pasta / "instalou")) << caso.Nome << ": o instalador rodou";
        // Each bad case must leave the shared Syncthing as it was and send nothing to the cloud.
        EXPECT_EQ(EstadoSyncthing(syncthing), antes) << caso.Nome;
        EXPECT_TRUE(nuvem.Requisicoes().empty()) << caso.Nome;
    }
}
