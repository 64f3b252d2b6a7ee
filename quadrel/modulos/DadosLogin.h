#pragma once

// What a login names: where the database is and who connects.

#include <string>

struct TDadosLogin {
    std::string Servidor; // empty: a database on this machine, opened by the client itself
    std::string Porta;    // empty: the server's usual port
    std::string Base;     // the database's path on the server, or an alias
    std::string Usuario;
    std::string Senha;
};

// Overwrites the password's bytes before letting them go.
void EsquecerSenha(TDadosLogin& _ADados);
