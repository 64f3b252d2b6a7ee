#include "pontelar/core/TClienteHttp.h"

#include "common/EErro.h"
#include "common/Texto.h"
#include "platform/Utf8.h"

#include <memory>
#include <mutex>
#include <optional>

namespace {

using THandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using TCabecalhos = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

// How much of the server's answer an error message quotes.
constexpr size_t cTrechoResposta = 300;

void IniciarCurlGlobal() {
    static std::once_flag feito;
    std::call_once(feito, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void Definir(CURLcode _ACodigo) {
    if (_ACodigo != CURLE_OK)
        throw EErro(std::string("Não foi possível preparar a requisição HTTPS: ") + curl_easy_strerror(_ACodigo));
}

// What one request collects while it runs.
struct TRecepcao {
    const TParada* Parada = nullptr;
    std::string Corpo;
    std::string Motivo; // the reason phrase of the last status line
    bool Excedeu = false;
    char Erro[CURL_ERROR_SIZE] = {};
};

size_t ReceberCorpo(char* _ADados, size_t _ATamanho, size_t _AQuantidade, void* _ARecepcao) {
    auto& recepcao = *static_cast<TRecepcao*>(_ARecepcao);
    const size_t bytes = _ATamanho * _AQuantidade;
    if (recepcao.Corpo.size() + bytes > cTamanhoMaximoResposta) {
        recepcao.Excedeu = true;
        return 0;
    }
    recepcao.Corpo.append(_ADados, bytes);
    return bytes;
}

// A new status line (after a redirect) starts a new answer.
size_t ReceberCabecalho(char* _ADados, size_t _ATamanho, size_t _AQuantidade, void* _ARecepcao) {
    auto& recepcao = *static_cast<TRecepcao*>(_ARecepcao);
    const std::string_view linha(_ADados, _ATamanho * _AQuantidade);
    if (linha.substr(0, 5) == "HTTP/") {
        recepcao.Corpo.clear();
        const size_t codigo = linha.find(' ');
        const size_t motivo = codigo == std::string_view::npos ? codigo : linha.find(' ', codigo + 1);
        recepcao.Motivo = motivo == std::string_view::npos ? std::string() : Aparar(linha.substr(motivo + 1));
    }
    return linha.size();
}

int AcompanharProgresso(void* _ARecepcao, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<TRecepcao*>(_ARecepcao)->Parada->Solicitada() ? 1 : 0;
}

// The first line of the server's answer, cut after cTrechoResposta characters (never inside a character).
std::string PrimeiraLinha(const std::string& _ATexto) {
    std::string linha = Aparar(_ATexto.substr(0, _ATexto.find_first_of("\r\n")));
    size_t caracteres = 0;
    for (size_t i = 0; i < linha.size(); ++caracteres) {
        if (caracteres == cTrechoResposta)
            return linha.substr(0, i) + "...";
        plataforma::ProximoCaractereUtf8(linha, i);
    }
    return linha;
}

TCabecalhos MontarCabecalhos(const TClienteHttp& _ACliente) {
    TCabecalhos cabecalhos(nullptr, curl_slist_free_all);
    const auto acrescentar = [&cabecalhos](const std::string& _ALinha) {
        curl_slist* nova = curl_slist_append(cabecalhos.get(), _ALinha.c_str());
        if (nova == nullptr)
            throw EErro("Sem memória para a requisição HTTPS.");
        cabecalhos.release();
        cabecalhos.reset(nova);
    };
    acrescentar("Accept: " + _ACliente.Accept);
    acrescentar("Content-Type: " + _ACliente.ContentType);
    // "Name:" with nothing after it would drop the header; "Name;" sends it empty.
    acrescentar(_ACliente.ChaveApi.empty() ? std::string("X-API-Key;") : "X-API-Key: " + _ACliente.ChaveApi);
    acrescentar("Expect:");
    return cabecalhos;
}

// A header value that holds a line break would add headers of its own.
void ConferirValorCabecalho(const std::string& _AValor, const char* _ANome) {
    for (const char c : _AValor)
        if (static_cast<unsigned char>(c) < ' ' || c == '\x7f')
            throw EErro(std::string("O valor do cabeçalho ") + _ANome + " contém caracteres de controle.");
}

// Everything of a request but its URL, headers and TLS checks: HTTPS only, redirects left to Postar, HTTP/1.1, the
// limits, the body, and the callbacks that collect the answer and watch for a stop.
void PrepararRequisicao(CURL* _AHandle, const TClienteHttp& _ACliente, const std::string& _ACorpo,
                        TRecepcao& _ARecepcao) {
    Definir(curl_easy_setopt(_AHandle, CURLOPT_PROTOCOLS_STR, "https"));
    Definir(curl_easy_setopt(_AHandle, CURLOPT_FOLLOWLOCATION, 0L));
    Definir(curl_easy_setopt(_AHandle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1)));
    Definir(curl_easy_setopt(_AHandle, CURLOPT_NOSIGNAL, 1L));
    Definir(curl_easy_setopt(_AHandle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(_ACliente.TempoConexao.count())));
    // Less than a byte a second for the whole limit: nothing moves.
    Definir(curl_easy_setopt(_AHandle, CURLOPT_LOW_SPEED_LIMIT, 1L));
    Definir(curl_easy_setopt(_AHandle, CURLOPT_LOW_SPEED_TIME, static_cast<long>(_ACliente.TempoSemProgresso.count())));
    Definir(curl_easy_setopt(_AHandle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(_ACorpo.size())));
    Definir(curl_easy_setopt(_AHandle, CURLOPT_COPYPOSTFIELDS, _ACorpo.c_str()));
    Definir(curl_easy_setopt(_AHandle, CURLOPT_WRITEFUNCTION, &ReceberCorpo));
    Definir(curl_easy_setopt(_AHandle, CURLOPT_WRITEDATA, &_ARecepcao));
    Definir(curl_easy_setopt(_AHandle, CURLOPT_HEADERFUNCTION, &ReceberCabecalho));
    Definir(curl_easy_setopt(_AHandle, CURLOPT_HEADERDATA, &_ARecepcao));
    Definir(curl_easy_setopt(_AHandle, CURLOPT_XFERINFOFUNCTION, &AcompanharProgresso));
    Definir(curl_easy_setopt(_AHandle, CURLOPT_XFERINFODATA, &_ARecepcao));
    Definir(curl_easy_setopt(_AHandle, CURLOPT_NOPROGRESS, 0L));
}

// Scheme, host (in lower case) and port of a URL, the port filled in from the scheme when the URL has none.
struct TOrigem {
    std::string Esquema, Servidor, Porta;
    bool operator==(const TOrigem&) const = default;
    std::string Texto() const { return Servidor + ":" + Porta; }
};

std::string Parte(CURLU* _AUrl, CURLUPart _AParte, unsigned int _AOpcoes) {
    char* valor = nullptr;
    if (curl_url_get(_AUrl, _AParte, &valor, _AOpcoes) != CURLUE_OK)
        return std::string();
    const std::unique_ptr<char, decltype(&curl_free)> dono(valor, curl_free);
    return valor;
}

TOrigem Origem(const std::string& _AUrl) {
    const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), curl_url_cleanup);
    if (!url || curl_url_set(url.get(), CURLUPART_URL, _AUrl.c_str(), 0) != CURLUE_OK)
        throw EErro("O servidor redirecionou a requisição para um endereço inválido.");
    return {MinusculasAscii(Parte(url.get(), CURLUPART_SCHEME, 0)),
            MinusculasAscii(Parte(url.get(), CURLUPART_HOST, 0)), Parte(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT)};
}

