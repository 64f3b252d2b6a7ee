#include "resgard/transfer/SessaoCurl.h"

#include "common/EErro.h"
#include "common/Texto.h"
#include "common/TlsCurl.h"
#include "common/nConfiguracaoLocal.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>

namespace {

void IniciarCurlGlobal() {
    static std::once_flag feito;
    std::call_once(feito, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw EErro("Não foi possível iniciar a biblioteca de transferência.");
    });
}

using TUrl = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

// The commands whose sending we note: only verbs, and only those that carry no secret.
constexpr const char* cVerbosObservados[] = {"MAIL", "RCPT", "STOR", "QUIT"};

bool Recusa(const std::string& _AResposta) {
    return _AResposta.size() >= 3 && (_AResposta[0] == '4' || _AResposta[0] == '5');
}

// "550-text" or "550 text": the line of a reply with its code; "550-" continues on the next line.
bool LinhaComCodigo(const std::string& _ALinha) {
    return _ALinha.size() >= 3 && std::isdigit(static_cast<unsigned char>(_ALinha[0])) &&
           std::isdigit(static_cast<unsigned char>(_ALinha[1])) &&
           std::isdigit(static_cast<unsigned char>(_ALinha[2])) &&
           (_ALinha.size() == 3 || _ALinha[3] == ' ' || _ALinha[3] == '-');
}

std::string SemFimDeLinha(std::string _ALinha) {
    while (!_ALinha.empty() && (_ALinha.back() == '\r' || _ALinha.back() == '\n'))
        _ALinha.pop_back();
    return _ALinha;
}

} // namespace

void ConferirCurl(CURLcode _ACodigo) {
    if (_ACodigo != CURLE_OK)
        throw EErro(curl_easy_strerror(_ACodigo));
}

TSessaoCurl::TSessaoCurl(const std::string& _AProtocolo) : FProtocolo(_AProtocolo) {
    IniciarCurlGlobal();
    FHandle.reset(curl_easy_init());
    CURL* h = FHandle.get();
    if (h == nullptr)
        throw EErro("Não foi possível iniciar a biblioteca de transferência.");
    ConferirCurl(curl_easy_setopt(h, CURLOPT_ERRORBUFFER, FErro));
    ConferirCurl(curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, FProtocolo.c_str()));
    ConferirCurl(curl_easy_setopt(h, CURLOPT_PROXY, "")); // no proxy, whatever the environment says
    ConferirCurl(curl_easy_setopt(h, CURLOPT_IPRESOLVE, static_cast<long>(CURL_IPRESOLVE_V4)));
    ConferirCurl(curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L));
    // The observer sees the server's replies, to name the reason of a refusal. It ignores everything we send:
    // that holds the login.
    ConferirCurl(curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, &TSessaoCurl::Observar));
    ConferirCurl(curl_easy_setopt(h, CURLOPT_DEBUGDATA, this));
    ConferirCurl(curl_easy_setopt(h, CURLOPT_VERBOSE, 1L));
}

void TSessaoCurl::DefinirEndereco(const TEnderecoServidor& _AEndereco, const std::string& _ACaminho) {
    TUrl url(curl_url(), curl_url_cleanup);
    if (!url)
        throw EErro("Sem memória para o endereço do servidor.");
    if (_AEndereco.Host.empty())
        throw EErro("Servidor não informado.");
    if (curl_url_set(url.get(), CURLUPART_SCHEME, FProtocolo.c_str(), 0) != CURLUE_OK ||
        curl_url_set(url.get(), CURLUPART_HOST, _AEndereco.Host.c_str(), 0) != CURLUE_OK)
        throw EErro("Servidor inválido: " + _AEndereco.Host);
    if (_AEndereco.Porta < 1 || _AEndereco.Porta > 65535 ||
        curl_url_set(url.get(), CURLUPART_PORT, std::to_string(_AEndereco.Porta).c_str(), 0) != CURLUE_OK)
        throw EErro("Porta inválida: " + std::to_string(_AEndereco.Porta));
    if (curl_url_set(url.get(), CURLUPART_PATH, _ACaminho.c_str(), 0) != CURLUE_OK)
        throw EErro("Caminho inválido no servidor: " + _ACaminho);
    char* texto = nullptr;
    if (curl_url_get(url.get(), CURLUPART_URL, &texto, 0) != CURLUE_OK)
        throw EErro("Servidor inválido: " + _AEndereco.Host);
    const std::unique_ptr<char, decltype(&curl_free)> dono(texto, curl_free);
    ConferirCurl(curl_easy_setopt(FHandle.get(), CURLOPT_URL, texto));
}

void TSessaoCurl::DefinirCredenciais(const std::string& _AUsuario, const std::string& _ASenha) {
    ConferirCurl(curl_easy_setopt(FHandle.get(), CURLOPT_USERNAME, _AUsuario.c_str()));
    ConferirCurl(curl_easy_setopt(FHandle.get(), CURLOPT_PASSWORD, _ASenha.c_str()));
}

void TSessaoCurl::UsarTls(curl_usessl _AModo) {
    ConferirCurl(curl_easy_setopt(FHandle.get(), CURLOPT_USE_SSL, static_cast<long>(_AModo)));
    ConfigurarTlsCurl(FHandle.get(), ArquivoCA());
}

