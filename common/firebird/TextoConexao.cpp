/*
 * Builds the Firebird client's connection text from server, port and database.
 */
#include "common/firebird/TextoConexao.h"

std::string TextoConexaoFirebird(const std::string& _AServidor, const std::string& _APorta, const std::string& _ABase) {
    if (_AServidor.empty())
        return _ABase;
    if (_APorta.empty())
        return _AServidor + ":" + _ABase;
    return _AServidor + "/" + _APorta + ":" + _ABase;
}