// The URL that a redirect answer points to, or nothing when the answer is no redirect.
std::optional<std::string> Redirecionamento(CURL* _AHandle, long _AStatus) {
    if (_AStatus < 300 || _AStatus > 399)
        return std::nullopt;
    char* destino = nullptr;
    if (curl_easy_getinfo(_AHandle, CURLINFO_REDIRECT_URL, &destino) != CURLE_OK || destino == nullptr)
        return std::nullopt;
    return std::string(destino);
}

// The API key goes with every request: a redirect may lead on the same server only.
void ConferirMesmoServidor(const std::string& _AUrl, const std::string& _ADestino) {
    const TOrigem origem = Origem(_AUrl);
    const TOrigem destino = Origem(_ADestino);
    if (destino != origem)
        throw EErro("O servidor " + origem.Texto() + " redirecionou a requisição para outro servidor (" +
                    destino.Esquema + "://" + destino.Texto() + "); o redirecionamento não foi seguido.");
}

// "HTTP 403 Forbidden: CSRF Error": the status, its reason and the start of the server's answer.
std::string MensagemStatus(long _AStatus, const TRecepcao& _ARecepcao) {
    std::string mensagem = "HTTP " + std::to_string(_AStatus);
    if (!_ARecepcao.Motivo.empty())
        mensagem += " " + _ARecepcao.Motivo;
    if (const std::string trecho = PrimeiraLinha(_ARecepcao.Corpo); !trecho.empty())
        mensagem += ": " + trecho;
    return mensagem;
}

