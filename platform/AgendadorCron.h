#pragma once

// Scheduled tasks as lines of the user's crontab (the cron package), one line per task, marked at its end
// with the task's name. Every other line of the crontab is kept byte for byte.
//
// A line reads:
//   10 12 * * * test "$(date +\%Y\%m\%d)" -ge 20240514 && { who | grep -q "^$LOGNAME " || { m="..."; echo "$m"
//   >&2; printf '\%s\n\n' "$m" >> '/home/ana/Diario.rsg.log' ; false; }; } && cd '/usr/bin/' && exec timeout 60m
//   '/usr/bin/resgard' '/home/ana/Diario.rsg' '/auto' # resgard-tarefa: Diario :backup\x20mardeno :ana
//   :-home-ana-Diario.rsg.log
// (on one line): the start date, the logged-on check (whose skipped start leaves the line m, with the time, on
// standard error and in the task's record) and the time limit appear only when the task asks for them, a
// disabled task's line begins with "#", and the marker's words are escaped the systemd way.

#include "platform/Agendador.h"

#include <optional>
#include <string>
#include <vector>

namespace plataforma {

// The crontab line of a task. Raises std::runtime_error for a task that a line cannot hold.
std::string LinhaCron(const TTarefa& _ATarefa);
// The task of a line that LinhaCron wrote; nothing for any other line.
std::optional<TTarefa> LerLinhaCron(const std::string& _ALinha);

struct TOpcoesCron {
    std::string Programa = "crontab"; // found on the search path when given without a folder
    std::string Usuario;              // "crontab -u": another user's crontab (root only); empty: our own
};

class TAgendadorCron : public TAgendador {
public:
    explicit TAgendadorCron(TOpcoesCron _AOpcoes = {}) : FOpcoes(std::move(_AOpcoes)) {}

    std::vector<std::string> Listar() override;
    TTarefa Ler(const std::string& _ANome) override;
    void Gravar(const TTarefa& _ATarefa) override;
    void Excluir(const std::string& _ANome) override;

    // The crontab's lines, each with its line end; none when the user has no crontab.
    std::vector<std::string> LerCrontab();
    void GravarCrontab(const std::vector<std::string>& _ALinhas);

private:
    std::vector<std::string> Argumentos(const std::vector<std::string>& _AComando) const;
    std::string Programa() const;

    TOpcoesCron FOpcoes;
};

} // namespace plataforma
