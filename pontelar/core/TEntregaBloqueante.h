#pragma once

// The blocking hand-off from the worker to the window's thread: the worker gives an action and waits until the
// window's thread has carried it out. When the window closes, the hand-off is cancelled: a waiting worker is
// released at once, and every later hand-off is refused; both raise EAbortSilencioso in the worker.

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>

class TEntregaBloqueante {
public:
    // _ADespertar asks the window's thread (from the worker's) to call Processar soon.
    explicit TEntregaBloqueante(std::function<void()> _ADespertar) : FDespertar(std::move(_ADespertar)) {}

    // Worker: hands the action over and waits until it ran; an error of the action comes back here.
    void Entregar(std::function<void()> _AAcao);
    // Window's thread: carries out the waiting action, if any.
    void Processar();
    // Window's thread (closing): releases the worker; no action runs any more.
    void Cancelar();

private:
    std::function<void()> FDespertar;
    std::mutex FTrava;
    std::condition_variable FFeito;
    std::function<void()> FAcao;
    std::exception_ptr FErro;
    bool FPendente = false;
    bool FCancelada = false;
};
