/*
 * Runs a Syncthing instance for the tests and queries its REST API through libcurl. The
 * constructor generates a home, adds a self-signed HTTPS certificate, reads the API key and device
 * id from config.xml, switches off discovery, relays, NAT and reports, then calls Iniciar up to
 * three times. Each Iniciar moves the GUI and sync listener onto fresh loopback ports, starts
 * syncthing serve and waits for /rest/system/ping to answer 200. Obter and the free functions send
 * GET requests with the API key, verifying against the given certificate.
 */
#include "testsupport/ServidorSyncthing.h"

#include "common/Texto.h"
#include "testsupport/PortaTeste.h"
#include "testsupport/ProcessoTeste.h"

#include <curl/curl.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <thread>

namespace {

constexpr int cTentativas = 3;

// Returns the text between the first _AInicio and the next _AFim, e.g. "<apikey>abc</apikey>" with
// "<apikey>" and "</apikey>" gives "abc"; a missing start throws.
std::string Entre(const std::string& _ATexto, const std::string& _AInicio, const std::string& _AFim) {
    const size_t inicio = _ATexto.find(_AInicio);
    if (inicio == std::string::npos)
        throw std::runtime_error("configuração do Syncthing sem " + _AInicio);
    const size_t fim = _ATexto.find(_AFim, inicio + _AInicio.size());
    return _ATexto.substr(inicio + _AInicio.size(), fim - inicio - _AInicio.size());
}

void Gerar(const std::string& _AHome) {
    const TResultadoProcesso resultado = ExecutarProcessoTeste(
        {"syncthing", "generate", "--home=" + _AHome, "--no-default-folder", "--skip-port-probing"}, "");
    if (resultado.Codigo != 0)
        throw std::runtime_error("syncthing generate falhou: " + resultado.Erros);
}

// Throws when the pattern is absent, so a config.xml laid out differently fails loudly instead of
// leaving an option on.
void Trocar(std::string& _ATexto, const std::string& _ADe, const std::string& _APara) {
    if (_ATexto.find(_ADe) == std::string::npos)
        throw std::runtime_error("configuração do Syncthing sem " + _ADe);
    _ATexto = SubstituirTudo(_ATexto, _ADe, _APara);
}

// libcurl write callback: appends each chunk to the std::string given as WRITEDATA and returns the
// full size, telling libcurl the chunk was taken.
size_t Acumular(char* _ADados, size_t _ATamanho, size_t _AQuantidade, void* _ADestino) {
    static_cast<std::string*>(_ADestino)->append(_ADados, _ATamanho * _AQuantidade);
    return _ATamanho * _AQuantidade;
}

} // namespace

TRespostaRest ObterRestSyncthing(const std::string& _AEndereco, const std::string& _AChave,
                                 const std::string& _ACertificado, const std::string& _ACaminho) {
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(), curl_easy_cleanup);
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> cabecalhos(
        curl_slist_append(nullptr, ("X-API-Key: " + _AChave).c_str()), curl_slist_free_all);
    TRespostaRest resposta;
    CURL* h = handle.get();
    const std::string url = _AEndereco + _ACaminho;
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, cabecalhos.get());
    curl_easy_setopt(h, CURLOPT_CAINFO, _ACertificado.c_str());
    // An empty proxy string keeps environment proxy settings away from these loopback requests.
    curl_easy_setopt(h, CURLOPT_PROXY, "");
    // NOSIGNAL keeps libcurl off signals for timeouts; the whole request gets 10 seconds.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT, 10L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Acumular);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &resposta.Corpo);
    // On a transport failure Status is left as TRespostaRest starts it, so only a received
    // response sets it.
    if (curl_easy_perform(h) == CURLE_OK)
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &resposta.Status);
    return resposta;
}

