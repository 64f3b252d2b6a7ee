#pragma once

// Fills the five fields of a database entry in one call.

#include "resgard/core/fraFbBase_U.h"

inline void PreencherEntrada(TfraFbBase& _AEntrada, const char* _AServidor, const char* _APorta, const char* _ABase,
                             const char* _AUsuario, const char* _ASenha) {
    _AEntrada.EditServidor.DefinirTexto(_AServidor);
    _AEntrada.EditPorta.DefinirTexto(_APorta);
    _AEntrada.EditBase.DefinirTexto(_ABase);
    _AEntrada.EditUser.DefinirTexto(_AUsuario);
    _AEntrada.EditSenha.DefinirTexto(_ASenha);
}
