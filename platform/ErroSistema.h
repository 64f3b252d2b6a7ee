#pragma once

#include <string>

namespace plataforma {

// The calling thread's last platform error (errno on POSIX, GetLastError on Windows).
int UltimoErro();
void DefinirUltimoErro(int codigo);

// The system's text for an error code, as the platform's message table gives it.
std::string TextoErro(int codigo);

// Error codes that the specified rules name by their Windows meaning.
bool EhAcessoNegado(int codigo);

} // namespace plataforma
