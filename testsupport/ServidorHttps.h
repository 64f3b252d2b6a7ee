#pragma once

// An HTTPS server for the tests (Python's http.server with ssl) on 127.0.0.1 on a free port, with a certificate
// issued by a CA of the tests' own: it stands for the cloud registration service, or for any web service that
// fails for a while. It records every request (path, query, decoded parameters, headers, body). The server stops
// and its folder goes when the object ends.

#include "testsupport/PastaTemporaria.h"
#include "testsupport/ServidorPython.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// A certificate authority of the tests, made with openssl in a folder of its own.
class TAutoridadeTeste {
public:
    TAutoridadeTeste();
    // The CA's certificate (PEM): what a client trusts.
    const std::string& Certificado() const { return FCertificado; }
    struct TEmitido {
        std::string Certificado;
        std::string Chave;
    };
    // A certificate for the subject alternative names (e.g. "DNS:nuvem.localhost,IP:127.0.0.1"); _AAssinar false
    // makes it self-signed instead, so that no client of the CA trusts it.
    TEmitido Emitir(const std::string& _ANomes, bool _AAssinar = true);

private:
    TPastaTemporaria FPasta;
    std::string FCertificado;
    std::string FChave;
    int FEmitidos = 0;
};

struct TOpcoesServidorHttps {
    // The names its certificate holds.
    std::string Nomes = "DNS:nuvem.localhost,DNS:localhost,IP:127.0.0.1";
    // The first Falhas requests (-1: all of them) are answered with StatusFalha; the others with 200 and Resposta.
    int Falhas = 0;
    int StatusFalha = 500;
    // When set, only the requests to this path count for Falhas (and fail); the others succeed.
    std::string CaminhoFalhas;
    std::string Resposta = "pasta-0001";
    // When set (a path, or a whole URL of another server), a request to another path is first sent there by a
    // redirect with StatusRedirecionamento.
    std::string Redirecionar;
    int StatusRedirecionamento = 307;
    // A server that takes every request and never answers it.
    bool NuncaResponder = false;
    // A server that accepts connections and never starts TLS on them.
    bool TravarHandshake = false;
    // A certificate that the CA did not sign.
    bool CertificadoNaoAssinado = false;
};

struct TRequisicaoRecebida {
    std::string Metodo;
    std::string Caminho;
    std::string Consulta;                                       // as sent, still encoded
    std::map<std::string, std::vector<std::string>> Parametros; // decoded
    std::map<std::string, std::string> Cabecalhos;
    std::string Corpo;

    // A header by its name, compared without regard to case; "" when absent.
    std::string Cabecalho(const std::string& _ANome) const;
    // The one value of a parameter; throws when it is absent or repeated.
    std::string Parametro(const std::string& _ANome) const;
};

class TServidorHttps {
public:
    explicit TServidorHttps(TOpcoesServidorHttps _AOpcoes = {});

    int Porta() const { return FServidor->Porta(); }
    // The CA that issued its certificate, and the certificate itself.
    const std::string& ArquivoCA() const { return FAutoridade.Certificado(); }
    const std::string& Certificado() const { return FEmitido.Certificado; }
    std::vector<TRequisicaoRecebida> Requisicoes() const;
    std::string Log() const { return FServidor->Log(); }

private:
    TOpcoesServidorHttps FOpcoes;
    TPastaTemporaria FPasta;
    TAutoridadeTeste FAutoridade;
    TAutoridadeTeste::TEmitido FEmitido;
    std::unique_ptr<TServidorPythonTeste> FServidor;
};
