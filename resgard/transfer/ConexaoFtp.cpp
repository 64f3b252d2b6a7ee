#include "resgard/transfer/ConexaoFtp.h"

#include "common/EErro.h"
#include "resgard/transfer/MimeCurl.h"
#include "resgard/transfer/SessaoCurl.h"

#include "platform/Arquivo.h"
#include "platform/ErroSistema.h"

namespace {

// The local file being stored and what the progress reports need.
struct TEnvio {
    TSessaoCurl& Sessao;
    plataforma::TArquivo& Local;
    std::string Arquivo;
    const TConexaoFtp::TProgressoEnvio& Progresso;
};

size_t LerBloco(char* _ADestino, size_t _ATamanho, size_t _AQuantos, void* _AEnvio) {
    auto& envio = *static_cast<TEnvio*>(_AEnvio);
    size_t lidos = 0;
    const int erro = envio.Local.Ler(_ADestino, _ATamanho * _AQuantos, lidos);
    if (erro == 0)
        return lidos;
    envio.Sessao.GuardarErro(
        std::make_exception_ptr(EErro("Erro lendo o arquivo " + envio.Arquivo + ": " + plataforma::TextoErro(erro))));
    return CURL_READFUNC_ABORT;
}

// Every report goes on: once the last bytes are in the system's buffers the client still reports about once a
// second while it waits for the server, and the window must keep answering then.
int InformarProgresso(void* _AEnvio, curl_off_t, curl_off_t, curl_off_t, curl_off_t _AEnviados) {
    auto& envio = *static_cast<TEnvio*>(_AEnvio);
    try {
        envio.Progresso(_AEnviados);
        return 0;
    } catch (...) {
        envio.Sessao.GuardarErro(std::current_exception());
        return 1;
    }
}

class TArquivoLocal {
public:
    explicit TArquivoLocal(const std::string& _ACaminho) {
        plataforma::TInfoArquivo info;
        int erro = FArquivo.Abrir(_ACaminho, {});
        if (erro == 0)
            erro = FArquivo.Informacoes(info);
        if (erro != 0)
            throw EErro("Não foi possível abrir o arquivo " + _ACaminho + ": " + plataforma::TextoErro(erro));
        if (info.Tipo != plataforma::TTipoEntrada::Arquivo)
            throw EErro("Não é um arquivo: " + _ACaminho);
        FTamanho = static_cast<int64_t>(info.Tamanho);
    }
    plataforma::TArquivo& Arquivo() { return FArquivo; }
    int64_t Tamanho() const { return FTamanho; }

private:
    plataforma::TArquivo FArquivo;
    int64_t FTamanho = 0;
};

} // namespace

TConexaoFtp::TConexaoFtp(TConfiguracaoFtp _AConfiguracao) : FConfiguracao(std::move(_AConfiguracao)) {}

TConexaoFtp::~TConexaoFtp() = default;

void TConexaoFtp::Conectar() {
    Desconectar();
    auto sessao = std::make_unique<TSessaoCurl>("ftp");
    CURL* h = sessao->Handle();
    if (!FConfiguracao.Usuario.empty())
        sessao->DefinirCredenciais(FConfiguracao.Usuario, FConfiguracao.Senha);
    // Active mode: the server connects back to the address of our control connection.
    ConferirCurl(curl_easy_setopt(h, CURLOPT_FTPPORT, FConfiguracao.Passivo ? nullptr : "-"));
    ConferirCurl(curl_easy_setopt(h, CURLOPT_TRANSFERTEXT, 0L)); // byte for byte
    // A folder named ".." is the user's own choice, not something to tidy away.
    ConferirCurl(curl_easy_setopt(h, CURLOPT_PATH_AS_IS, 1L));
    FSessao = std::move(sessao);
    FPasta.assign(1, '/');
    try {
        ConferirCurl(curl_easy_setopt(h, CURLOPT_NOBODY, 1L));
        Executar(FPasta); // connects and logs in, nothing else
    } catch (...) {
        FSessao.reset();
        throw;
    }
}

