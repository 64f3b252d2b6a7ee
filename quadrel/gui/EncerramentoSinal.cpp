/*
 * Carries a termination signal to the window thread: Avisar stores it and Ativar opens the gate,
 * and whichever comes second calls Entregar under FTrava, so a signal that arrives before the
 * event loop exists waits for Ativar.
 */
#include "quadrel/gui/EncerramentoSinal.h"

TEncerramentoSinal::TEncerramentoSinal(std::chrono::milliseconds _ALimite)
    : FLinhaImediata(plataforma::TCanalPadrao::Erro,
                     "Quadrel encerrado sem esperar o Rollback (o servidor desfaz o que não foi confirmado): sinal "),
      FAviso([this](int _ASinal) { Avisar(_ASinal); }, _ALimite) {}

TEncerramentoSinal::~TEncerramentoSinal() = default;

void TEncerramentoSinal::Ativar() {
    std::lock_guard trava(FTrava);
    FAtivo = true;
    if (FSinal != 0)
        Entregar();
}

// On the signal's own thread.
void TEncerramentoSinal::Avisar(int _ASinal) {
    std::lock_guard trava(FTrava);
    FSinal = _ASinal;
    if (FAtivo)
        Entregar();
}

void TEncerramentoSinal::Entregar() {
    // Queued, so Recebido is emitted on this object's thread.
    QMetaObject::invokeMethod(
        this, [this, sinal = FSinal.load()] { emit Recebido(sinal); }, Qt::QueuedConnection);
}
