/*
 * Zeroes the password's bytes through a volatile pointer, then empties the string.
 */
#include "quadrel/modulos/DadosLogin.h"

#include <algorithm>

void EsquecerSenha(TDadosLogin& _ADados) {
    volatile char* bytes = _ADados.Senha.data();
    for (size_t i = 0; i < _ADados.Senha.size(); ++i)
        bytes[i] = '\0';
    _ADados.Senha.clear();
}
