#include "platform/Canal.h"

// What the two systems share of the channels: handing one over. Opening, reading, writing and closing are
// each system's own (posix/Canal.cpp, windows/Canal.cpp).
namespace plataforma {

TCanalEntrada::TCanalEntrada(TCanalEntrada&& _AOutro) noexcept : FNativo(_AOutro.FNativo), FProprio(_AOutro.FProprio) {
    _AOutro.FNativo = -1;
    _AOutro.FProprio = false;
}

TCanalEntrada& TCanalEntrada::operator=(TCanalEntrada&& _AOutro) noexcept {
    if (this != &_AOutro) {
        Fechar();
        FNativo = _AOutro.FNativo;
        FProprio = _AOutro.FProprio;
        _AOutro.FNativo = -1;
        _AOutro.FProprio = false;
    }
    return *this;
}

TCanalSaida& TCanalSaida::operator=(TCanalSaida&& _AOutro) noexcept {
    if (this != &_AOutro) {
        Fechar();
        FNativo = _AOutro.FNativo;
        _AOutro.FNativo = -1;
    }
    return *this;
}

} // namespace plataforma