// "10 s", "0,3 s"
std::string Segundos(std::chrono::milliseconds _ATempo) {
    const long long decimos = _ATempo.count() / 100;
    return std::to_string(decimos / 10) + (decimos % 10 != 0 ? "," + std::to_string(decimos % 10) : "") + " s";
}

// Which limit ran out, and how long it was: libcurl's own text names neither for a stalled TLS handshake.
std::string MensagemTempoEsgotado(CURL* _AHandle, const TClienteHttp& _ACliente, const std::string& _ADetalhe) {
    curl_off_t conectado = 0;
    curl_easy_getinfo(_AHandle, CURLINFO_APPCONNECT_TIME_T, &conectado);
    const std::string motivo = conectado == 0
                                   ? "a conexão não se completou em " + Segundos(_ACliente.TempoConexao)
                                   : "o servidor ficou " + Segundos(_ACliente.TempoSemProgresso) + " sem responder";
    return "Falha na conexão HTTPS: tempo esgotado, " + motivo + " (" + _ADetalhe + ")";
}

// One request of Postar: its answer's status; the failures as Postar raises them.
long Enviar(CURL* _AHandle, const TClienteHttp& _ACliente, const std::string& _AUrl, const TManipuladorTls& _ATls,
            TRecepcao& _ARecepcao) {
    Definir(curl_easy_setopt(_AHandle, CURLOPT_URL, _AUrl.c_str()));
    // The local service is reached directly, never through a proxy of the environment.
    if (_ATls.EhLocal(_AUrl))
        Definir(curl_easy_setopt(_AHandle, CURLOPT_PROXY, ""));
    _ATls.Configurar(_AHandle, _AUrl);

    _ARecepcao.Erro[0] = '\0';
    const CURLcode codigo = curl_easy_perform(_AHandle);
    if (_ARecepcao.Parada->Solicitada())
        throw EAbortSilencioso();
    if (_ARecepcao.Excedeu)
        throw EErro("A resposta do servidor passou de " + std::to_string(cTamanhoMaximoResposta / 1024) + " KB.");
    const std::string detalhe = _ARecepcao.Erro[0] != '\0' ? _ARecepcao.Erro : curl_easy_strerror(codigo);
    if (codigo == CURLE_OPERATION_TIMEDOUT)
        throw EErro(MensagemTempoEsgotado(_AHandle, _ACliente, detalhe));
    if (codigo != CURLE_OK)
        throw EErro("Falha na conexão HTTPS: " + detalhe);
    long status = 0;
    curl_easy_getinfo(_AHandle, CURLINFO_RESPONSE_CODE, &status);
    return status;
}

} // namespace

TClienteHttp::TClienteHttp(const TParada& _AParada) : FParada(_AParada) {
    IniciarCurlGlobal();
}

std::string TClienteHttp::Postar(const std::string& _AUrl, const std::string& _ACorpo,
                                 const TManipuladorTls& _ATls) const {
    ConferirValorCabecalho(ChaveApi, "X-API-Key");
    ConferirValorCabecalho(ContentType, "Content-Type");
    ConferirValorCabecalho(Accept, "Accept");
    THandle handle(curl_easy_init(), curl_easy_cleanup);
    if (!handle)
        throw EErro("Não foi possível iniciar a biblioteca de transferência.");
    CURL* h = handle.get();
    TRecepcao recepcao;
    recepcao.Parada = &FParada;
    const TCabecalhos cabecalhos = MontarCabecalhos(*this);
    Definir(curl_easy_setopt(h, CURLOPT_ERRORBUFFER, recepcao.Erro));
    Definir(curl_easy_setopt(h, CURLOPT_HTTPHEADER, cabecalhos.get()));
    PrepararRequisicao(h, *this, _ACorpo, recepcao);

    std::string url = _AUrl;
    for (long redirecionamentos = 0;; ++redirecionamentos) {
        const long status = Enviar(h, *this, url, _ATls, recepcao);
        const std::optional<std::string> destino = Redirecionamento(h, status);
        if (!destino) {
            if (status >= 400)
                throw EErro(MensagemStatus(status, recepcao));
            return recepcao.Corpo;
        }
        ConferirMesmoServidor(url, *destino);
        if (redirecionamentos == cMaximoRedirecionamentos)
            throw EErro("O servidor redirecionou a requisição mais de " + std::to_string(cMaximoRedirecionamentos) +
                        " vezes.");
        // As browsers do (and libcurl did for us): after these a POST becomes a GET.
        if (status == 301 || status == 302 || status == 303)
            Definir(curl_easy_setopt(h, CURLOPT_HTTPGET, 1L));
        url = *destino;
    }
}
