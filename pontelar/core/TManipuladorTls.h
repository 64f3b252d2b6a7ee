#pragma once

// The TLS checks of the registration's requests. The API key goes with every request, so every connection is
// verified: the local Syncthing by its own web interface certificate, which it keeps in its configuration
// folder (the key in it is pinned, whatever names the certificate was issued for), and every other host (the
// cloud service) with the checks that every secure connection of the programs shares (ConfigurarTlsCurl): the
// system's CA store plus an optional CA file of the settings.

#include <curl/curl.h>

#include <string>

class TManipuladorTls {
public:
    // _AEnderecoLocal: the local REST base ("https://127.0.0.1:8384"); _ACertificadoLocal: its certificate file;
    // _AArquivoCA: extra CA certificates in PEM, or empty.
    TManipuladorTls(std::string _AEnderecoLocal, std::string _ACertificadoLocal, std::string _AArquivoCA);

    // True when the URL lies under the local REST base.
    bool EhLocal(const std::string& _AUrl) const;
    // Sets the checks for a request to _AUrl on the handle. The local certificate and the CA file are read anew
    // each time (the service may have made a new certificate since); one that cannot be read raises EErro.
    void Configurar(CURL* _AHandle, const std::string& _AUrl) const;

private:
    std::string FEnderecoLocal;
    std::string FCertificadoLocal;
    std::string FArquivoCA;
};

// "sha256//<base64>" of the public key of the first certificate in the PEM file, as libcurl pins it. Raises
// EErro when the file cannot be read or holds no certificate.
std::string PinoChavePublica(const std::string& _AArquivoCertificado);