void TConexaoFtp::EntrarPastas(const std::vector<std::string>& _ASegmentos) {
    if (!FSessao)
        throw EErro("Não conectado.");
    std::string pasta = "/";
    for (size_t i = 0; i < _ASegmentos.size(); ++i) {
        if (i == 0 && _ASegmentos[i].empty())
            pasta += "%2F/"; // a leading "/": from the server's root
        else if (!_ASegmentos[i].empty())
            pasta += FSessao->Escapar(_ASegmentos[i]) + "/";
    }
    CURL* h = FSessao->Handle();
    ConferirCurl(curl_easy_setopt(h, CURLOPT_NOBODY, 1L));
    ConferirCurl(curl_easy_setopt(h, CURLOPT_UPLOAD, 0L));
    ConferirCurl(curl_easy_setopt(h, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR)));
    Executar(pasta);
    FPasta = pasta;
}

void TConexaoFtp::Enviar(const std::string& _AArquivoLocal, const std::string& _ANome, const TInicioEnvio& _AInicio,
                         const TProgressoEnvio& _AProgresso) {
    if (!FSessao)
        throw EErro("Não conectado.");
    FEnvioIniciado = false;
    TArquivoLocal arquivo(_AArquivoLocal);
    TEnvio envio{*FSessao, arquivo.Arquivo(), _AArquivoLocal, _AProgresso};
    CURL* h = FSessao->Handle();
    // The handle must not keep pointers to this call's objects.
    struct TSoltarEnvio {
        CURL* Handle;
        ~TSoltarEnvio() {
            curl_easy_setopt(Handle, CURLOPT_NOPROGRESS, 1L);
            curl_easy_setopt(Handle, CURLOPT_READDATA, nullptr);
            curl_easy_setopt(Handle, CURLOPT_XFERINFODATA, nullptr);
        }
    } soltar{h};
    ConferirCurl(curl_easy_setopt(h, CURLOPT_NOBODY, 0L));
    ConferirCurl(curl_easy_setopt(h, CURLOPT_UPLOAD, 1L));
    ConferirCurl(curl_easy_setopt(h, CURLOPT_APPEND, 0L));
    ConferirCurl(curl_easy_setopt(h, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_NONE)));
    ConferirCurl(curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(arquivo.Tamanho())));
    ConferirCurl(curl_easy_setopt(h, CURLOPT_READFUNCTION, &LerBloco));
    ConferirCurl(curl_easy_setopt(h, CURLOPT_READDATA, &envio));
    ConferirCurl(curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &InformarProgresso));
    ConferirCurl(curl_easy_setopt(h, CURLOPT_XFERINFODATA, &envio));
    ConferirCurl(curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L));
    _AInicio(arquivo.Tamanho());
    try {
        Executar(FPasta + FSessao->Escapar(_ANome));
    } catch (...) {
        FEnvioIniciado = FSessao->ComandoIniciado("STOR");
        throw;
    }
}

void TConexaoFtp::Apagar(const std::string& _ANome) {
    if (!FSessao)
        throw EErro("Não conectado.");
    // The name goes into a command line of its own: nothing in it may end that line.
    if (_ANome.empty() || _ANome.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
        throw EErro("Nome de arquivo inválido: " + _ANome);
    CURL* h = FSessao->Handle();
    const TListaCurl comandos = NovaListaCurl({"DELE " + _ANome});
    struct TSoltarComandos {
        CURL* Handle;
        ~TSoltarComandos() { curl_easy_setopt(Handle, CURLOPT_POSTQUOTE, nullptr); }
    } soltar{h};
    ConferirCurl(curl_easy_setopt(h, CURLOPT_NOBODY, 1L));
    ConferirCurl(curl_easy_setopt(h, CURLOPT_UPLOAD, 0L));
    ConferirCurl(curl_easy_setopt(h, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_NONE)));
    // After the change into the folder of the URL: the command runs in the current folder.
    ConferirCurl(curl_easy_setopt(h, CURLOPT_POSTQUOTE, comandos.get()));
    Executar(FPasta);
}

void TConexaoFtp::Desconectar() {
    FSessao.reset(); // closes the connection (QUIT)
}

void TConexaoFtp::Executar(const std::string& _ACaminho) {
    FSessao->DefinirEndereco(FConfiguracao.Endereco, _ACaminho);
    FSessao->Executar();
}
