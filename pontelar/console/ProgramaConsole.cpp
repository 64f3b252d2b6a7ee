#include "pontelar/console/ProgramaConsole.h"

#include "pontelar/console/TInterfaceConsole.h"
#include "pontelar/core/Trabalhador.h"

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <pthread.h>

namespace {

// The signals that stop the work, blocked for the time of the run (the worker's thread inherits that) and taken
// by the main thread with sigtimedwait: no handler runs inside a library call.
class TSinaisParada {
public:
    TSinaisParada() {
        ::sigemptyset(&FSinais);
        ::sigaddset(&FSinais, SIGINT);
        ::sigaddset(&FSinais, SIGTERM);
        ::sigaddset(&FSinais, SIGHUP);
        ::pthread_sigmask(SIG_BLOCK, &FSinais, &FAnteriores);
    }
    ~TSinaisParada() {
        // A signal that came after the work ended is not left pending to end the process later.
        const timespec nada{};
        while (::sigtimedwait(&FSinais, nullptr, &nada) > 0) {
        }
        ::pthread_sigmask(SIG_SETMASK, &FAnteriores, nullptr);
    }
    TSinaisParada(const TSinaisParada&) = delete;
    TSinaisParada& operator=(const TSinaisParada&) = delete;

    // The signal that came within the time, or 0.
    int Aguardar(long _AMilissegundos) const {
        const timespec espera{_AMilissegundos / 1000, (_AMilissegundos % 1000) * 1000000};
        const int sinal = ::sigtimedwait(&FSinais, nullptr, &espera);
        return sinal > 0 ? sinal : 0;
    }

private:
    sigset_t FSinais;
    sigset_t FAnteriores;
};

} // namespace

TLeitorAmbiente AmbienteDoProcesso() {
    return [](const std::string& _ANome) {
        const char* valor = std::getenv(_ANome.c_str());
        return std::string(valor != nullptr ? valor : "");
    };
}

bool TemTela(const TLeitorAmbiente& _AAmbiente) {
    return !_AAmbiente("DISPLAY").empty() || !_AAmbiente("WAYLAND_DISPLAY").empty() ||
           !_AAmbiente("QT_QPA_PLATFORM").empty();
}

int ExecutarProgramaConsole(const std::string& _APastaPrograma, std::ostream& _ASaida,
                            plataforma::TNavegador* _ANavegador) {
    TInterfaceConsole interface(_ASaida, _ANavegador);
    const TSinaisParada sinais;
    TTrabalhador trabalhador;
    trabalhador.Iniciar(
        [&](const TParada& _AParada) { return ExecutarTrabalhador(interface, _APastaPrograma, _AParada); });
    int sinal = 0;
    while (!trabalhador.AguardarFim(std::chrono::milliseconds(0))) {
        sinal = sinais.Aguardar(100);
        if (sinal != 0)
            break;
    }
    trabalhador.Parar();
    switch (trabalhador.Resultado()) {
    case TTrabalhador::TResultado::Concluido:
        return cSaidaConcluida;
    case TTrabalhador::TResultado::Interrompido:
        std::cerr << "Interrompido.\n";
        return 128 + (sinal != 0 ? sinal : SIGINT);
    default:
        return cSaidaFalhou;
    }
}
