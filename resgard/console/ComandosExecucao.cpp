// The job and its runs: the start and scheduling buttons, saving, closing, and the list of commands.

#include "resgard/console/TabelaComandos.h"

#include "resgard/core/Resgard_U.h"
#include "resgard/system/Agendamento.h"

#include <ostream>

namespace {

// Runs a command that saves the job; a save that raises is marked in the context before the error goes on
// to the error box. _ASoAlterado: only while the job is still changed is the error the save's (the scheduling
// button saves first, then talks to the scheduler).
void Gravando(TContextoComando& _AContexto, bool _ASoAlterado, const std::function<void()>& _AAcao) {
    try {
        _AAcao();
    } catch (...) {
        if (!_ASoAlterado || _AContexto.Job.FChanged)
            _AContexto.GravacaoFalhou = true;
        throw;
    }
}

} // namespace

std::vector<TComandoConsole> ComandosExecucao() {
    return {
        {"i", "", "iniciar o backup", "inicia o backup", [](TContextoComando& c, const std::string&) { c.Iniciar(); }},
        {"a", "", "agendar tarefa",
         "agenda a execução diária às 12:10 (systemd do usuário ou crontab) e mostra a tarefa para editar",
         [](TContextoComando& c, const std::string&) { Gravando(c, true, [&] { ButtonAgendarClick(c.Job); }); }},
        {"g", "", "gravar", "grava o trabalho (pergunta onde)",
         [](TContextoComando& c, const std::string&) { Gravando(c, false, [&] { c.Job.ConfirmarGravacao(); }); }},
        {"q", "", "sair", "sai (pergunta se grava um trabalho alterado); o fim da entrada também sai",
         [](TContextoComando& c, const std::string&) {
             // A save that fails raises, and the program stays at its prompt.
             Gravando(c, false, [&] { c.Job.FormClose(); });
             c.Fechado = true;
         }},
        {"?", "", "ajuda", "mostra os comandos",
         [](TContextoComando& c, const std::string&) { c.Saida << ListaComandos() << std::flush; }},
    };
}
