#pragma once

// The scheduled task's editor on a terminal: one prompt per field of its three groups (task, schedule,
// settings), each showing the current value; an empty answer keeps it, and the end of input keeps every
// field that is left.

#include "platform/Agendador.h"
#include "resgard/console/TLeitorLinhas.h"

#include <iosfwd>

void EditarTarefaConsole(TLeitorLinhas& _ALeitor, std::ostream& _ASaida, plataforma::TTarefa& _ATarefa);
