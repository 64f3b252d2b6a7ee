#pragma once

// A password typed on the console: on a terminal without echo and twice, so that a typing error does not go
// unseen; from a pipe or a file, one line as it comes (scripts set passwords that way, never on a command line).

#include "resgard/console/TLeitorLinhas.h"

#include <iosfwd>
#include <string>

// Raises EErro when the input ends or the two entries differ; nothing has then changed.
std::string LerSenhaConsole(TLeitorLinhas& _ALeitor, std::ostream& _ASaida, const std::string& _ARotulo);
