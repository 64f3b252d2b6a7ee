#pragma once

// Checks shared by every scheduler back end: what neither a unit file, a crontab line nor a task of the
// system's scheduler can carry.

#include "platform/Agendador.h"

namespace plataforma {

// Raises std::runtime_error for an empty name, a program path that is not absolute, a control character in
// any text, an invalid start, a day interval below 1 or a negative time limit.
void ValidarTarefa(const TTarefa& _ATarefa);

} // namespace plataforma
