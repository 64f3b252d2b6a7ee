#pragma once

// The data engine check: the modules reach the database through the Firebird client library, so the engine
// is usable when that library is loaded and answers its version.

#include <ostream>
#include <string>

// The client's version text ("LI-V3.0.11.33637 Firebird 3.0"); empty when it does not answer.
std::string VersaoMotorDados();

// True when the client answers; otherwise the reason goes to _AErros (the program then ends without a window).
bool ChecarMidas(std::ostream& _AErros);

// Ends the client's own threads, once every connection is closed: the last thing before the program ends.
void EncerrarMotorDados();
