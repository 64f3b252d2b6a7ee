/*
 * Runs the worker on its own thread with a console interface, while this thread watches for
 * termination requests. When a request arrives it stops the worker, and each worker result maps to
 * an exit status.
 */
#include "pontelar/console/ProgramaConsole.h"

#include "pontelar/console/TInterfaceConsole.h"
#include "pontelar/core/Trabalhador.h"

#include "platform/Termino.h"

#include <cstdlib>
#include <iostream>

TLeitorAmbiente AmbienteDoProcesso() {
    return [](const std::string& _ANome) {
        // An unset variable and one set to "" read the same.
        const char* valor = std::getenv(_ANome.c_str());
        return std::string(valor != nullptr ? valor : "");
    };
}

bool TemTela(const TLeitorAmbiente& _AAmbiente) {
    // A variable set but empty counts as no display, which is how the tests turn the browser off.
    return !_AAmbiente("DISPLAY").empty() || !_AAmbiente("WAYLAND_DISPLAY").empty() ||
           !_AAmbiente("QT_QPA_PLATFORM").empty();
}

int ExecutarProgramaConsole(const std::string& _APastaPrograma, std::ostream& _ASaida,
                            plataforma::TNavegador* _ANavegador) {
    TInterfaceConsole interface(_ASaida, _ANavegador);
    // Made before the worker: its thread must not take the requests either.
    const plataforma::TEsperaTermino sinais;
    TTrabalhador trabalhador;
    trabalhador.Iniciar(
        [&](const TParada& _AParada) { return ExecutarTrabalhador(interface, _APastaPrograma, _AParada); });
    int sinal = 0;
    // Checks the worker without waiting, then waits briefly for a request, until one of the two
    // happens.
    while (!trabalhador.AguardarFim(std::chrono::milliseconds(0))) {
        sinal = sinais.Aguardar(100);
        if (sinal != 0)
            break;
    }
    // Parar runs on both exits of the loop, after a request as well as after the worker has ended.
    trabalhador.Parar();
    switch (trabalhador.Resultado()) {
    case TTrabalhador::TResultado::Concluido:
        return cSaidaConcluida;
    case TTrabalhador::TResultado::Interrompido:
        std::cerr << "Interrompido.\n";
        // SIGINT (2 on POSIX) gives 130. An interruption with no request seen uses
        // cSinalInterrupcao instead.
        return 128 + (sinal != 0 ? sinal : plataforma::cSinalInterrupcao);
    default:
        return cSaidaFalhou;
    }
}
