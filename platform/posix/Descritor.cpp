/*
 * Liberar hands the value out and Fechar closes it; both leave -1 first, so no value is ever
 * closed twice.
 */
#include "platform/posix/Descritor.h"

#include <unistd.h>

namespace plataforma {

TDescritor& TDescritor::operator=(TDescritor&& _AOutro) noexcept {
    if (this != &_AOutro) {
        Fechar();
        FValor = _AOutro.Liberar();
    }
    return *this;
}

bool TDescritor::Fechar() {
    const int valor = FValor;
    FValor = -1;
    return valor < 0 || ::close(valor) == 0;
}

int TDescritor::Liberar() {
    const int valor = FValor;
    FValor = -1;
    return valor;
}

} // namespace plataforma
