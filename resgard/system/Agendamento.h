#pragma once

// The scheduling button: the open job runs unattended every day at 12:10 while the user is logged on.

#include <string>

class TnfrmBackup;

// The task's name: the job file's name without its folder and its last extension ("Diario.semana.rsg" gives
// "Diario.semana").
std::string NomeTarefaAgendada(const std::string& _ANomeArquivo);

// The parameters of the scheduled run: the job file (made absolute, in double quotes when it holds blanks
// or quotes), " /auto", and " /restore" when the restore option is ticked.
std::string ParametrosAgendamento(const TnfrmBackup& _AJob);

// Saves a changed job first (and stops when it stays unsaved), asks what to do with an existing task, then
// creates the task for the running program and shows its editor.
void ButtonAgendarClick(TnfrmBackup& _AJob);
