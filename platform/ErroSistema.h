#pragma once

#include <string>

namespace plataforma {

// The calling thread's last platform error (errno on POSIX, GetLastError on Windows).
int UltimoErro();
void DefinirUltimoErro(int codigo);

// The system's text for an error code, as the platform's message table gives it.
std::string TextoErro(int codigo);

// How a signal that ended a program is told: its name and the system's description ("SIGXFSZ, File size limit
// exceeded"); the number alone for one the system does not know.
std::string TextoSinal(int _ASinal);

// Error codes that the specified rules name by their Windows meaning.
bool EhAcessoNegado(int codigo);

} // namespace plataforma
