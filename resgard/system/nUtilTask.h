#pragma once

// The scheduler layer of the job window: a task's item looked up by name (without regard to the case of
// its letters), created, deleted and edited. Every failure of the scheduler raises EErro with the system's
// text; nothing is rolled back.

#include "common/nFormatoDataHora.h"
#include "platform/Agendador.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class TInterfaceUsuario;

// The daily trigger, the only kind the scheduling button creates.
inline constexpr uint32_t TASK_TIME_TRIGGER_DAILY = 1;
// The trigger's type record: for a daily trigger its first word is the interval in days.
using TTipoGatilho = std::array<uint16_t, 3>;

// The item of the task: the task name with ".job" (unless it already ends in ".job") against every listed
// item's name with ".job"; an item that cannot be read ends the lookup with its error.
std::optional<plataforma::TTarefa> FindTask(plataforma::TAgendador& _AAgendador, const std::string& _ANomeTarefa);
bool TaskExists(plataforma::TAgendador& _AAgendador, const std::string& _ANomeTarefa);

// Creates and saves the task: for the current user, only while logged on, with one trigger from the start's
// date and time of day; then, with _AMostrarPaginas, the task's editor (EditTask). A start that the logged-on
// rule skips leaves its line in _ARegistroIgnorada (see plataforma::TTarefa).
void CreateTask(plataforma::TAgendador& _AAgendador, TInterfaceUsuario& _AInterface, const std::string& _ANomeTarefa,
                const std::string& _APastaTrabalho, const std::string& _AAplicacao, const std::string& _AParametros,
                const std::string& _AComentario, const TDataHora& _AInicio, uint32_t _ATipoGatilho,
                const TTipoGatilho& _ADetalheGatilho, bool _AMostrarPaginas,
                const std::string& _ARegistroIgnorada = {});

void DeleteTask(plataforma::TAgendador& _AAgendador, const std::string& _ANomeTarefa);

// Shows the task's editor, then saves the task again, whatever the user pressed. A name without an item is
// an error.
void EditTask(plataforma::TAgendador& _AAgendador, TInterfaceUsuario& _AInterface, const std::string& _ANomeTarefa);

// The current user's login name, or "" when it cannot be found.
std::string CurrentUserName();
