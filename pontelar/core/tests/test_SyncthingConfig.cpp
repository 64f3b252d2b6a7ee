// The registration step against a real Syncthing and an HTTPS server that stands for the cloud service: what it
// builds and sends, and the runs that succeed.

#include "RegistroTeste.h"

#include <chrono>
#include <filesystem>
#include <thread>

TEST(CompletarEsquerda, AlinhaCortaOuDevolve) {
    // "123" at 11 gains eight '0'; "1234567890123" keeps its last 11; width -1 returns the value
    // and 0 returns ""; only the fill's first character repeats, so "xy" gives "xx5"; width counts
    // characters, so "ação" at 3 keeps "ção"; an empty fill leaves "12" short.
    struct TCaso {
        std::string Preenchimento, Valor;
        int Largura;
        std::string Esperado;
    } casos[] = {
        {"0", "123", 11, "00000000123"}, {"0", "1234567890123", 11, "34567890123"},
        {"0", "", 11, "00000000000"},    {"0", "12345678901", 11, "12345678901"},
        {"0", "abc", -1, "abc"},         {"0", "abc", 0, ""},
        {"xy", "5", 3, "xx5"},           {"ç", "1", 3, "çç1"},
        {"0", "ação", 3, "ção"},         {"", "12", 5, "12"},
    };
    for (const TCaso& caso : casos)
        EXPECT_EQ(CompletarEsquerda(caso.Preenchimento, caso.Valor, caso.Largura), caso.Esperado)
            << caso.Valor << " em " << caso.Largura;
}

TEST(UrlRegistro, CadaValorCodificadoSozinhoEServidorValidado) {
    TSyncthingVars vars;
    vars.ServidorCloud = "nuvem-01";
    // Values holding =, # and & show each one is encoded on its own and cannot spill into the next
    // parameter.
    vars.ServidorDados = "a=b#c";
    vars.ChaveServer = "k&x";
    vars.IDLocal = "ID-1";
    vars.NomeCliente = cNomeCliente;
    vars.CodigoCliente = "1 2";
    vars.NomeUsuario = "José/?";
    // Parameters come in a fixed order; a space becomes %20 and non-ASCII letters their UTF-8 byte
    // escapes.
    EXPECT_EQ(UrlRegistro(vars, ".exemplo.com.br", false),
              "https://nuvem-01.exemplo.com.br/home/RegistrarSyncthing?_AServidor=a%3Db%23c&_AChaveServer=k%26x"
              "&_AIDCliente=ID-1&_ANomeCliente=Padaria%20S%C3%A3o%20Jo%C3%A3o%20%26%20Cia%20%231%2B2%3D3%3F"
              "&_ACodigoCliente=1%202&_AUsuario=Jos%C3%A9%2F%3F");
    // With true the key is masked with one '*' per character: "k&x" has three, hence "***".
    EXPECT_NE(UrlRegistro(vars, ".x", true).find("_AChaveServer=***&"), std::string::npos);
    // Sending the whole URL encodes only what may not stand in a URL; what is encoded already stays.
    EXPECT_EQ(CodificarUrl("https://h/p?a=%26&b=São x"), "https://h/p?a=%26&b=S%C3%A3o%20x");
    // Names that would put a path, user, space, port, fragment or non-ASCII letter into the host
    // throw EErro.
    for (const char* servidor : {"evil.com/x?", "a@b", "a b", "a:1", "a#", "ação"}) {
        vars.ServidorCloud = servidor;
        EXPECT_THROW(UrlRegistro(vars, ".exemplo.com.br", false), EErro) << servidor;
    }
}

