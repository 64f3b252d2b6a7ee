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

// The failures callers tell apart; each system maps its own codes onto them.
enum class TTipoErro {
    Inexistente, // the file, or a folder on its way, is not there
    JaExiste,
    AcessoNegado,
    EhPasta,
    Invalido,
    SemEspaco,
    Ocupado,     // held by someone else (a lock taken, a file in use)
    OutroVolume, // a rename or link across volumes
};
bool EhErro(int _ACodigo, TTipoErro _ATipo);
// The system's code for a kind, for DefinirUltimoErro.
int CodigoErro(TTipoErro _ATipo);

} // namespace plataforma
