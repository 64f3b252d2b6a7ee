#pragma once

// The HTTPS client of the registration: the same headers on every request (Accept and Content-Type for JSON,
// the local Syncthing's API key), redirects followed on the same server only (the key is for that server
// alone), HTTP/1.1, limits for connecting and for a request that makes no progress. A request ends early when
// a stop is asked for.

#include "pontelar/core/TManipuladorTls.h"
#include "pontelar/core/TParada.h"

#include <chrono>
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
    // Connecting, TLS handshake included; and a request during which no byte moves either way.
    std::chrono::milliseconds TempoConexao{10000};
    std::chrono::seconds TempoSemProgresso{30};

    // POSTs the body (bytes as given) and returns the response body. A redirect to the same scheme, host and
    // port is followed (301, 302 and 303 as a GET without the body, the others as the same POST). Raises EErro
    // on a connection or TLS failure, when a limit ran out (the message says how long it waited), on a redirect
    // to another server (which is not followed), on an HTTP status of 400 or more (with the status and the start
    // of the server's answer), and EAbortSilencioso when a stop was asked for.
    std::string Postar(const std::string& _AUrl, const std::string& _ACorpo, const TManipuladorTls& _ATls) const;

private:
    const TParada& FParada;
};
