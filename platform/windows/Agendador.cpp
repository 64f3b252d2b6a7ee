/*
 * Builds, on first call, one program-wide scheduler over the chosen task store, constructed first
 * so it is destroyed last.
 */
#include "platform/Agendador.h"

#include "platform/windows/AgendadorTarefasWindows.h"

namespace plataforma {

TAgendador& AgendadorDoSistema() {
    static const std::unique_ptr<windows::TArmazemTarefas> armazem = windows::ArmazemTarefasEscolhido();
    static windows::TAgendadorTarefasWindows agendador(*armazem);
    return agendador;
}

} // namespace plataforma
