#pragma once

// An FTP server for the tests (pyftpdlib): one user with full rights on a fresh folder, on 127.0.0.1 on a free
// port; passive data ports are picked by the system, so that test programs running side by side never meet.
// The server stops and its folder goes when the object ends.

#include "testsupport/PastaTemporaria.h"
#include "testsupport/ServidorPython.h"

#include <cstdint>
#include <memory>
#include <string>

struct TOpcoesServidorFtp {
    std::string Usuario = "copia";
    std::string Senha = "Segr3do FTP!";
    // Above 0: the first upload loses its data connection (a reset) after this many bytes.
    int64_t DerrubarApos = 0;
    // After that loss, every login is refused.
    bool NegarLoginAposQueda = false;
    // The user's rights in pyftpdlib's letters (all of them by default; without "d" no delete, without "w" no
    // upload).
    std::string Permissoes = "elradfmwMT";
    // Seconds the server waits before it confirms a finished upload.
    double AtrasoConfirmacao = 0;
};

class TServidorFtp {
public:
    explicit TServidorFtp(TOpcoesServidorFtp _AOpcoes = {});

    // The test program's server with the default options, started on first use.
    static TServidorFtp& Compartilhado();

    int Porta() const { return FServidor->Porta(); }
    // "127.0.0.1:<port>", as the job's host setting names it.
    std::string Host() const;
    const std::string& Usuario() const { return FOpcoes.Usuario; }
    const std::string& Senha() const { return FOpcoes.Senha; }
    // The folder the user logs in to, with its trailing separator.
    std::string Raiz() const { return FPasta / "raiz/"; }
    // The server's log: sessions, the commands that choose the data connection (PORT, EPRT, PASV, EPSV),
    // folder commands and the uploads.
    std::string Log() const { return FServidor->Log(); }

private:
    TOpcoesServidorFtp FOpcoes;
    TPastaTemporaria FPasta;
    std::unique_ptr<TServidorPythonTeste> FServidor;
};
