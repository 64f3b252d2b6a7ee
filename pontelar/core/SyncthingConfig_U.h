#pragma once

// The registration step: the remote server's device and the shared folder into the local Syncthing (REST), and
// this machine into the cloud registration service; each request with its own retry loop.

#include "pontelar/core/TClienteHttp.h"
#include "pontelar/core/TContextoInstalacao.h"
#include "pontelar/core/TManipuladorTls.h"

#include <memory>
#include <string>
#include <string_view>

// Attempts of each request before the step gives up: a loop ends when more than this many failed.
inline constexpr int cMaximoFalhas = 10;
inline constexpr const char* cTipoConteudoJson = "application/json; charset=utf-8";

// The value right-aligned in _ALargura characters: cut to its last _ALargura characters when longer, otherwise
// preceded by copies of the first character of _APreenchimento (none when that is empty); a negative width
// returns the value unchanged.
std::string CompletarEsquerda(const std::string& _APreenchimento, const std::string& _AValor, int _ALargura);

// A value for a URL's query: everything but letters, digits and "-._~" as %XX of its UTF-8 bytes, so that no
// value can add, cut or change a parameter.
std::string CodificarValorUrl(std::string_view _AValor);
// The URL as a whole made fit to send: blanks, control characters, non-ASCII bytes and the characters that may
// not stand in a URL become %XX; what structures it ("?", "&", "=", "%", ...) stays.
std::string CodificarUrl(std::string_view _AUrl);

// The bodies and the cloud URL of the three requests (JSON built by the library: no value can break out of its
// string). With _AOcultarChave, ChaveServer is shown as asterisks (for the log).
std::string CorpoDispositivo(const TSyncthingVars& _AVars);
std::string CorpoPasta(const TSyncthingVars& _AVars, const std::string& _AIDPasta,
                       const std::string& _APastaCompartilhada);
// Raises EErro when ServidorCloud is not a host name's labels (letters, digits, "-", joined by "."): it would
// name another host or path.
std::string UrlRegistro(const TSyncthingVars& _AVars, const std::string& _ADominio, bool _AOcultarChave);

class TSyncthingConfig {
public:
    explicit TSyncthingConfig(const TContextoInstalacao& _AContexto) : FContexto(_AContexto) {}

    // Runs the three requests; returns on success, raises the last request's error after a final failure. A
    // customer code or a remote device ID that ConferirConfiguracoes refuses raises EErro before any request.
    TSyncthingConfig& Execute();

    // POSTs the body (UTF-8) to the URL and returns the answer; raises EErro on a connection, TLS or HTTP
    // failure (status 400 or more).
    std::string PostarTexto(const std::string& _AUrl, const std::string& _ACorpo, const std::string& _ATipoConteudo);

    // The HTTP client and its TLS handler, made at the start of Execute and used for all three requests.
    std::unique_ptr<TClienteHttp> IdHTTP1;
    std::unique_ptr<TManipuladorTls> LHandler;

private:
    void CriarDispositivo();
    void RegistrarCloud();
    void CriarPasta();

    const TContextoInstalacao& FContexto;
    int ACount = 0;
    std::string AErro;
    std::string AUrl;
    std::string AResult;
    std::string IDPasta;
};
