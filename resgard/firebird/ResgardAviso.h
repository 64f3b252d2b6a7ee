#pragma once

// Notices in the product database: an unattended run tells the product's administrators how each database
// backup went by adding a notice (DVLAVISO) with one recipient row (DVLAVISODESTIN) per member of the user
// group 'Administrador'.

#include <string>

class TResgardAviso {
public:
    // Writes the notice through the Firebird client. Each insert is committed on its own, so a notice whose
    // recipients could not be written stays. Every failure (connection, statement) raises EErro with the
    // client's message.
    static void GravarErro(const std::string& _AServidor, const std::string& _APorta, const std::string& _ADataBase,
                           const std::string& _AUsername, const std::string& _APassword, const std::string& _ATitulo,
                           const std::string& _AMensagem);

    // The client's connection string: the database alone for a local file (empty server), else
    // server/port:database, or server:database when there is no port.
    static std::string TextoConexao(const std::string& _AServidor, const std::string& _APorta,
                                    const std::string& _ADataBase);
};
