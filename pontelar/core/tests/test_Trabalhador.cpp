// The worker from the settings file to the web interface: one full run from an empty machine state with the real
// setup script, the real Syncthing it starts and an HTTPS stand-in for the cloud; and the ways it fails.

#include "InstalacaoTeste.h"
#include "InterfaceGravada.h"
#include "common/Texto.h"
#include "pontelar/core/SyncthingSetup_U.h"
#include "pontelar/core/Trabalhador.h"
#include "testsupport/ServidorHttps.h"
#include "testsupport/ServidorSyncthing.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// The customer's name in UTF-8, as it must arrive after the ANSI settings file is read.
const std::string cNomeCliente = "Padaria São João & Filhos";

// The settings file of a customer (ANSI, as the support writes it on Windows) with the places of this test.
std::string Ini(const std::string& _AIdServer, const std::string& _AExtras) {
    // CRLF lines and ANSI bytes, as in a file written on Windows. The "&" in the name and in
    // ChaveServer checks that each reaches the cloud whole, as a single parameter.
    return "[Config]\r\nCodigoCliente=123\r\nNomeCliente=Padaria S\xE3o Jo\xE3o & Filhos\r\nServidorDados=dados 01\r\n"
           "ServidorCloud=nuvem\r\nNomeUsuario=Jos\xE9\r\nIDServer=" +
           _AIdServer + "\r\nChaveServer=k&1\r\n" + _AExtras;
}

std::string Extras(const std::string& _AConfig, const std::string& _AEndereco, const TServidorHttps& _ANuvem,
                   const std::string& _APastaCompartilhada, int _APausa) {
    return "ArquivoConfigSyncthing=" + _AConfig + "\r\nEnderecoSyncthing=" + _AEndereco +
           "\r\nDominioRegistro=.localhost:" + std::to_string(_ANuvem.Porta()) +
           "\r\nArquivoCA=" + _ANuvem.ArquivoCA() + "\r\nPastaCompartilhada=" + _APastaCompartilhada +
           "\r\nPausaTentativaMs=" + std::to_string(_APausa) + "\r\n";
}

} // namespace

// The full run returns true. The key and ID are then read back from the new Syncthing itself, from
// its configuration file and from the myID field of /rest/system/status, and are compared with
// what the worker logged and sent.
TEST(Trabalhador, InstalacaoCompletaDeUmaMaquinaVazia) {
    TServicoSyncthingTeste servico;
    TServidorHttps nuvem;
    const TPastaTemporaria& pasta = servico.Pasta();
    const std::string idServidor = NovoIdDispositivoTeste();
    GravarArquivoTeste(pasta / "cliente.ini", Ini(idServidor, Extras(servico.ArquivoConfig(), servico.Endereco(), nuvem,
                                                                     servico.PastaCompartilhada(), 300)));
    TInterfaceGravada interface;
    TParada parada;
    ASSERT_TRUE(ExecutarTrabalhador(interface, pasta.Caminho(), parada)) << interface.Texto();

    // The identity that the new Syncthing generated, as it tells it itself (its configuration now holds the remote
    // device too, perhaps first).
    const std::string chave = TextoEntre(LerArquivoTeste(servico.ArquivoConfig()), "<apikey>", "</apikey>");
    const TRespostaRest status =
        ObterRestSyncthing(servico.Endereco(), chave, servico.Certificado(), "/rest/system/status");
    ASSERT_EQ(status.Status, 200) << status.Corpo;
    const std::string idLocal = json::parse(status.Corpo).at("myID");
    // The key is masked with as many asterisks as it has characters.
    const std::vector<std::string> inicio = {
        "Ini file: " + (pasta / "cliente.ini"),
        "ServidorCloud: nuvem",
        "ServidorDados: dados 01",
        "IDServer: " + idServidor,
        "Iniciando instalação...",
        "Instalação concluída, log em \"" + (pasta / "SetupSyncthing.log") + "\"",
        "Chave API local \"" + std::string(chave.size(), '*') + "\"",
        "ID local \"" + idLocal + "\"",
        "Criando DEVICE local..",
    };
    const std::vector<std::string>& linhas = interface.Linhas;
    // Strictly more than 3 lines beyond the opening ones means at least one retry line, then
    // "Registrando", "ID pasta" and "Configuração finalizada".
    ASSERT_GT(linhas.size(), inicio.size() + 3) << interface.Texto();
    EXPECT_EQ(std::vector<std::string>(linhas.begin(), linhas.begin() + inicio.size()), inicio);
    // Syncthing needs a moment to start: until then the device attempts fail and are counted.
    for (size_t i = inicio.size(); i < linhas.size() - 3; ++i)
        EXPECT_EQ(linhas[i].rfind("Tentativa " + std::to_string(i - inicio.size() + 1) + " ", 0), 0u) << linhas[i];
    EXPECT_EQ(linhas[linhas.size() - 3].rfind("Registrando: https://nuvem.localhost:", 0), 0u);
    EXPECT_EQ(linhas[linhas.size() - 2], "ID pasta: pasta-0001");
    EXPECT_EQ(linhas.back(), "Configuração finalizada");
    // The interface is hidden, then cleared, then shown (the seventh call), and opened last, at
    // the Syncthing address only.
    EXPECT_EQ(interface.Chamadas.front(), "esconder");
    EXPECT_EQ(interface.Chamadas[1], "limpar");
    EXPECT_EQ(interface.Chamadas[6], "mostrar");
    EXPECT_EQ(interface.Chamadas.back(), "abrir");
    EXPECT_EQ(interface.Enderecos, std::vector<std::string>{servico.Endereco()});

    EXPECT_TRUE(ArquivoExisteTeste(pasta / cProgramaSetup));
    EXPECT_NE(LerArquivoTeste(pasta / "SetupSyncthing.log").find("Instalação concluída"), std::string::npos);
    const TRespostaRest dispositivo =
        ObterRestSyncthing(servico.Endereco(), chave, servico.Certificado(), "/rest/config/devices/" + idServidor);
    ASSERT_EQ(dispositivo.Status, 200) << dispositivo.Corpo;
    EXPECT_EQ(json::parse(dispositivo.Corpo).at("name"), "integração Cloud");
    const TRespostaRest pastaSync =
        ObterRestSyncthing(servico.Endereco(), chave, servico.Certificado(), "/rest/config/folders/00000000123");
    ASSERT_EQ(pastaSync.Status, 200) << pastaSync.Corpo;
    // The label is "<name> <code>", and the path is the shared folder plus "/" plus the code.
    EXPECT_EQ(json::parse(pastaSync.Corpo).at("label"), cNomeCliente + " 123");
    EXPECT_EQ(json::parse(pastaSync.Corpo).at("path"), servico.PastaCompartilhada() + "/123");

    const std::vector<TRequisicaoRecebida> requisicoes = nuvem.Requisicoes();
    // A single cloud request, because the cloud answered at once.
    ASSERT_EQ(requisicoes.size(), 1u);
    const TRequisicaoRecebida& r = requisicoes[0];
    EXPECT_EQ(r.Parametro("_AServidor"), "dados 01");
    EXPECT_EQ(r.Parametro("_AChaveServer"), "k&1");
    EXPECT_EQ(r.Parametro("_AIDCliente"), idLocal);
    EXPECT_EQ(r.Parametro("_ANomeCliente"), cNomeCliente);
    EXPECT_EQ(r.Parametro("_ACodigoCliente"), "123");
    EXPECT_EQ(r.Parametro("_AUsuario"), "José");
    // The header carries the same key that the new Syncthing holds.
    EXPECT_EQ(r.Cabecalho("X-API-Key"), chave);
}