bool AguardarSyncthing(const std::string& _AEndereco, const std::string& _AChave, const std::string& _ACertificado,
                       int _ASegundos) {
    // Polls ping every 100 ms until a 200 or the deadline; each try may itself take up to curl's
    // 10 seconds.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(_ASegundos);
    while (std::chrono::steady_clock::now() < limite) {
        if (ObterRestSyncthing(_AEndereco, _AChave, _ACertificado, "/rest/system/ping").Status == 200)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

std::string NovoIdDispositivoTeste() {
    TPastaTemporaria pasta;
    const TResultadoProcesso resultado = ExecutarProcessoTeste(
        {"syncthing", "generate", "--home=" + pasta.Caminho() + "h", "--no-default-folder", "--skip-port-probing"}, "");
    // The id is read from standard error after "Device ID: "; the 11 skipped characters are that
    // prefix, and the id runs to the end of its line.
    const size_t inicio = resultado.Erros.find("Device ID: ");
    if (resultado.Codigo != 0 || inicio == std::string::npos)
        throw std::runtime_error("syncthing generate falhou: " + resultado.Erros);
    return Aparar(resultado.Erros.substr(inicio + 11, resultado.Erros.find('\n', inicio) - inicio - 11));
}

TServidorSyncthing::TServidorSyncthing() : FArquivoConfig(FPasta / "home/config.xml") {
    const std::string home = FPasta / "home";
    Gerar(home);
    const TResultadoProcesso certificado = ExecutarProcessoTeste(
        {"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2",
         "-subj", "/CN=localhost", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost", "-keyout",
         home + "/https-key.pem", "-out", home + "/https-cert.pem"},
        "");
    if (certificado.Codigo != 0)
        throw std::runtime_error("openssl falhou: " + certificado.Erros);
    std::filesystem::create_directories(PastaCompartilhada());
    std::string configuracao = LerArquivoTeste(FArquivoConfig);
    FChave = Entre(configuracao, "<apikey>", "</apikey>");
    FId = Entre(configuracao, "<device id=\"", "\"");
    // Loopback only: nothing announced or relayed, no reports.
    for (const char* opcao : {"globalAnnounceEnabled", "localAnnounceEnabled", "relaysEnabled", "natEnabled",
                              "startBrowser", "crashReportingEnabled"})
        Trocar(configuracao, std::string("<") + opcao + ">true<", std::string("<") + opcao + ">false<");
    // -1 marks usage reporting as declined.
    Trocar(configuracao, "<urAccepted>0<", "<urAccepted>-1<");
    GravarArquivoTeste(FArquivoConfig, configuracao);
    // Retried because another program may take a free port before Syncthing binds it; the error
    // carries serve.log.
    for (int tentativa = 0; tentativa < cTentativas; ++tentativa)
        if (Iniciar())
            return;
    throw std::runtime_error("o Syncthing dos testes não respondeu: " + LerArquivoTeste(FPasta / "serve.log"));
}

// One try on a pair of free ports; another program may take one of them before Syncthing does.
bool TServidorSyncthing::Iniciar() {
    std::string configuracao = LerArquivoTeste(FArquivoConfig);
    FPorta = PortaLivreTeste();
    const int portaSync = PortaLivreTeste();
    const size_t gui = configuracao.find("<gui ");
    configuracao.replace(gui, configuracao.find("</address>", gui) - gui,
                         "<gui enabled=\"true\" tls=\"true\" debugging=\"false\">\n        <address>127.0.0.1:" +
                             std::to_string(FPorta));
    const size_t escuta = configuracao.find("<listenAddress>");
    configuracao.replace(escuta, configuracao.find("</listenAddress>", escuta) - escuta,
                         "<listenAddress>tcp://127.0.0.1:" + std::to_string(portaSync));
    GravarArquivoTeste(FArquivoConfig, configuracao);

    FPid = IniciarProcessoTeste({"syncthing", "serve", "--home=" + (FPasta / "home"), "--no-browser", "--no-restart",
                                 "--no-upgrade", "--logflags=3"},
                                {}, FPasta / "serve.log");
    if (AguardarSyncthing(Endereco(), FChave, Certificado()))
        return true;
    // Clears FPid so the destructor does not stop the failed process again.
    PararProcessoTeste(FPid);
    FPid = -1;
    return false;
}

TServidorSyncthing::~TServidorSyncthing() {
    if (FPid > 0)
        PararProcessoTeste(FPid);
}

TServidorSyncthing& TServidorSyncthing::Compartilhado() {
    static TServidorSyncthing servidor;
    return servidor;
}

std::string TServidorSyncthing::Endereco() const {
    return "https://127.0.0.1:" + std::to_string(FPorta);
}

TRespostaRest TServidorSyncthing::Obter(const std::string& _ACaminho) const {
    return ObterRestSyncthing(Endereco(), FChave, Certificado(), _ACaminho);
}
