#pragma once

// The FTP client of the upload stage: one logged-in connection, kept open from one operation to the next, with
// the operations the stage uses (connect and log in, walk into a folder creating what is missing, store a file,
// disconnect).

#include "resgard/transfer/EnderecoServidor.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TSessaoCurl;

struct TConfiguracaoFtp {
    TEnderecoServidor Endereco;
    std::string Usuario; // empty: anonymous
    std::string Senha;
    bool Passivo = false;
};

class TConexaoFtp {
public:
    // The expected byte count at the start of a transfer; the bytes sent so far at each progress report.
    using TInicioEnvio = std::function<void(int64_t _ATotal)>;
    using TProgressoEnvio = std::function<void(int64_t _AEnviados)>;

    explicit TConexaoFtp(TConfiguracaoFtp _AConfiguracao);
    ~TConexaoFtp();
    TConexaoFtp(const TConexaoFtp&) = delete;
    TConexaoFtp& operator=(const TConexaoFtp&) = delete;

    // Connects and logs in; the current folder is then the one the login leaves us in.
    void Conectar();
    // Changes into each folder in turn, making it first when the change fails. An empty first segment stands
    // for the server's root; other empty segments change nothing.
    void EntrarPastas(const std::vector<std::string>& _ASegmentos);
    // Stores the local file from its start under _ANome in the current folder, replacing a file of that name.
    // The progress report comes at every report of the client, about once a second also while nothing moves
    // (waiting for the server's confirmation); an error it raises ends the upload and passes through.
    void Enviar(const std::string& _AArquivoLocal, const std::string& _ANome, const TInicioEnvio& _AInicio,
                const TProgressoEnvio& _AProgresso);
    // Whether in the last Enviar the server began to store the file, so that a part of it may lie there.
    bool EnvioIniciado() const { return FEnvioIniciado; }
    // Deletes the file _ANome of the current folder on the server.
    void Apagar(const std::string& _ANome);
    void Desconectar();

private:
    void Executar(const std::string& _ACaminho);

    TConfiguracaoFtp FConfiguracao;
    std::unique_ptr<TSessaoCurl> FSessao;
    // The current folder as a URL path, escaped, ending in "/".
    std::string FPasta = "/";
    bool FEnvioIniciado = false;
};
