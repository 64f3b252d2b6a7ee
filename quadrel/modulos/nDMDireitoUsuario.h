#pragma once

// The rights module: who logged in and what an administrator allowed them.
//
// - The login is valid when the user is SYSDBA or a user of the product: a row of USUARIOLOGIN whose
//   LOGINUSUARIO is the Firebird login (compared in upper case, as the server keeps logins).
// - The user is an administrator when the login is SYSDBA or the user belongs to the group 'Administrador'
//   (USUARIOGRUPOUSU, GRUPOUSUARIO).
// - PegarDireito reads the level that DIREITOUSUARIO gives the user for a right key.
// A table that does not exist means nothing granted; any other failure (no permission to read a table, the
// connection lost) raises EErro with the server's message.

#include "common/firebird/ClienteFirebird.h"

#include <optional>
#include <string>
#include <vector>

class TnDMDireitoUsuario {
public:
    // Reads the login's flags from the database at once.
    explicit TnDMDireitoUsuario(Firebird::IAttachment* _AConexao);

    bool LoginValido() const { return FLoginValido; }
    bool Administrador() const { return FAdministrador; }
    // The login as the server knows it ("SYSDBA", "ANA").
    const std::string& Login() const { return FLogin; }
    // The user's level for the right: one character, or empty when none was given.
    std::string PegarDireito(const std::string& _AChave);

private:
    Firebird::IAttachment* FConexao;
    TClienteFirebird FCliente;
    std::string FLogin;
    std::optional<std::string> FCodigoUsuario;
    bool FLoginValido = false;
    bool FAdministrador = false;

    std::optional<std::string> Consultar(const char* _ASql, const std::vector<std::string>& _AParametros = {});
};
