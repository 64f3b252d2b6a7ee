#include "resgard/transfer/nUtilEnviarEmailDireto.h"

#include "common/EErro.h"
#include "common/Texto.h"
#include "common/U_Funcoes.h"
#include "common/nFormatoDataHora.h"
#include "common/nUtilMini.h"
#include "platform/Arquivo.h"
#include "platform/ErroSistema.h"
#include "platform/OperacoesArquivo.h"
#include "resgard/transfer/MensagemEmail.h"
#include "resgard/transfer/MimeCurl.h"
#include "resgard/transfer/SessaoCurl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

constexpr int64_t cPortaSmtp = 25;
// The submission port whose servers speak TLS from the first byte.
constexpr int64_t cPortaSmtps = 465;

// Who gets the mail. Without recipients the blind copies take their place, then the copies.
struct TDestinos {
    std::vector<std::string> Para, Copias, Ocultas;
    bool Vazio() const { return Para.empty(); }
    std::vector<std::string> Envelope() const {
        std::vector<std::string> enderecos;
        for (const auto* lista : {&Para, &Copias, &Ocultas})
            for (const std::string& entrada : *lista) {
                const std::string endereco = EnderecoEmail(entrada);
                if (std::find(enderecos.begin(), enderecos.end(), endereco) == enderecos.end())
                    enderecos.push_back(endereco);
            }
        return enderecos;
    }
};

TDestinos EscolherDestinos(const std::string& _APara, const std::string& _AOcultas, const std::string& _ACopias) {
    TDestinos destinos{EntradasEmail(_APara), EntradasEmail(_ACopias), EntradasEmail(_AOcultas)};
    if (destinos.Para.empty())
        std::swap(destinos.Para, destinos.Ocultas);
    if (destinos.Para.empty())
        std::swap(destinos.Para, destinos.Copias);
    return destinos;
}

// The size of a file we can read; the reason when we cannot.
int64_t TamanhoLegivel(const std::string& _AArquivo) {
    plataforma::TArquivo arquivo;
    plataforma::TInfoArquivo info;
    int erro = arquivo.Abrir(_AArquivo, {});
    if (erro == 0)
        erro = arquivo.Informacoes(info);
    if (erro != 0)
        throw EErro("Não foi possível ler o anexo " + _AArquivo + ": " + plataforma::TextoErro(erro));
    if (info.Tipo != plataforma::TTipoEntrada::Arquivo)
        throw EErro("O anexo não é um arquivo: " + _AArquivo);
    return static_cast<int64_t>(info.Tamanho);
}

// The attachment list: each file whole, or in parts when it is bigger than the split size.
TListaAnexos MontarAnexos(const std::string& _AAnexos, int64_t _ATamanhoDivisao) {
    TListaAnexos anexos;
    for (const std::string& caminho : DividirTexto(_AAnexos, ";")) {
        if (Aparar(caminho).empty())
            continue;
        const int64_t tamanho = TamanhoLegivel(caminho);
        if (_ATamanhoDivisao > 0 && tamanho > _ATamanhoDivisao)
            DividirArquivo(caminho, _ATamanhoDivisao, PastaDoCaminho(caminho), &anexos);
        else
            anexos.push_back({caminho, tamanho, false});
    }
    return anexos;
}

// The body as lines, each ended by CR LF; with attachments, followed by their count and total size.
std::string MontarCorpo(const std::string& _ACorpo, const std::string& _AAnexos, const TListaAnexos& _ALista,
                        const plataforma::TLocalidade& _ALocalidade) {
    std::string corpo = JuntarLinhas(DividirLinhas(_ACorpo));
    if (_AAnexos.empty())
        return corpo;
    int64_t total = 0;
    for (const TAnexoEmail& anexo : _ALista)
        total += anexo.Tamanho;
    return corpo + "\r\n\r\nQuant de anexos: " + std::to_string(_ALista.size()) +
           " Tamanho Total: " + FormatarMilhares(total, _ALocalidade) + " b";
}

// What every mail of one call shares.
struct TMensagem {
    std::string Remetente;
    TDestinos Destinos;
    std::string ResponderPara;
    std::string Assunto;
    std::string Corpo;
    std::string TipoCorpo;
};

std::vector<std::string> Cabecalhos(const TMensagem& _AMensagem) {
    std::vector<std::string> cabecalhos = {
        "Date: " + DataEmail(std::time(nullptr)),
        "Message-ID: " + IdMensagem(_AMensagem.Remetente),
        "From: " + ListaCabecalho({_AMensagem.Remetente}),
        "To: " + ListaCabecalho(_AMensagem.Destinos.Para),
    };
    if (!_AMensagem.Destinos.Copias.empty())
        cabecalhos.push_back("Cc: " + ListaCabecalho(_AMensagem.Destinos.Copias));
    const std::vector<std::string> responder = EntradasEmail(_AMensagem.ResponderPara);
    if (!responder.empty())
        cabecalhos.push_back("Reply-To: " + ListaCabecalho(responder));
    cabecalhos.push_back("Subject: " + CodificarCabecalho(_AMensagem.Assunto));
    cabecalhos.push_back("MIME-Version: 1.0");
    return cabecalhos;
}

