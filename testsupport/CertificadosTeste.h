#pragma once

// A certificate authority of the tests and a server certificate it signed for the given addresses, made with
// the openssl program in a temporary folder that goes when the object ends.

#include "testsupport/PastaTemporaria.h"

#include <string>
#include <vector>

class TCertificadosTeste {
public:
    // _AEnderecos: the IPv4 addresses the server certificate names (its subjectAltName).
    explicit TCertificadosTeste(const std::vector<std::string>& _AEnderecos = {"127.0.0.1"});

    // The authority's certificate (PEM), what a client must trust.
    std::string Autoridade() const { return FPasta / "ca.pem"; }
    std::string Certificado() const { return FPasta / "servidor.pem"; }
    std::string Chave() const { return FPasta / "servidor.key"; }

private:
    TPastaTemporaria FPasta;
};

// A loopback address other than 127.0.0.1 (127.a.b.c, picked at random), where a test may take a well-known
// port without meeting another test program.
std::string EnderecoLoopbackTeste();