// Through the worker, the 11 cloud retries are followed by the step's two closing lines, the
// worker's "Erro: " line and its final failure line. The interface is never opened. The device
// stays registered and the folder is never added.
TEST(Trabalhador, NuvemQueSempreFalhaTerminaComAsLinhasDoTrabalhador) {
    // A setup program of our own that installs nothing: the shared Syncthing is already there.
    const TServidorSyncthing& syncthing = TServidorSyncthing::Compartilhado();
    TOpcoesServidorHttps opcoes;
    opcoes.Falhas = -1;
    TServidorHttps nuvem(opcoes);
    TPastaTemporaria pasta;
    GravarScriptTeste(pasta / cProgramaSetup, "exit 0");
    const std::string idServidor = NovoIdDispositivoTeste();
    GravarArquivoTeste(pasta / "p.ini", Ini(idServidor, Extras(syncthing.ArquivoConfig(), syncthing.Endereco(), nuvem,
                                                               syncthing.PastaCompartilhada(), 1)));
    TInterfaceGravada interface;
    TParada parada;
    EXPECT_FALSE(ExecutarTrabalhador(interface, pasta.Caminho(), parada));

    const std::string erro = "HTTP 500 Internal Server Error: falha 11";
    EXPECT_EQ(interface.LinhasComecando("Falha ao registrar no cloud, Servidor: \"nuvem\"").size(), 11u);
    const std::vector<std::string> fim = {
        "Falha ao registrar no Servidor \"nuvem\" remoto: " + erro,
        "Não foi possível conectar ao servidor do cloud, contate o suporte.",
        "Erro: " + erro,
        "Falha na instalação, contate o suporte.",
    };
    ASSERT_GE(interface.Linhas.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(interface.Linhas.end() - 4, interface.Linhas.end()), fim);
    EXPECT_TRUE(interface.Enderecos.empty());
    EXPECT_EQ(syncthing.Obter("/rest/config/devices/" + idServidor).Status, 200);
    EXPECT_EQ(syncthing.Obter("/rest/config/folders/00000000123").Status, 404);
}

