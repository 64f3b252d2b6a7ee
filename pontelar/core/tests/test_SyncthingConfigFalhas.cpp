// The registration step when the local service or the cloud fails: the retry loops, their log lines, and what is
// left configured.

#include "RegistroTeste.h"

#include <filesystem>
#include <thread>

// A cloud that fails every request: the step tries 11 times, and the error it returns is the last
// answer, "falha 11", which is the failure on the eleventh request. The local device is still
// registered (200), but the folder for code 456 is absent (404). So the cloud step runs after the
// device is created and before the folder is added, and the folder is not added when the cloud
// gives up.
TEST(TSyncthingConfig, NuvemQueSempreFalhaDeixaODispositivoESemPasta) {
    const TServidorSyncthing& syncthing = TServidorSyncthing::Compartilhado();
    TOpcoesServidorHttps opcoes;
    // Falhas = -1 sets the test server to refuse every request, not a counted number of them.
    opcoes.Falhas = -1;
    TServidorHttps nuvem(opcoes);
    TRegistro registro(syncthing, nuvem);
    registro.Vars.CodigoCliente = "456";
    const std::string erro = registro.Executar();
    EXPECT_EQ(erro, "HTTP 500 Internal Server Error: falha 11");

    // One retry line per attempt, 11 in all; the last one repeats the error that the step returns.
    const std::vector<std::string> falhas = registro.Interface.LinhasComecando("Falha ao registrar no cloud");
    EXPECT_EQ(falhas.size(), 11u);
    EXPECT_EQ(falhas.back(), "Falha ao registrar no cloud, Servidor: \"nuvem\". Tentando novamente: " + erro);
    const std::vector<std::string>& linhas = registro.Interface.Linhas;
    // The 15 lines are 2 opening lines, the 11 retry lines at indices 2 to 12 (the timeout test
    // below checks these positions), and 2 closing lines.
    ASSERT_EQ(linhas.size(), 15u) << registro.Interface.Texto();
    EXPECT_EQ(linhas[13], "Falha ao registrar no Servidor \"nuvem\" remoto: " + erro);
    EXPECT_EQ(linhas[14], "Não foi possível conectar ao servidor do cloud, contate o suporte.");
    // One request per attempt and none after the step gives up: 11 requests for 11 attempts.
    EXPECT_EQ(nuvem.Requisicoes().size(), 11u);

    EXPECT_EQ(syncthing.Obter("/rest/config/devices/" + registro.Vars.IDServer).Status, 200);
    // The folder ID is the customer code padded with zeros to 11 digits: "456" becomes
    // "00000000456".
    EXPECT_EQ(syncthing.Obter("/rest/config/folders/00000000456").Status, 404);
}

// One server answers both sides: it is passed as the cloud and the local address points at it too.
// Only requests to /rest/config/folders fail. The cloud registration succeeds and returns
// "pasta-0001", then the folder is refused 11 times, and these refusals add no log line.
TEST(TSyncthingConfig, PastaRecusadaOnzeVezesSemLinhasProprias) {
    TOpcoesServidorHttps opcoes;
    opcoes.Falhas = -1;
    opcoes.CaminhoFalhas = "/rest/config/folders";
    TServidorHttps servico(opcoes);
    TPastaTemporaria pasta;
    // The step pins the local service's key from https-cert.pem beside the configuration file;
    // here that is this server's own certificate. Without that file the step fails, as the third
    // case of the next test shows.
    std::filesystem::copy_file(servico.Certificado(), pasta / "https-cert.pem");
    TRegistro registro(TServidorSyncthing::Compartilhado(), servico);
    registro.Config.ArquivoConfigSyncthing = pasta / "config.xml";
    registro.Config.EnderecoSyncthing = "https://127.0.0.1:" + std::to_string(servico.Porta()) + "/";
    registro.Config.EnderecoSyncthing.pop_back();

    EXPECT_EQ(registro.Executar(), "HTTP 500 Internal Server Error: falha 11");
    // Folder failures write nothing of their own, so the last line is still the folder ID that the
    // cloud gave.
    EXPECT_EQ(registro.Interface.Linhas.back(), "ID pasta: pasta-0001");
    int pastas = 0;
    // The comparison adds 1 for each request on the folders path and 0 for any other.
    for (const TRequisicaoRecebida& r : servico.Requisicoes())
        pastas += r.Caminho == "/rest/config/folders";
    EXPECT_EQ(pastas, 11);
}

