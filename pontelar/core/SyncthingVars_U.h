#pragma once

// The values that the two steps of one installation share: the settings file's seven keys, the identity of
// the freshly installed Syncthing, and the settings of ours that say where things lie on this machine.

#include <chrono>
#include <string>

struct TSyncthingVars {
    // From the settings file, section "Config".
    std::string CodigoCliente;
    std::string NomeCliente;
    std::string ServidorDados;
    std::string ServidorCloud;
    std::string NomeUsuario;
    std::string IDServer;
    std::string ChaveServer;
    // From the local Syncthing's configuration file.
    std::string ChaveAPILocal;
    std::string IDLocal;
};

// The cloud registration host is ServidorCloud followed by this text.
inline constexpr const char* cDominioRegistroPadrao = ".mardeno.com.br";
// The local Syncthing's REST interface and web interface.
inline constexpr const char* cEnderecoSyncthingPadrao = "https://127.0.0.1:8384";
inline constexpr int cPausaTentativaPadraoMs = 1000;
// How long a request may take to connect (TLS handshake included), and how long it may go without a byte moving
// either way: a peer that never answers costs one of these per attempt, and the retries end in minutes.
inline constexpr std::chrono::milliseconds cTempoConexaoPadrao{10000};
inline constexpr std::chrono::seconds cTempoSemProgressoPadrao{30};

// Optional keys of the settings file's section "Config", each read only when present (and not empty).
struct TConfiguracaoSyncthing {
    std::string ArquivoConfigSyncthing; // the configuration file; the web interface's certificate lies beside it
    std::string EnderecoSyncthing = cEnderecoSyncthingPadrao;
    std::string DominioRegistro = cDominioRegistroPadrao; // may carry a port, as in ".example.com:8443"
    std::string ArquivoCA;          // an extra CA file for the cloud service, besides the system's store
    std::string PastaCompartilhada; // with its trailing separator
    int PausaTentativaMs = cPausaTentativaPadraoMs;
    // Not keys of the file: the tests shorten them.
    std::chrono::milliseconds TempoConexao = cTempoConexaoPadrao;
    std::chrono::seconds TempoSemProgresso = cTempoSemProgressoPadrao;

    // The platform's places for the configuration file and the shared folders.
    TConfiguracaoSyncthing();
    // The certificate of the local web interface: "https-cert.pem" in the configuration file's folder.
    std::string ArquivoCertificadoSyncthing() const;
    // The local device's own certificate, "cert.pem" in the same folder: its ID is derived from it.
    std::string ArquivoCertificadoDispositivo() const;
};
