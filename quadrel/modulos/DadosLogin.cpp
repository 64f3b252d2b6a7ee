#include "quadrel/modulos/DadosLogin.h"

#include <algorithm>

std::string TextoConexaoLogin(const TDadosLogin& _ADados) {
    if (_ADados.Servidor.empty())
        return _ADados.Base;
    if (_ADados.Porta.empty())
        return _ADados.Servidor + ":" + _ADados.Base;
    return _ADados.Servidor + "/" + _ADados.Porta + ":" + _ADados.Base;
}

void EsquecerSenha(TDadosLogin& _ADados) {
    volatile char* bytes = _ADados.Senha.data();
    for (size_t i = 0; i < _ADados.Senha.size(); ++i)
        bytes[i] = '\0';
    _ADados.Senha.clear();
}