// Three local failures: a wrong API key (403 CSRF), a pinned certificate from another authority,
// and a configuration folder with no certificate at all. Each uses up the 11 local attempts. The
// cloud, which comes after the local step, is never contacted.
TEST(TSyncthingConfig, ChaveErradaOuCertificadoTrocadoEsgotamAsTentativasLocais) {
    const TServidorSyncthing& syncthing = TServidorSyncthing::Compartilhado();
    TServidorHttps nuvem;
    TAutoridadeTeste outra;
    TPastaTemporaria pasta;
    // This certificate carries the same names but its key differs from the shared Syncthing's, so
    // the public-key pin rejects the connection.
    std::filesystem::copy_file(outra.Emitir("IP:127.0.0.1,DNS:localhost", false).Certificado, pasta / "https-cert.pem");
    struct TCaso {
        std::string Chave, Configuracao, Erro;
    } casos[] = {
        {"chave-errada", syncthing.ArquivoConfig(), "HTTP 403 Forbidden: CSRF Error"},
        {syncthing.ChaveApi(), pasta / "config.xml",
         "Falha na conexão HTTPS: SSL: public key does not match pinned public key"},
        {syncthing.ChaveApi(), pasta / "sem/config.xml",
         "Não foi possível abrir o certificado da interface do Syncthing"},
    };
    for (const TCaso& caso : casos) {
        TRegistro registro(syncthing, nuvem);
        registro.Vars.ChaveAPILocal = caso.Chave;
        registro.Config.ArquivoConfigSyncthing = caso.Configuracao;
        const std::string erro = registro.Executar();
        // rfind with start 0 is a prefix test, so the error text may carry more detail after the
        // expected part.
        EXPECT_EQ(erro.rfind(caso.Erro, 0), 0u) << erro;
        const std::vector<std::string>& linhas = registro.Interface.Linhas;
        // The 14 lines are 1 opening line, then "Tentativa 1 <erro>" through "Tentativa 11 <erro>"
        // at indices 1 to 11, then 2 closing lines.
        ASSERT_EQ(linhas.size(), 14u) << registro.Interface.Texto();
        for (int i = 1; i <= 11; ++i)
            EXPECT_EQ(linhas[static_cast<size_t>(i)], "Tentativa " + std::to_string(i) + " " + erro);
        EXPECT_EQ(linhas[12], "Falha ao registrar localmente: " + erro);
        EXPECT_EQ(linhas[13],
                  "O aplicativo Syncthing foi instalado, mas não foi possível conectar ao mesmo. Contate o suporte.");
        // No local request succeeded, so the device for this IDServer was never added to the
        // shared Syncthing.
        EXPECT_EQ(syncthing.Obter("/rest/config/devices/" + registro.Vars.IDServer).Status, 404);
    }
    EXPECT_TRUE(nuvem.Requisicoes().empty());
}

// The cloud's certificate has no signing authority, so verification fails during the handshake.
// The 11 attempts are still made and logged.
TEST(TSyncthingConfig, NuvemComCertificadoQueNenhumaAutoridadeAssinouNaoRecebeNada) {
    TOpcoesServidorHttps opcoes;
    opcoes.CertificadoNaoAssinado = true;
    TServidorHttps nuvem(opcoes);
    TRegistro registro(TServidorSyncthing::Compartilhado(), nuvem);
    registro.Vars.CodigoCliente = "789";
    const std::string erro = registro.Executar();
    EXPECT_EQ(erro.rfind("Falha na conexão HTTPS: SSL certificate problem", 0), 0u) << erro;
    EXPECT_EQ(registro.Interface.LinhasComecando("Falha ao registrar no cloud").size(), 11u);
    // The handshake failed before any request: neither the API key nor the registration key went out.
    EXPECT_TRUE(nuvem.Requisicoes().empty());
}

