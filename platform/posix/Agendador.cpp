#include "platform/Agendador.h"

#include "platform/AgendadorCron.h"
#include "platform/AgendadorSystemd.h"

namespace plataforma {

TAgendador& AgendadorDoSistema() {
    // Asked once: the answer does not change while the program runs.
    static std::unique_ptr<TAgendador> agendador = []() -> std::unique_ptr<TAgendador> {
        TGerenciadorSystemd& gerenciador = GerenciadorSystemdDoUsuario();
        if (gerenciador.Responde())
            return std::make_unique<TAgendadorSystemd>(gerenciador, PastaUnidadesUsuario());
        return std::make_unique<TAgendadorCron>();
    }();
    return *agendador;
}

} // namespace plataforma
