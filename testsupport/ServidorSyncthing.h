#pragma once

// A private Syncthing 1.19 for the tests: a home of its own under a temporary folder, its web interface with TLS
// on 127.0.0.1 on a free port and a certificate for 127.0.0.1 and localhost, listening for devices on loopback
// only (no discovery, relays, NAT or reports). It stops and its folder goes when the object ends; one server
// serves a whole test program (Compartilhado).

#include "testsupport/PastaTemporaria.h"

#include <string>
#include <sys/types.h>

struct TRespostaRest {
    long Status = 0;
    std::string Corpo;
};

// GET of a REST path (e.g. "/rest/config/devices/<id>") with the API key, the certificate checked against
// _ACertificado (the web interface's own).
TRespostaRest ObterRestSyncthing(const std::string& _AEndereco, const std::string& _AChave,
                                 const std::string& _ACertificado, const std::string& _ACaminho);

// Waits until the Syncthing answers /rest/system/ping; false after _ASegundos.
bool AguardarSyncthing(const std::string& _AEndereco, const std::string& _AChave, const std::string& _ACertificado,
                       int _ASegundos = 30);

// The device ID of a freshly generated Syncthing home (which never runs): a valid remote device.
std::string NovoIdDispositivoTeste();

class TServidorSyncthing {
public:
    TServidorSyncthing();
    ~TServidorSyncthing();
    TServidorSyncthing(const TServidorSyncthing&) = delete;
    TServidorSyncthing& operator=(const TServidorSyncthing&) = delete;

    // The test program's server, started on first use. Use it first from the main thread: the server is told to
    // end when the thread that started it ends.
    static TServidorSyncthing& Compartilhado();

    // "https://127.0.0.1:<port>"
    std::string Endereco() const;
    const std::string& ArquivoConfig() const { return FArquivoConfig; }
    std::string Certificado() const { return FPasta / "home/https-cert.pem"; }
    const std::string& ChaveApi() const { return FChave; }
    const std::string& IdDispositivo() const { return FId; }
    // A folder under the server's folder for shared folders, with its trailing separator.
    std::string PastaCompartilhada() const { return FPasta / "tavo/"; }

    TRespostaRest Obter(const std::string& _ACaminho) const;

private:
    bool Iniciar();

    TPastaTemporaria FPasta;
    std::string FArquivoConfig;
    std::string FChave;
    std::string FId;
    int FPorta = 0;
    pid_t FPid = -1;
};
