/*
 * A flag under a mutex with a condition variable. Solicitar sets it for good and wakes every
 * Aguardar, whose predicate also returns at once when the flag was already set. Pausar and
 * Conferir turn a set flag into EAbortSilencioso.
 */
#include "pontelar/core/TParada.h"

#include "common/EErro.h"

void TParada::Solicitar() {
    {
        std::lock_guard trava(FTrava);
        FSolicitada = true;
    }
    FSinal.notify_all();
}

bool TParada::Solicitada() const {
    std::lock_guard trava(FTrava);
    return FSolicitada;
}

bool TParada::Aguardar(std::chrono::milliseconds _ATempo) const {
    std::unique_lock trava(FTrava);
    return FSinal.wait_for(trava, _ATempo, [this] { return FSolicitada; });
}

void TParada::Pausar(std::chrono::milliseconds _ATempo) const {
    if (Aguardar(_ATempo))
        throw EAbortSilencioso();
}

void TParada::Conferir() const {
    if (Solicitada())
        throw EAbortSilencioso();
}
