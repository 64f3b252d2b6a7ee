#pragma once

// A scheduled task as the Windows Task Scheduler keeps it: the task definition's XML (schema 1.2), which is
// what RegisterTask takes and what IRegisteredTask::get_Xml gives back.
//
//   TTarefa               the task definition
//   Comentario            RegistrationInfo/Description
//   RegistroIgnorada      RegistrationInfo/Documentation (kept for the editor; the scheduler keeps its own
//                         history of a start it skipped)
//   Inicio, IntervaloDias one CalendarTrigger: StartBoundary (local time), ScheduleByDay/DaysInterval
//   Aplicacao, Parametros, PastaTrabalho
//                         one Exec action: Command, Arguments (the parameter text as it is), WorkingDirectory
//   Conta                 Principal/UserId
//   SomenteLogado         Principal/LogonType: InteractiveToken (only while the account is logged on), else
//                         S4U (also while logged off, no password kept)
//   Habilitada            Settings/Enabled
//   LimiteMinutos         Settings/ExecutionTimeLimit (PT<n>M; PT0S: no limit)
//
// Besides: RegistrationInfo/Source marks the tasks that we wrote; a start missed while the computer was off
// is not made up later (StartWhenAvailable false), batteries neither stop nor prevent a run, and a start
// while the previous run goes on is skipped (IgnoreNew).

#include "platform/Agendador.h"

#include <string>

namespace plataforma::windows {

// The definition's XML. Raises std::runtime_error for a task that it cannot hold (ValidarTarefa's rules).
std::string XmlTarefa(const TTarefa& _ATarefa);

// The task of a definition, under the name the scheduler keeps it by. Raises std::runtime_error naming the
// task for a definition without a daily trigger or a program to run.
TTarefa LerXmlTarefa(const std::string& _ANome, const std::string& _AXml);

// True when the definition is one that XmlTarefa wrote (the scheduler's root folder holds other programs'
// tasks too).
bool TarefaNossa(const std::string& _AXml);

} // namespace plataforma::windows