// One mail with the attachments from _APosicao on that fit into the split size together (at least one);
// returns the position after them.
size_t EnviarUmaMensagem(TSessaoCurl& _ASessao, const TMensagem& _AMensagem, const TListaAnexos& _AAnexos,
                         size_t _APosicao, int64_t _ATamanhoDivisao) {
    CURL* h = _ASessao.Handle();
    TMime mime(curl_mime_init(h), curl_mime_free);
    if (!mime)
        throw EErro("Sem memória para a mensagem.");
    const std::string tipo = _AMensagem.TipoCorpo.find("charset") == std::string::npos
                                 ? _AMensagem.TipoCorpo + "; charset=utf-8"
                                 : _AMensagem.TipoCorpo;
    AdicionarTexto(mime.get(), _AMensagem.Corpo, tipo);
    int64_t soma = 0;
    while (_APosicao < _AAnexos.size()) {
        soma += _AAnexos[_APosicao].Tamanho;
        AdicionarArquivo(mime.get(), _AAnexos[_APosicao].Arquivo);
        ++_APosicao;
        if (_ATamanhoDivisao > 0 && _APosicao < _AAnexos.size() &&
            soma + _AAnexos[_APosicao].Tamanho > _ATamanhoDivisao)
            break;
    }
    const TListaCurl cabecalhos = NovaListaCurl(Cabecalhos(_AMensagem));
    struct TSoltar {
        CURL* Handle;
        ~TSoltar() {
            curl_easy_setopt(Handle, CURLOPT_MIMEPOST, nullptr);
            curl_easy_setopt(Handle, CURLOPT_HTTPHEADER, nullptr);
        }
    } soltar{h};
    ConferirCurl(curl_easy_setopt(h, CURLOPT_HTTPHEADER, cabecalhos.get()));
    ConferirCurl(curl_easy_setopt(h, CURLOPT_MIMEPOST, mime.get()));
    _ASessao.Executar();
    return _APosicao;
}

void ApagarPartes(const TListaAnexos& _AAnexos) {
    for (const TAnexoEmail& anexo : _AAnexos)
        if (anexo.Parte)
            plataforma::ApagarArquivo(anexo.Arquivo);
}

} // namespace

void EnviarEmailDireto(const std::string& _AHost, const std::string& _AUsuario, const std::string& _ASenha,
                       const std::string& _ARemetente, const std::string& _ADestinatarios,
                       const std::string& _ACopiasOcultas, const std::string& _ACopias,
                       const std::string& _AResponderPara, const std::string& _AAssunto, const std::string& _ACorpo,
                       const std::string& _AAnexos, const std::string& _ATipoCorpo, int64_t _ATamanhoDivisao,
                       const plataforma::TLocalidade& _ALocalidade) {
    TMensagem mensagem;
    mensagem.Destinos = EscolherDestinos(_ADestinatarios, _ACopiasOcultas, _ACopias);
    if (mensagem.Destinos.Vazio())
        return;
    const std::vector<std::string> remetente = EntradasEmail(_ARemetente);
    mensagem.Remetente = remetente.empty() ? "" : remetente.front();
    mensagem.ResponderPara = _AResponderPara;
    mensagem.Assunto = _AAssunto;
    mensagem.TipoCorpo = _ATipoCorpo.empty() ? "text/plain" : _ATipoCorpo;
    const TListaAnexos anexos = MontarAnexos(_AAnexos, _ATamanhoDivisao);
    mensagem.Corpo = MontarCorpo(_ACorpo, _AAnexos, anexos, _ALocalidade);

    const TListaCurl envelope = NovaListaCurl(mensagem.Destinos.Envelope()); // outlives the handle that uses it
    const TEnderecoServidor endereco = SepararHostPorta(_AHost, cPortaSmtp);
    const bool tlsImplicito = endereco.Porta == cPortaSmtps;
    TSessaoCurl sessao(tlsImplicito ? "smtps" : "smtp");
    sessao.DefinirEndereco(endereco, "/");
    // STARTTLS whenever the server offers it; a login never crosses the network in the clear. A certificate
    // that does not check out ends the mail: libcurl never falls back to plain text after a failed handshake.
    sessao.UsarTls(tlsImplicito || !_AUsuario.empty() ? CURLUSESSL_ALL : CURLUSESSL_TRY);
    if (!_AUsuario.empty())
        sessao.DefinirCredenciais(_AUsuario, _ASenha);
    const std::string de = EnderecoEmail(mensagem.Remetente); // libcurl puts it between "<" and ">"
    ConferirCurl(curl_easy_setopt(sessao.Handle(), CURLOPT_MAIL_FROM, de.c_str()));
    ConferirCurl(curl_easy_setopt(sessao.Handle(), CURLOPT_MAIL_RCPT, envelope.get()));

    // One connection for all mails of the call: the handle keeps it open between them.
    size_t posicao = 0;
    do
        posicao = EnviarUmaMensagem(sessao, mensagem, anexos, posicao, _ATamanhoDivisao);
    while (posicao < anexos.size());
    ApagarPartes(anexos);
}