TEST(Corpos, MembrosNaOrdemEValoresQueNaoEscapamDaString) {
    TSyncthingVars vars;
    // Quotes, a brace, a backslash and a newline in IDServer must come back unchanged when the
    // body is parsed.
    vars.IDServer = "ID-\"}, \"x\": \"\\\n";
    vars.NomeCliente = "Pão \"bom\"";
    vars.CodigoCliente = "7";
    TSyncthingVars simples;
    simples.IDServer = "ABC";
    EXPECT_EQ(CorpoDispositivo(simples),
              "{\"deviceID\":\"ABC\",\"name\":\"integração Cloud\",\"addresses\":[\"dynamic\"],"
              "\"compression\":\"always\",\"autoAcceptFolders\":true,\"numConnections\":10}");
    EXPECT_EQ(json::parse(CorpoDispositivo(vars)).at("deviceID"), vars.IDServer);
    // The folder id is passed ready; the label is name plus code and the path is the base folder
    // plus the raw code.
    const json pasta = json::parse(CorpoPasta(vars, "00000000007", "/Tavo/"));
    EXPECT_EQ(pasta.at("label"), "Pão \"bom\" 7");
    EXPECT_EQ(pasta.at("path"), "/Tavo/7");
    EXPECT_EQ(pasta.at("devices").at(0).at("deviceID"), vars.IDServer);
    EXPECT_EQ(
        CorpoPasta(vars, "1", "/T/").rfind("{\"id\":\"1\",\"label\":\"Pão \\\"bom\\\" 7\",\"filesystemType\":", 0), 0u);
}