void TSessaoCurl::Executar() {
    FErro[0] = '\0';
    FUltimaResposta.clear();
    FEnderecoDaResposta.clear();
    FRespostaParcial.clear();
    FVerboComando.clear();
    FEnderecoComando.clear();
    FVerbosIniciados.clear();
    FDespedida = false;
    FErroCallback = nullptr;
    const CURLcode codigo = curl_easy_perform(FHandle.get());
    if (FErroCallback)
        std::rethrow_exception(std::exchange(FErroCallback, nullptr));
    if (codigo != CURLE_OK)
        throw EErro(Mensagem(codigo));
}

std::string TSessaoCurl::Escapar(const std::string& _ATexto) const {
    char* escapado = curl_easy_escape(FHandle.get(), _ATexto.data(), static_cast<int>(_ATexto.size()));
    if (escapado == nullptr)
        throw EErro("Sem memória para o endereço do servidor.");
    std::string resultado = escapado;
    curl_free(escapado);
    return resultado;
}

bool TSessaoCurl::ComandoIniciado(const std::string& _AVerbo) const {
    return std::find(FVerbosIniciados.begin(), FVerbosIniciados.end(), _AVerbo) != FVerbosIniciados.end();
}

// The reply that refused the transfer, when one did (with the address it refused); else libcurl's own text.
std::string TSessaoCurl::Mensagem(CURLcode _ACodigo) const {
    if (Recusa(FUltimaResposta))
        return FUltimaResposta + (FEnderecoDaResposta.empty() ? "" : " (" + FEnderecoDaResposta + ")");
    if (_ACodigo == CURLE_PEER_FAILED_VERIFICATION)
        return "O certificado do servidor não foi aceito: " + std::string(FErro[0] != '\0' ? FErro : "");
    if (_ACodigo == CURLE_USE_SSL_FAILED)
        return "O servidor não oferece conexão segura (STARTTLS), que o login exige.";
    // The error text keeps the first complaint of a transfer. In active FTP mode libcurl 7.88 complains about
    // every data connection it accepts ("sa_addr inet_ntop() failed ..."), harmlessly; that text would hide
    // the real reason, so the code's own text stands in for it.
    const bool ruido = std::strncmp(FErro, "sa_addr inet_ntop()", 19) == 0;
    return FErro[0] != '\0' && !ruido ? FErro : curl_easy_strerror(_ACodigo);
}

// What we send is seen only for its verb (the login passes here too); the server's replies are kept up to
// our goodbye, whose answer says nothing about what failed.
int TSessaoCurl::Observar(CURL*, curl_infotype _ATipo, char* _ADados, size_t _ATamanho, void* _ASessao) {
    if (_ATipo != CURLINFO_HEADER_IN && _ATipo != CURLINFO_HEADER_OUT)
        return 0;
    try {
        auto& sessao = *static_cast<TSessaoCurl*>(_ASessao);
        std::string linha = SemFimDeLinha(std::string(_ADados, _ATamanho));
        if (_ATipo == CURLINFO_HEADER_OUT)
            sessao.ObservarComando(std::move(linha));
        else
            sessao.ObservarResposta(std::move(linha));
    } catch (...) {
        // Without memory the message just lacks the server's reply.
    }
    return 0;
}

void TSessaoCurl::ObservarComando(std::string _ALinha) {
    const std::string verbo = MaiusculasAscii(_ALinha.substr(0, _ALinha.find(' ')));
    const auto observado = std::find_if(std::begin(cVerbosObservados), std::end(cVerbosObservados),
                                        [&](const char* _AVerbo) { return verbo == _AVerbo; });
    if (observado == std::end(cVerbosObservados)) {
        FVerboComando.clear();
        FEnderecoComando.clear();
        return;
    }
    FVerboComando = verbo;
    FDespedida = FDespedida || verbo == "QUIT";
    const size_t abre = _ALinha.find('<'), fecha = _ALinha.find('>', abre);
    FEnderecoComando = (verbo == "MAIL" || verbo == "RCPT") && fecha != std::string::npos
                           ? _ALinha.substr(abre + 1, fecha - abre - 1)
                           : std::string();
}

void TSessaoCurl::ObservarResposta(std::string _ALinha) {
    if (FDespedida || _ALinha.empty())
        return;
    const bool comCodigo = LinhaComCodigo(_ALinha);
    const bool continua = !comCodigo || (_ALinha.size() > 3 && _ALinha[3] == '-');
    if (FRespostaParcial.empty())
        FRespostaParcial =
            comCodigo ? _ALinha.substr(0, 3) + (_ALinha.size() > 3 ? ' ' + _ALinha.substr(4) : "") : _ALinha;
    else
        FRespostaParcial += ' ' + (comCodigo ? Aparar(_ALinha.substr(3)) : Aparar(_ALinha));
    if (continua)
        return;
    FUltimaResposta = std::move(FRespostaParcial);
    FRespostaParcial.clear();
    FEnderecoDaResposta = FEnderecoComando;
    if (FUltimaResposta[0] == '1' && !FVerboComando.empty())
        FVerbosIniciados.push_back(FVerboComando);
}
