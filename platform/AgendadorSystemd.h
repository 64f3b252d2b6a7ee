#pragma once

// Scheduled tasks as systemd user units: a ".timer" and a ".service" named "resgard-" + the task's name
// (escaped the systemd way) in the user's unit folder. The timer starts the service at the task's time of
// day from its start date on; the user's manager runs only while the user is logged on (unless lingering is
// turned on), which is what "run only while logged on" asks.

#include "platform/Agendador.h"

#include <set>
#include <string>
#include <vector>

namespace plataforma {

// The calls to the user's systemd manager. Every failure raises std::runtime_error with the system's text.
class TGerenciadorSystemd {
public:
    virtual ~TGerenciadorSystemd() = default;
    // True when the user's manager answers.
    virtual bool Responde() = 0;
    // daemon-reload: the manager reads the unit files again.
    virtual void RecarregarUnidades() = 0;
    // enable --now / disable --now of a unit.
    virtual void HabilitarAgora(const std::string& _AUnidade) = 0;
    virtual void DesabilitarAgora(const std::string& _AUnidade) = 0;
    virtual bool Habilitada(const std::string& _AUnidade) = 0;
};

// The user's manager, through "systemctl --user".
TGerenciadorSystemd& GerenciadorSystemdDoUsuario();

// The user's unit folder ($XDG_CONFIG_HOME/systemd/user/, else ~/.config/systemd/user/), with its trailing
// separator.
std::string PastaUnidadesUsuario();

// The unit name of a task: "resgard-" + the escaped name + _ASufixo (".timer", ".service").
std::string NomeUnidadeTarefa(const std::string& _ANome, const std::string& _ASufixo);
// The unit files' text for a task. Raises std::runtime_error for a task that a unit cannot hold (a program
// path that is not absolute, a control character, a day interval below 1, an invalid start).
std::string TextoServico(const TTarefa& _ATarefa);
std::string TextoTimer(const TTarefa& _ATarefa);
// The timer's calendar expressions: every N days at the time of day from the start date on (the count of
// days starts again on the 1st of each month, as the calendar of systemd counts).
std::vector<std::string> ExpressoesCalendario(const TMomentoTarefa& _AInicio, int _AIntervaloDias);

class TAgendadorSystemd : public TAgendador {
public:
    TAgendadorSystemd(TGerenciadorSystemd& _AGerenciador, std::string _APastaUnidades);

    std::vector<std::string> Listar() override;
    TTarefa Ler(const std::string& _ANome) override;
    void Gravar(const TTarefa& _ATarefa) override;
    void Excluir(const std::string& _ANome) override;

private:
    std::string Caminho(const std::string& _ANome, const std::string& _ASufixo) const;

    TGerenciadorSystemd& FGerenciador;
    std::string FPasta;
};

} // namespace plataforma
