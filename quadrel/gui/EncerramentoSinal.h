#pragma once

// Termination signals (SIGTERM, SIGINT, SIGHUP) for a program with windows: each one reaches the window thread
// as Recebido, where the program rolls back, closes its windows and ends by itself. A second signal, or a
// program that has not ended within the limit, ends it at once, and the console gets a line that says so.

#include "platform/Termino.h"

#include <QObject>

#include <atomic>
#include <chrono>
#include <mutex>

class TEncerramentoSinal : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds cLimite{15};

    // Takes the signals at once: one that comes before Ativar waits for it.
    explicit TEncerramentoSinal(std::chrono::milliseconds _ALimite = cLimite);
    ~TEncerramentoSinal() override;

    // The window thread's event loop exists from now on (call it there, once the application is made).
    void Ativar();
    // The signal that came, or 0.
    int Sinal() const { return FSinal; }

signals:
    void Recebido(int _ASinal);

private:
    std::mutex FTrava;
    bool FAtivo = false;
    std::atomic<int> FSinal{0};
    plataforma::TLinhaTermino FLinhaImediata;
    plataforma::TAvisoTermino FAviso; // last: its thread ends before the rest goes

    void Avisar(int _ASinal);
    void Entregar();
};