// Failures before registration: no settings file, an oversized settings file, and a missing
// Syncthing configuration. Each ends with "Erro: <message>" and the failure line, and the
// interface is never opened.
TEST(Trabalhador, FalhasAntesDoRegistroDaoErroEFalhaSemNadaAbrir) {
    const std::string id = NovoIdDispositivoTeste();
    struct TCaso {
        std::string Nome;
        std::function<void(const TPastaTemporaria&)> Preparar;
        std::vector<std::string> Linhas; // "{pasta}" stands for the program's folder, "{id}" for the remote ID
    } casos[] = {
        {"sem arquivo ini",
         [](const TPastaTemporaria&) {},
         {"Ini file: ", "Erro: Arquivo ini com configurações não encontrado.",
          "Falha na instalação, contate o suporte."}},
        {"arquivo ini grande demais",
         [](const TPastaTemporaria& _APasta) {
             // The file is exactly 10 bytes of "[Config]\r\n" plus 2097142 semicolons, which makes
             // 2097152 bytes, the size that the error reports.
             GravarArquivoTeste(_APasta / "p.ini", "[Config]\r\n" + std::string(2 * 1024 * 1024 - 10, ';'));
         },
         {"Ini file: {pasta}p.ini",
          "Erro: O arquivo ini \"{pasta}p.ini\" é grande demais para um arquivo de configurações (2097152 bytes).",
          "Falha na instalação, contate o suporte."}},
        {"configuração do Syncthing ausente",
         [&id](const TPastaTemporaria& _APasta) {
             GravarScriptTeste(_APasta / cProgramaSetup, "exit 0");
             GravarArquivoTeste(_APasta / "p.ini", Ini(id, "ArquivoConfigSyncthing=" + (_APasta / "st/config.xml")));
         },
         {"Ini file: {pasta}p.ini", "ServidorCloud: nuvem", "ServidorDados: dados 01", "IDServer: {id}",
          "Iniciando instalação...", "Instalação concluída, log em \"{pasta}SetupSyncthing.log\"",
          "Erro: Não foi possível abrir o arquivo \"{pasta}st/config.xml\". No such file or directory",
          "Falha na instalação, contate o suporte."}},
    };
    for (const TCaso& caso : casos) {
        TPastaTemporaria pasta;
        caso.Preparar(pasta);
        TInterfaceGravada interface;
        TParada parada;
        EXPECT_FALSE(ExecutarTrabalhador(interface, pasta.Caminho(), parada)) << caso.Nome;
        std::vector<std::string> esperadas;
        for (const std::string& linha : caso.Linhas)
            esperadas.push_back(SubstituirTudo(SubstituirTudo(linha, "{pasta}", pasta.Caminho()), "{id}", id));
        EXPECT_EQ(interface.Linhas, esperadas) << caso.Nome;
        EXPECT_TRUE(interface.Enderecos.empty()) << caso.Nome;
    }
}

TEST(Trabalhador, InstaladorQueFalhaTerminaComOFimDoSeuLogSemRegistrarNada) {
    // The real setup script, stopped by a setting of its environment that it refuses before it changes anything;
    // the settings file leads to a Syncthing that runs already, which a run that ignored the failure would use.
    const TServidorSyncthing& syncthing = TServidorSyncthing::Compartilhado();
    TServidorHttps nuvem;
    TPastaTemporaria pasta;
    // The real script reads PONTELAR_INICIO_SYNCTHING, and "invalido" makes it stop with exit code
    // 1.
    const TVariavelAmbienteTeste inicio("PONTELAR_INICIO_SYNCTHING", "invalido");
    const std::string idServidor = NovoIdDispositivoTeste();
    GravarArquivoTeste(pasta / "p.ini", Ini(idServidor, Extras(syncthing.ArquivoConfig(), syncthing.Endereco(), nuvem,
                                                               syncthing.PastaCompartilhada(), 1)));
    TInterfaceGravada interface;
    TParada parada;
    EXPECT_FALSE(ExecutarTrabalhador(interface, pasta.Caminho(), parada));

    const std::string log = pasta / "SetupSyncthing.log";
    const std::vector<std::string>& linhas = interface.Linhas;
    // The 10 lines are 4 opening lines, the installation start, the log header, two log lines, the
    // "Erro:" line and the failure line.
    ASSERT_EQ(linhas.size(), 10u) << interface.Texto();
    EXPECT_EQ(linhas[4], "Iniciando instalação...");
    EXPECT_EQ(linhas[5], "Últimas linhas do log da instalação \"" + log + "\":");
    // "  2024-05-06 10:11:12 ..." : the script's own lines, with their time.
    const auto semHora = [](const std::string& _ALinha) { return _ALinha.size() > 22 ? _ALinha.substr(22) : _ALinha; };
    EXPECT_EQ(semHora(linhas[6]),
              "Instalação do Syncthing para todos os usuários (/allusers /silent /log=" + log + ")");
    EXPECT_EQ(semHora(linhas[7]), "ERRO: PONTELAR_INICIO_SYNCTHING inválido: \"invalido\" (systemd ou fundo)");
    EXPECT_EQ(linhas[8], "Erro: A instalação do Syncthing falhou (código de saída 1).");
    EXPECT_EQ(linhas[9], "Falha na instalação, contate o suporte.");
    EXPECT_TRUE(interface.Enderecos.empty());
    // The installer failed, so the worker stopped: no device on the shared Syncthing and no cloud
    // request.
    EXPECT_EQ(syncthing.Obter("/rest/config/devices/" + idServidor).Status, 404);
    EXPECT_TRUE(nuvem.Requisicoes().empty());
}
