#pragma once

// The request to stop the worker: closing the window (or Ctrl-C at the console) ends its waits, the pauses, the
// setup program and the requests, so that the worker ends soon and cleanly.

#include <chrono>
#include <condition_variable>
#include <mutex>

class TParada {
public:
    // Any thread; wakes every wait.
    void Solicitar();
    bool Solicitada() const;
    // Waits for the time or until a stop is asked for; true when a stop was asked for.
    bool Aguardar(std::chrono::milliseconds _ATempo) const;
    // A pause of the work: raises EAbortSilencioso when a stop is asked for before or during it.
    void Pausar(std::chrono::milliseconds _ATempo) const;
    // Raises EAbortSilencioso when a stop was asked for.
    void Conferir() const;

private:
    mutable std::mutex FTrava;
    mutable std::condition_variable FSinal;
    bool FSolicitada = false;
};
