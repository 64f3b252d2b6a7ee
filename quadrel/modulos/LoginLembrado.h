#pragma once

// The last login that worked, offered the next time: server, port, database and user, in the file
// "mardeno/quadrel.ini" of the user's settings folder, section "Login". The password is never written.

#include "quadrel/modulos/DadosLogin.h"

#include <string>

class TLoginLembrado {
public:
    // The user's own file (see PastaConfiguracaoUsuario); an empty path remembers nothing.
    TLoginLembrado();
    explicit TLoginLembrado(std::string _AArquivo) : FArquivo(std::move(_AArquivo)) {}

    const std::string& Arquivo() const { return FArquivo; }
    // What the file holds; an unreadable or missing file gives an empty login.
    TDadosLogin Ler() const;
    // Writes everything but the password. A failure to write is not the login's failure: it is ignored.
    void Gravar(const TDadosLogin& _ADados) const;

private:
    std::string FArquivo;
};