// Three kinds of unusable ArquivoCA: a missing file, a file with text but no PEM certificate, and
// a valid CA that did not sign the cloud's certificate. The first two fail before any connection
// and the third fails in the handshake. Each still goes through 11 logged attempts, and no request
// ever reaches the cloud.
TEST(TSyncthingConfig, ArquivoCAQueNaoServeOuDeOutraAutoridadeNaoDeixaNadaSairParaANuvem) {
    TServidorHttps nuvem;
    TAutoridadeTeste outra;
    TPastaTemporaria pasta;
    // The file exists and is readable but holds no PEM block, which is a different error from a
    // missing file.
    GravarArquivoTeste(pasta / "vazio.pem", "nada aqui\n");
    struct TCaso {
        std::string ArquivoCA, Erro;
    } casos[] = {
        {pasta / "nao-existe.pem", "Não foi possível ler o arquivo de certificados \"" + pasta / "nao-existe.pem" +
                                       "\" (ArquivoCA): No such file or directory"},
        {pasta / "vazio.pem",
         "O arquivo de certificados \"" + pasta / "vazio.pem" + "\" (ArquivoCA) não contém certificados PEM."},
        {outra.Certificado(), "Falha na conexão HTTPS: SSL certificate problem"},
    };
    for (const TCaso& caso : casos) {
        TRegistro registro(TServidorSyncthing::Compartilhado(), nuvem);
        registro.Config.ArquivoCA = caso.ArquivoCA;
        const std::string erro = registro.Executar();
        EXPECT_EQ(erro.rfind(caso.Erro, 0), 0u) << erro;
        EXPECT_EQ(registro.Interface.LinhasComecando("Falha ao registrar no cloud").size(), 11u);
    }
    EXPECT_TRUE(nuvem.Requisicoes().empty());
}

// The input checks run before anything else: an empty CodigoCliente, a code with characters
// outside letters, digits and "-", and an empty IDServer. Each returns its message with no log
// line, no local change and no cloud request.
TEST(TSyncthingConfig, CodigoOuIdRecusadosAntesDeQualquerRequisicao) {
    const TServidorSyncthing& syncthing = TServidorSyncthing::Compartilhado();
    TServidorHttps nuvem;
    // A snapshot of the full device list, compared at the end to show that no case added or
    // removed a device.
    const std::string dispositivos = syncthing.Obter("/rest/config/devices").Corpo;
    struct TCaso {
        std::string Codigo, Id, Erro;
    } casos[] = {
        {"", "", "CodigoCliente não informado no arquivo ini."},
        {"../segredo", "",
         "CodigoCliente inválido no arquivo ini: \"../segredo\" (use apenas letras, algarismos e \"-\")."},
        {"123", "-", "IDServer não informado no arquivo ini."},
    };
    for (const TCaso& caso : casos) {
        TRegistro registro(syncthing, nuvem);
        registro.Vars.CodigoCliente = caso.Codigo;
        // "-" in the table empties IDServer. An empty Id leaves the value that TRegistro already
        // set.
        if (!caso.Id.empty())
            registro.Vars.IDServer = caso.Id == "-" ? "" : caso.Id;
        EXPECT_EQ(registro.Executar(), caso.Erro);
        EXPECT_TRUE(registro.Interface.Linhas.empty()) << registro.Interface.Texto();
    }
    EXPECT_EQ(syncthing.Obter("/rest/config/devices").Corpo, dispositivos);
    EXPECT_TRUE(nuvem.Requisicoes().empty());
}