TEST(TSyncthingConfig, RegistraDispositivoNuvemEPastaComOsValoresIntactos) {
    // One Syncthing shared across tests; the HTTPS server stands for the cloud and records each
    // request.
    const TServidorSyncthing& syncthing = TServidorSyncthing::Compartilhado();
    TServidorHttps nuvem;
    TRegistro registro(syncthing, nuvem);
    ASSERT_EQ(registro.Executar(), "");

    const json dispositivo = ObterJson(syncthing, "/rest/config/devices/" + registro.Vars.IDServer);
    EXPECT_EQ(dispositivo.at("name"), "integração Cloud");
    EXPECT_EQ(dispositivo.at("compression"), "always");
    EXPECT_EQ(dispositivo.at("autoAcceptFolders"), true);
    EXPECT_EQ(dispositivo.at("addresses"), json::array({"dynamic"}));
    // The folder id is the code "123" padded with zeros to 11 characters.
    const json pasta = ObterJson(syncthing, "/rest/config/folders/00000000123");
    EXPECT_EQ(pasta.at("label"), cNomeCliente + " 123");
    EXPECT_EQ(pasta.at("path"), syncthing.PastaCompartilhada() + "123");
    EXPECT_EQ(pasta.at("type"), "sendreceive");
    EXPECT_TRUE(TemDispositivo(pasta, registro.Vars.IDServer));

    const std::vector<TRequisicaoRecebida> requisicoes = nuvem.Requisicoes();
    // Only one request reaches the cloud, the registration.
    ASSERT_EQ(requisicoes.size(), 1u);
    const TRequisicaoRecebida& r = requisicoes[0];
    EXPECT_EQ(r.Metodo, "POST");
    EXPECT_EQ(r.Caminho, "/home/RegistrarSyncthing");
    // Six parameters, decoded back to the raw values, including the key's & and = and the space in
    // the server name.
    EXPECT_EQ(r.Parametros.size(), 6u) << r.Consulta;
    EXPECT_EQ(r.Parametro("_AServidor"), "dados 01");
    EXPECT_EQ(r.Parametro("_AChaveServer"), "chave&do=servidor");
    EXPECT_EQ(r.Parametro("_AIDCliente"), syncthing.IdDispositivo());
    EXPECT_EQ(r.Parametro("_ANomeCliente"), cNomeCliente);
    EXPECT_EQ(r.Parametro("_ACodigoCliente"), "123");
    EXPECT_EQ(r.Parametro("_AUsuario"), "José da Silva");
    // The query opens with _AServidor, so the order survives on the wire.
    EXPECT_EQ(r.Consulta.substr(0, 12), "_AServidor=d");
    EXPECT_EQ(r.Cabecalho("Accept"), "application/json");
    EXPECT_EQ(r.Cabecalho("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(r.Cabecalho("X-API-Key"), syncthing.ChaveApi());
    EXPECT_EQ(r.Corpo, "{}");

    const std::vector<std::string>& linhas = registro.Interface.Linhas;
    // Three lines: the device step, the URL registered, and the folder id the cloud answered.
    ASSERT_EQ(linhas.size(), 3u) << registro.Interface.Texto();
    EXPECT_EQ(linhas[0], "Criando DEVICE local..");
    // The key shows as 17 stars, one per character of "chave&do=servidor".
    EXPECT_EQ(linhas[1].rfind("Registrando: https://nuvem.localhost:" + std::to_string(nuvem.Porta()) +
                                  "/home/RegistrarSyncthing?_AServidor=dados%2001&_AChaveServer=*****************&",
                              0),
              0u)
        << linhas[1];
    // A word from the raw key must appear nowhere in the logged line.
    EXPECT_EQ(linhas[1].find("servidor"), std::string::npos) << "a chave do servidor apareceu no log";
    EXPECT_EQ(linhas[2], "ID pasta: pasta-0001");
}

TEST(TSyncthingConfig, CodigoDoClienteDaIdRotuloECaminhoDaPasta) {
    const TServidorSyncthing& syncthing = TServidorSyncthing::Compartilhado();
    TServidorHttps nuvem;
    struct TCaso {
        std::string Codigo, Id;
    } casos[] = {{"1234567890123", "34567890123"}, {"7", "00000000007"}};
    for (const TCaso& caso : casos) {
        TRegistro registro(syncthing, nuvem);
        registro.Vars.CodigoCliente = caso.Codigo;
        ASSERT_EQ(registro.Executar(), "");
        const json pasta = ObterJson(syncthing, "/rest/config/folders/" + caso.Id);
        EXPECT_EQ(pasta.at("label"), cNomeCliente + " " + caso.Codigo);
        EXPECT_EQ(std::filesystem::path(pasta.at("path").get<std::string>()),
                  std::filesystem::path(syncthing.PastaCompartilhada() + caso.Codigo));
        EXPECT_TRUE(TemDispositivo(pasta, registro.Vars.IDServer));
    }
}

TEST(TSyncthingConfig, ServicoLocalQueSoRespondeNaQuintaTentativa) {
    // A web service with a certificate of its own stands for a Syncthing that is still starting.
    TOpcoesServidorHttps opcoes;
    // The first four requests to /rest/config/devices get 503, so the fifth succeeds.
    opcoes.Falhas = 4;
    opcoes.StatusFalha = 503;
    opcoes.CaminhoFalhas = "/rest/config/devices";
    TServidorHttps servico(opcoes);
    TPastaTemporaria pasta;
    // The folder of the config.xml set below then holds the certificate this server presents.
    std::filesystem::copy_file(servico.Certificado(), pasta / "https-cert.pem");
    // The same server answers as local Syncthing and as cloud, so every request lands in one list.
    TRegistro registro(TServidorSyncthing::Compartilhado(), servico);
    registro.Config.ArquivoConfigSyncthing = pasta / "config.xml";
    registro.Config.EnderecoSyncthing = "https://127.0.0.1:" + std::to_string(servico.Porta());
    // A 100 ms pause before each of the five device attempts makes at least 500 ms.
    registro.Config.PausaTentativaMs = 100;

    const auto inicio = std::chrono::steady_clock::now();
    ASSERT_EQ(registro.Executar(), "");
    // Every attempt, the first one included, comes after the pause.
    EXPECT_GE(std::chrono::steady_clock::now() - inicio, std::chrono::milliseconds(500));
    const std::vector<std::string> esperado = {
        "Criando DEVICE local..",
        "Tentativa 1 HTTP 503 Service Unavailable: falha 1",
        "Tentativa 2 HTTP 503 Service Unavailable: falha 2",
        "Tentativa 3 HTTP 503 Service Unavailable: falha 3",
        "Tentativa 4 HTTP 503 Service Unavailable: falha 4",
    };
    const std::vector<std::string>& linhas = registro.Interface.Linhas;
    // Seven lines: the device step, four failures, then the two lines of the registration.
    ASSERT_EQ(linhas.size(), 7u) << registro.Interface.Texto();
    EXPECT_EQ(std::vector<std::string>(linhas.begin(), linhas.begin() + 5), esperado);
    std::vector<std::string> caminhos;
    for (const TRequisicaoRecebida& r : servico.Requisicoes()) {
        caminhos.push_back(r.Caminho);
        // Every request, the cloud's included, carries the local API key.
        EXPECT_EQ(r.Cabecalho("X-API-Key"), registro.Vars.ChaveAPILocal);
    }
    std::vector<std::string> caminhosEsperados = Repetir("/rest/config/devices", 5);
    caminhosEsperados.insert(caminhosEsperados.end(), {"/home/RegistrarSyncthing", "/rest/config/folders"});
    EXPECT_EQ(caminhos, caminhosEsperados);
}

TEST(TSyncthingConfig, RedirecionamentoNoMesmoServidorESeguido) {
    // After a 302 the request is a GET without the body, after a 307 the same POST.
    struct TCaso {
        int Status;
        std::string Metodo, Corpo;
    } casos[] = {{307, "POST", "{}"}, {302, "GET", ""}};
    for (const TCaso& caso : casos) {
        TOpcoesServidorHttps opcoes;
        opcoes.Resposta = "pasta \"nova\"";
        opcoes.Redirecionar = "/home/RegistrarSyncthingNovo";
        opcoes.StatusRedirecionamento = caso.Status;
        TServidorHttps nuvem(opcoes);
        TRegistro registro(TServidorSyncthing::Compartilhado(), nuvem);
        registro.Vars.CodigoCliente = "321";
        ASSERT_EQ(registro.Executar(), "");
        EXPECT_EQ(registro.Interface.Linhas.back(), "ID pasta: pasta \"nova\"");
        const std::vector<TRequisicaoRecebida> requisicoes = nuvem.Requisicoes();
        ASSERT_EQ(requisicoes.size(), 2u);
        EXPECT_EQ(requisicoes[1].Caminho, "/home/RegistrarSyncthingNovo");
        // Method and body depend on the status, while the query and the API key still arrive.
        EXPECT_EQ(requisicoes[1].Metodo, caso.Metodo);
        EXPECT_EQ(requisicoes[1].Parametro("_ANomeCliente"), cNomeCliente);
        EXPECT_EQ(requisicoes[1].Corpo, caso.Corpo);
        EXPECT_EQ(requisicoes[1].Cabecalho("X-API-Key"), registro.Vars.ChaveAPILocal);
    }
}

TEST(TSyncthingConfig, ParadaEncerraAPausaDeImediato) {
    TServidorHttps nuvem;
    TRegistro registro(TServidorSyncthing::Compartilhado(), nuvem);
    // A 60 s pause, so only the stop can end the run inside the 30 s bound.
    registro.Config.PausaTentativaMs = 60000;
    std::thread parar([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // The stop comes 100 ms in, during the pause before the first device attempt.
        registro.Parada.Solicitar();
    });
    const auto inicio = std::chrono::steady_clock::now();
    // TSyncthingConfig is run directly so the EAbortSilencioso of the stop reaches the test.
    EXPECT_THROW(TSyncthingConfig(registro.Contexto).Execute(), EAbortSilencioso);
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(30));
    parar.join();
    // Only the first line: no attempt was made after the stop.
    EXPECT_EQ(registro.Interface.Linhas, std::vector<std::string>{"Criando DEVICE local.."});
}
