#pragma once

// The console front end of the job window: start-up, the unattended run, and the commands of the
// interactive mode (i runs the job, a schedules it, g saves, q or end of input closes).

#include "platform/Agendador.h"
#include "platform/Canal.h"
#include "platform/Energia.h"
#include "platform/Localidade.h"
#include "resgard/run/Inicializacao.h"

#include <functional>

#include <iosfwd>
#include <string>
#include <vector>

struct TOpcoesConsole {
    std::string CaminhoPrograma; // the program that opens job files from the desktop; empty: none
    std::string PastaPrograma;   // with its trailing separator: the default job file "resgard.rsg" lives there
    int SegundosContagem = 30;   // the hibernation countdown
    bool SaidaTerminal = false;  // standard output is a terminal: the progress shows as a line in place
    TExecutarTrabalho Executar;  // the start button
    std::function<void(TnfrmBackup&)> Cancelar; // the cancel button (Ctrl-C during a run)
    plataforma::TLocalidade Localidade = plataforma::LocalidadeC();
    plataforma::TEnergia* Energia = &plataforma::EnergiaDoSistema();
    plataforma::TAgendador* Agendador = nullptr; // the scheduling command's; none: the system's
};

// The options of the real program: its own path and folder, the run and cancel buttons, the user's locale.
TOpcoesConsole OpcoesDoPrograma();

// Exit status, the worst of the program's life (TDesfechoPrograma): 2 once a run or the start-up ended with an
// error; else 1 once a run failed somewhere; else 0.
int ExecutarProgramaConsole(const std::vector<std::string>& _AArgumentos, plataforma::TCanalEntrada& _AEntrada,
                            std::ostream& _ASaida, std::ostream& _AErro, const TOpcoesConsole& _AOpcoes);