// Two timeouts. In the first, the server accepts the connection but never answers, and the 1 s
// limit without progress trips. In the second, the server stalls the TLS handshake, and the 0.5 s
// connection limit trips (written "0,5 s" in the message). The stalled handshake never completes a
// request, so the server records 0 requests, against 11 in the first case.
TEST(TSyncthingConfig, NuvemQueNaoRespondeOuTravaOHandshakeDesisteComOTempoNoLog) {
    const TServidorSyncthing& syncthing = TServidorSyncthing::Compartilhado();
    // Short limits; the one that does not count here is generous, so that a busy machine does not reach it.
    struct TCaso {
        std::string Nome;
        bool NuncaResponder, TravarHandshake;
        std::chrono::milliseconds TempoConexao;
        std::string Erro;
        size_t Requisicoes;
    } casos[] = {
        {"nunca responde", true, false, std::chrono::seconds(10),
         "Falha na conexão HTTPS: tempo esgotado, o servidor ficou 1 s sem responder (Operation too slow. Less than 1 "
         "bytes/sec transferred the last 1 seconds)",
         11},
        {"trava o handshake", false, true, std::chrono::milliseconds(500),
         "Falha na conexão HTTPS: tempo esgotado, a conexão não se completou em 0,5 s (SSL connection timeout)", 0},
    };
    for (const TCaso& caso : casos) {
        TOpcoesServidorHttps opcoes;
        opcoes.NuncaResponder = caso.NuncaResponder;
        opcoes.TravarHandshake = caso.TravarHandshake;
        TServidorHttps nuvem(opcoes);
        TRegistro registro(syncthing, nuvem);
        registro.Config.TempoConexao = caso.TempoConexao;
        // The value is reported in the error as "1 s sem responder".
        registro.Config.TempoSemProgresso = std::chrono::seconds(1);
        // Without limits of its own the step would wait for ever: the test stops it.
        const std::string erro = registro.ExecutarComLimite(std::chrono::seconds(120));
        EXPECT_EQ(erro, caso.Erro) << caso.Nome;

        const std::vector<std::string>& linhas = registro.Interface.Linhas;
        ASSERT_EQ(linhas.size(), 15u) << caso.Nome << "\n" << registro.Interface.Texto();
        for (size_t i = 2; i < 13; ++i)
            EXPECT_EQ(linhas[i], "Falha ao registrar no cloud, Servidor: \"nuvem\". Tentando novamente: " + erro);
        EXPECT_EQ(linhas[13], "Falha ao registrar no Servidor \"nuvem\" remoto: " + erro);
        EXPECT_EQ(nuvem.Requisicoes().size(), caso.Requisicoes) << caso.Nome;
        // CodigoCliente is left unset here, so the default code "123" gives folder 00000000123,
        // which must stay absent.
        EXPECT_EQ(syncthing.Obter("/rest/config/devices/" + registro.Vars.IDServer).Status, 200);
        EXPECT_EQ(syncthing.Obter("/rest/config/folders/00000000123").Status, 404);
    }
}

// A redirect to another server is not followed. The target is either another host name on the
// other server's port, or the cloud's own name on that port. The step gives up after 11 attempts,
// and the other server receives nothing, so the X-API-Key header never reaches it.
TEST(TSyncthingConfig, RedirecionamentoParaOutroServidorNaoESeguidoNemLevaAChave) {
    const TServidorSyncthing& syncthing = TServidorSyncthing::Compartilhado();
    TOpcoesServidorHttps opcoesOutro;
    // The other server's certificate covers both names, so a followed redirect would pass TLS
    // verification. Only the no-redirect rule can stop the request.
    opcoesOutro.Nomes = "DNS:outro.localhost,DNS:nuvem.localhost";
    TServidorHttps outro(opcoesOutro);
    const std::string portaOutro = std::to_string(outro.Porta());
    // Another name on the same port, and the same name on another port: both are another server.
    for (const std::string& servidor : {"outro.localhost:" + portaOutro, "nuvem.localhost:" + portaOutro}) {
        TOpcoesServidorHttps opcoes;
        opcoes.Redirecionar = "https://" + servidor + "/home/Outro";
        opcoes.StatusRedirecionamento = 302;
        TServidorHttps nuvem(opcoes);
        TPastaTemporaria pasta;
        // The CA file trusts both servers' authorities, again so that TLS alone would not block
        // the other server.
        GravarArquivoTeste(pasta / "cas.pem", LerArquivoTeste(nuvem.ArquivoCA()) + LerArquivoTeste(outro.ArquivoCA()));
        TRegistro registro(syncthing, nuvem);
        registro.Config.ArquivoCA = pasta / "cas.pem";
        registro.Vars.CodigoCliente = "654";

        const std::string erro = registro.Executar();
        // The message names the cloud's host and port and the full redirect target.
        EXPECT_EQ(erro, "O servidor nuvem.localhost:" + std::to_string(nuvem.Porta()) +
                            " redirecionou a requisição para outro servidor (https://" + servidor +
                            "); o redirecionamento não foi seguido.");
        EXPECT_EQ(registro.Interface.LinhasComecando("Falha ao registrar no cloud").size(), 11u);
        EXPECT_EQ(nuvem.Requisicoes().size(), 11u);
        EXPECT_EQ(syncthing.Obter("/rest/config/folders/00000000654").Status, 404);
    }
    EXPECT_TRUE(outro.Requisicoes().empty()) << "a chave da API foi ao outro servidor";
}
