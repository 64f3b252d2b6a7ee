/*
 * Entregar, Processar and Cancelar share one slot under FTrava. The worker fills FAcao, sets
 * FPendente, wakes the window's thread and sleeps on FFeito. Processar empties the slot, runs the
 * action and keeps its exception for the worker. Cancelar sets FCancelada for good, which ends a
 * wait and refuses every later hand-off.
 */
#include "pontelar/core/TEntregaBloqueante.h"

#include "common/EErro.h"

#include <utility>

void TEntregaBloqueante::Entregar(std::function<void()> _AAcao) {
    std::unique_lock trava(FTrava);
    if (FCancelada)
        throw EAbortSilencioso();
    FAcao = std::move(_AAcao);
    FErro = nullptr;
    FPendente = true;
    // Unlocked before waking, so a window thread that calls Processar at once does not block on
    // the mutex.
    trava.unlock();
    FDespertar();
    trava.lock();
    FFeito.wait(trava, [this] { return !FPendente || FCancelada; });
    // Still pending means Cancelar ended the wait before Processar took the action; emptying the
    // slot makes sure it never runs.
    if (FPendente) {
        FPendente = false;
        FAcao = nullptr;
        throw EAbortSilencioso();
    }
    if (FErro)
        std::rethrow_exception(std::exchange(FErro, nullptr));
}

void TEntregaBloqueante::Processar() {
    std::unique_lock trava(FTrava);
    if (!FPendente || FCancelada)
        return;
    const std::function<void()> acao = std::move(FAcao);
    FAcao = nullptr;
    // The action runs unlocked: it may take a while (the window repaints), and the worker only waits.
    trava.unlock();
    std::exception_ptr erro;
    try {
        acao();
    } catch (...) {
        erro = std::current_exception();
    }
    trava.lock();
    FErro = erro;
    FPendente = false;
    FFeito.notify_all();
}

void TEntregaBloqueante::Cancelar() {
    {
        std::lock_guard trava(FTrava);
        FCancelada = true;
    }
    FFeito.notify_all();
}
