/*
 * Provides an HTTPS test server and its certificates. TAutoridadeTeste runs openssl to make a CA
 * in its own folder, then issues numbered server certificates, signed through a CSR or
 * self-signed. TServidorHttps issues its certificate in the initializer list, then starts the
 * Python script with the options as JSON. Requisicoes reads requisicoes.jsonl, one JSON object per
 * line, back into TRequisicaoRecebida values.
 */
#include "testsupport/ServidorHttps.h"

#include "common/Texto.h"
#include "testsupport/ProcessoTeste.h"

#include <nlohmann/json.hpp>

#include <sstream>
#include <stdexcept>

namespace {

// Runs openssl with no input and turns a nonzero exit into std::runtime_error carrying its error
// output.
void Openssl(const std::vector<std::string>& _AArgumentos) {
    std::vector<std::string> comando{"openssl"};
    comando.insert(comando.end(), _AArgumentos.begin(), _AArgumentos.end());
    const TResultadoProcesso resultado = ExecutarProcessoTeste(comando, "");
    if (resultado.Codigo != 0)
        throw std::runtime_error("openssl falhou: " + resultado.Erros);
}

// EC P-256 keys: made in milliseconds.
const std::vector<std::string> cNovaChave = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};

} // namespace

// Makes a self-signed CA certificate valid for two days, marked critical CA:true and limited to
// signing certificates and CRLs; -nodes leaves the key unencrypted.
TAutoridadeTeste::TAutoridadeTeste() : FCertificado(FPasta / "ca.pem"), FChave(FPasta / "ca-chave.pem") {
    std::vector<std::string> argumentos{"req", "-x509"};
    argumentos.insert(argumentos.end(), cNovaChave.begin(), cNovaChave.end());
    argumentos.insert(argumentos.end(),
                      {"-days", "2", "-subj", "/CN=CA dos testes", "-keyout", FChave, "-out", FCertificado, "-addext",
                       "basicConstraints=critical,CA:true", "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
    Openssl(argumentos);
}

TAutoridadeTeste::TEmitido TAutoridadeTeste::Emitir(const std::string& _ANomes, bool _AAssinar) {
    // The pre-incremented counter gives each call its own file base (emitido1, emitido2, ...), so
    // issued certificates of one CA do not overwrite each other.
    const std::string base = FPasta / ("emitido" + std::to_string(++FEmitidos));
    TEmitido emitido{base + ".pem", base + "-chave.pem"};
    std::vector<std::string> argumentos{"req"};
    if (!_AAssinar)
        argumentos.push_back("-x509");
    argumentos.insert(argumentos.end(), cNovaChave.begin(), cNovaChave.end());
    argumentos.insert(argumentos.end(), {"-days", "2", "-subj", "/CN=servidor dos testes", "-keyout", emitido.Chave,
                                         "-addext", "subjectAltName=" + _ANomes});
    if (!_AAssinar) {
        argumentos.insert(argumentos.end(), {"-out", emitido.Certificado});
        Openssl(argumentos);
        return emitido;
    }
    // Signed path: req writes a CSR, then x509 -req signs it with the CA; -copy_extensions copyall
    // carries the subjectAltName into the certificate, and -CAcreateserial makes the serial file
    // on first use.
    argumentos.insert(argumentos.end(), {"-out", base + ".csr"});
    Openssl(argumentos);
    Openssl({"x509", "-req", "-in", base + ".csr", "-CA", FCertificado, "-CAkey", FChave, "-CAcreateserial", "-days",
             "2", "-copy_extensions", "copyall", "-out", emitido.Certificado});
    return emitido;
}

// Linear case-insensitive search; when names differ only by case, the first in the map's key order
// wins.
std::string TRequisicaoRecebida::Cabecalho(const std::string& _ANome) const {
    for (const auto& [nome, valor] : Cabecalhos)
        if (IgualSemCaixa(nome, _ANome))
            return valor;
    return std::string();
}

std::string TRequisicaoRecebida::Parametro(const std::string& _ANome) const {
    const auto achado = Parametros.find(_ANome);
    // A parameter sent twice (a=1&a=2) has two values and throws, like a missing one; the message
    // carries the raw query.
    if (achado == Parametros.end() || achado->second.size() != 1)
        throw std::runtime_error("parâmetro ausente ou repetido: " + _ANome + " em " + Consulta);
    return achado->second.front();
}

// FOpcoes, FPasta and FAutoridade are declared before FEmitido, so the initializer list can
// already issue from FOpcoes.Nomes; CertificadoNaoAssinado true means self-signed.
TServidorHttps::TServidorHttps(TOpcoesServidorHttps _AOpcoes)
    : FOpcoes(std::move(_AOpcoes)), FEmitido(FAutoridade.Emitir(FOpcoes.Nomes, !FOpcoes.CertificadoNaoAssinado)) {
    FServidor = std::make_unique<TServidorPythonTeste>("servidor_https.py", FPasta.Caminho(), [this](int _APorta) {
        return nlohmann::json{{"porta", _APorta},
                              {"certificado", FEmitido.Certificado},
                              {"chave", FEmitido.Chave},
                              {"registro", FPasta / "requisicoes.jsonl"},
                              {"falhas", FOpcoes.Falhas},
                              {"status_falha", FOpcoes.StatusFalha},
                              {"caminho_falhas", FOpcoes.CaminhoFalhas},
                              {"resposta", FOpcoes.Resposta},
                              {"redirecionar", FOpcoes.Redirecionar},
                              {"status_redirecionamento", FOpcoes.StatusRedirecionamento},
                              {"nunca_responder", FOpcoes.NuncaResponder},
                              {"travar_handshake", FOpcoes.TravarHandshake}}
            .dump();
    });
}

std::vector<TRequisicaoRecebida> TServidorHttps::Requisicoes() const {
    std::vector<TRequisicaoRecebida> requisicoes;
    // No file yet means no request recorded: an empty list, not an error.
    if (!ArquivoExisteTeste(FPasta / "requisicoes.jsonl"))
        return requisicoes;
    std::istringstream linhas(LerArquivoTeste(FPasta / "requisicoes.jsonl"));
    for (std::string linha; std::getline(linhas, linha);) {
        // Each line is parsed on its own; a malformed line or a missing key makes nlohmann::json
        // throw.
        const nlohmann::json registro = nlohmann::json::parse(linha);
        TRequisicaoRecebida requisicao;
        requisicao.Metodo = registro.at("metodo");
        requisicao.Caminho = registro.at("caminho");
        requisicao.Consulta = registro.at("consulta");
        requisicao.Parametros = registro.at("parametros").get<std::map<std::string, std::vector<std::string>>>();
        requisicao.Cabecalhos = registro.at("cabecalhos").get<std::map<std::string, std::string>>();
        requisicao.Corpo = registro.at("corpo");
        requisicoes.push_back(std::move(requisicao));
    }
    return requisicoes;
}
