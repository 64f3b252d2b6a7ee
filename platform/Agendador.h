#pragma once

// The system's scheduler: one item per task, started every day (or every N days) at a time of day. The job
// window's scheduling button and the task editor work through this interface; each system gives its own
// back ends (on Linux the user's systemd manager, else the user's crontab).

#include "platform/Usuario.h"

#include <memory>
#include <string>
#include <vector>

namespace plataforma {

// A local date and time to the minute.
struct TMomentoTarefa {
    int Ano = 0;
    int Mes = 0;
    int Dia = 0;
    int Hora = 0;
    int Minuto = 0;

    bool operator==(const TMomentoTarefa&) const = default;
};

// Everything a task holds, in the editor's three groups.
struct TTarefa {
    std::string Nome;

    // Task: the program, its parameters (one text, split by the Windows rules: blanks separate, double quotes
    // group), its working folder, the comment, the account it runs for, and whether it is enabled.
    std::string Aplicacao;
    std::string Parametros;
    std::string PastaTrabalho;
    std::string Comentario;
    std::string Conta;
    bool Habilitada = true;

    // Schedule: the first start, then every IntervaloDias days at the same time of day.
    TMomentoTarefa Inicio;
    int IntervaloDias = 1;

    // Settings: run only while the account is logged on; end the run after LimiteMinutos (0: no limit).
    bool SomenteLogado = true;
    int LimiteMinutos = 0;
    // Where a start that the logged-on rule skips leaves its line, besides standard error (the program's record
    // of the job, so that a skipped night shows); empty: standard error only. A scheduler that starts nothing
    // while the account is logged off (a user's systemd manager) has no skipped start to write.
    std::string RegistroIgnorada;

    bool operator==(const TTarefa&) const = default;
};

// One scheduler. Every failure raises std::runtime_error with the system's text.
class TAgendador {
public:
    virtual ~TAgendador() = default;
    // The names of the tasks that this scheduler holds for us, in its own order.
    virtual std::vector<std::string> Listar() = 0;
    // The task of a listed name.
    virtual TTarefa Ler(const std::string& _ANome) = 0;
    // Saves the task under its name, replacing an item of the same name.
    virtual void Gravar(const TTarefa& _ATarefa) = 0;
    // Deletes the item of that name; a name without an item is an error.
    virtual void Excluir(const std::string& _ANome) = 0;
};

// The scheduler of this machine for the current user, chosen when it is first asked for: the user's
// systemd manager when it answers, else the user's crontab.
TAgendador& AgendadorDoSistema();

} // namespace plataforma
