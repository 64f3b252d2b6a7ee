#include "resgard/transfer/SessaoCurl.h"

#include "common/EErro.h"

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

void TSessaoCurl::Executar() {
    FErro[0] = '\0';
    FUltimaResposta.clear();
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

// libcurl's own text, then the server's last reply when it was a refusal (4xx, 5xx) that the text leaves out.
std::string TSessaoCurl::Mensagem(CURLcode _ACodigo) const {
    // The error text keeps the first complaint of a transfer. In active FTP mode libcurl 7.88 complains about
    // every data connection it accepts ("sa_addr inet_ntop() failed ..."), harmlessly; that text would hide
    // the real reason, so the code's own text stands in for it.
    const bool ruido = std::strncmp(FErro, "sa_addr inet_ntop()", 19) == 0;
    std::string mensagem = FErro[0] != '\0' && !ruido ? FErro : curl_easy_strerror(_ACodigo);
    const bool recusa = FUltimaResposta.size() >= 3 && (FUltimaResposta[0] == '4' || FUltimaResposta[0] == '5');
    if (recusa && mensagem.find(FUltimaResposta) == std::string::npos)
        mensagem += " (" + FUltimaResposta + ")";
    return mensagem;
}

int TSessaoCurl::Observar(CURL*, curl_infotype _ATipo, char* _ADados, size_t _ATamanho, void* _ASessao) {
    if (_ATipo != CURLINFO_HEADER_IN)
        return 0;
    try {
        std::string linha(_ADados, _ATamanho);
        while (!linha.empty() && (linha.back() == '\r' || linha.back() == '\n'))
            linha.pop_back();
        if (!linha.empty())
            static_cast<TSessaoCurl*>(_ASessao)->FUltimaResposta = std::move(linha);
    } catch (...) {
        // Without memory the message just lacks the server's reply.
    }
    return 0;
}
