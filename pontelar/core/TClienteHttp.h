#pragma once

// The HTTPS client of the registration: the same headers on every request (Accept and Content-Type for JSON,
// the local Syncthing's API key), redirects followed (to HTTPS only), HTTP/1.1, no time-outs of its own. A
// request ends early when a stop is asked for.

#include "pontelar/core/TManipuladorTls.h"
#include "pontelar/core/TParada.h"

#include <cstddef>
#include <string>

// A registration answer is a short text; a longer one is no answer of the peers.
inline constexpr size_t cTamanhoMaximoResposta = 1024 * 1024;
inline constexpr long cMaximoRedirecionamentos = 15;

class TClienteHttp {
public:
    explicit TClienteHttp(const TParada& _AParada);

    std::string Accept = "application/json";
    std::string ContentType = "application/json; charset=utf-8";
    // Sent as "X-API-Key" on every request.
    std::string ChaveApi;

    // POSTs the body (bytes as given) and returns the response body. Raises EErro on a connection or TLS
    // failure, on an HTTP status of 400 or more (with the status and the start of the server's answer), and
    // EAbortSilencioso when a stop was asked for.
    std::string Postar(const std::string& _AUrl, const std::string& _ACorpo, const TManipuladorTls& _ATls) const;

private:
    const TParada& FParada;
};
