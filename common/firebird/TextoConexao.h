#pragma once

// Where the Firebird client finds a database, as one text.

#include <string>

// The client's connection text: the database alone for a local file (empty server; the client's embedded
// engine opens it, whatever the port says), else server/port:database, or server:database without a port.
std::string TextoConexaoFirebird(const std::string& _AServidor, const std::string& _APorta, const std::string& _ABase);
