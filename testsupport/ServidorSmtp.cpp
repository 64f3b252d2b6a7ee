/*
 * Runs the SMTP test server and reads back what it received. The constructor passes the options,
 * address and fixed port included, to the Python script as JSON, with mensagens as its message
 * folder; Logins reads logins.txt. Mensagens runs ler_mensagens.py over mensagens and anexos, and
 * its JSON output goes through LerMensagem and LerAnexos into TMensagemRecebida values.
 */
#include "testsupport/ServidorSmtp.h"

#include "testsupport/ProcessoTeste.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace {

std::vector<TAnexoRecebido> LerAnexos(const nlohmann::json& _AAnexos) {
    std::vector<TAnexoRecebido> anexos;
    for (const auto& a : _AAnexos) {
        // Each attachment's bytes come from a file under anexos, removed once they are in Dados.
        const std::string arquivo = a.at("arquivo");
        // A null name or disposition becomes an empty string; the other fields must be strings or
        // get throws.
        anexos.push_back({a.at("nome").is_null() ? "" : a.at("nome").get<std::string>(), a.at("tipo"),
                          a.at("codificacao"),
                          a.at("disposicao").is_null() ? "" : a.at("disposicao").get<std::string>(), a.at("tipo_bruto"),
                          a.at("disposicao_bruta"), LerArquivoTeste(arquivo)});
        std::filesystem::remove(arquivo);
    }
    return anexos;
}

TMensagemRecebida LerMensagem(const nlohmann::json& _AMensagem) {
    TMensagemRecebida m;
    // Null fields become empty strings, so an absent header and an empty one look alike here.
    auto texto = [&](const char* _ACampo) {
        const auto& valor = _AMensagem.at(_ACampo);
        return valor.is_null() ? std::string() : valor.get<std::string>();
    };
    m.EnvelopeDe = texto("envelope_de");
    m.EnvelopePara = _AMensagem.at("envelope_para").get<std::vector<std::string>>();
    m.Conexao = texto("conexao");
    m.Tls = _AMensagem.at("tls");
    m.De = texto("de");
    m.Para = texto("para");
    m.Copia = texto("copia");
    m.ResponderPara = texto("responder");
    m.Assunto = texto("assunto");
    m.DataValida = _AMensagem.at("data_valida");
    m.Id = texto("id");
    m.VersaoMime = texto("versao_mime");
    m.Tipo = texto("tipo");
    // Corpo stays std::nullopt for a null body, keeping no body apart from an empty one.
    if (!_AMensagem.at("corpo").is_null())
        m.Corpo = _AMensagem.at("corpo").get<std::string>();
    m.CorpoTipo = texto("corpo_tipo");
    m.CorpoCharset = texto("corpo_charset");
    m.CorpoCodificacao = texto("corpo_codificacao");
    m.Anexos = LerAnexos(_AMensagem.at("anexos"));
    m.Defeitos = _AMensagem.at("defeitos").get<std::vector<std::string>>();
    return m;
}

} // namespace

TServidorSmtp::TServidorSmtp(TOpcoesServidorSmtp _AOpcoes) : FOpcoes(std::move(_AOpcoes)) {
    // Indexed by the TTlsServidorSmtp value, so its order must match the enum's: Nenhum gives "",
    // StartTls "starttls", Implicito "implicito".
    static constexpr const char* cTls[] = {"", "starttls", "implicito"};
    // Address and port are passed on as well, so a fixed Porta gets a single start attempt.
    FServidor = std::make_unique<TServidorPythonTeste>(
        "servidor_smtp.py", FPasta.Caminho(),
        [this](int _APorta) {
            return nlohmann::json{{"endereco", FOpcoes.Endereco},
                                  {"porta", _APorta},
                                  {"pasta", FPasta / "mensagens"},
                                  {"usuario", FOpcoes.Usuario},
                                  {"senha", FOpcoes.Senha},
                                  {"recusar", FOpcoes.RecusarMensagem},
                                  {"recusar_destinatario", FOpcoes.RecusarDestinatario},
                                  {"tls", cTls[static_cast<int>(FOpcoes.Tls)]},
                                  {"certificado", FOpcoes.Certificado},
                                  {"chave", FOpcoes.Chave}}
                .dump();
        },
        FOpcoes.Endereco, FOpcoes.Porta);
}

TServidorSmtp& TServidorSmtp::Compartilhado() {
    static TServidorSmtp servidor;
    return servidor;
}

std::string TServidorSmtp::Host() const {
    return FOpcoes.Endereco + ":" + std::to_string(Porta());
}

std::vector<std::string> TServidorSmtp::Logins() const {
    const std::string arquivo = FPasta / "logins.txt";
    std::vector<std::string> linhas;
    if (!ArquivoExisteTeste(arquivo))
        return linhas;
    const std::string texto = LerArquivoTeste(arquivo);
    // Only lines ending in a newline are taken; a last line without one is left out.
    for (size_t inicio = 0, fim; (fim = texto.find('\n', inicio)) != std::string::npos; inicio = fim + 1)
        linhas.push_back(texto.substr(inicio, fim - inicio));
    return linhas;
}

std::vector<TMensagemRecebida> TServidorSmtp::Mensagens() const {
    const TResultadoProcesso leitura =
        ExecutarProcessoTeste({"/usr/bin/python3", std::string(RESGARD_FONTES) + "/testsupport/ler_mensagens.py",
                               FPasta / "mensagens", FPasta / "anexos"},
                              "");
    // A failed reader throws with its error output instead of returning a partial list.
    if (leitura.Codigo != 0)
        throw std::runtime_error("ler_mensagens.py falhou: " + leitura.Erros);
    std::vector<TMensagemRecebida> mensagens;
    for (const auto& m : nlohmann::json::parse(leitura.Saida))
        mensagens.push_back(LerMensagem(m));
    return mensagens;
}

void TServidorSmtp::ApagarMensagens() const {
    // Removes each entry of mensagens while the folder itself stays for later messages.
    for (const auto& entrada : std::filesystem::directory_iterator(FPasta / "mensagens"))
        std::filesystem::remove(entrada.path());
}
