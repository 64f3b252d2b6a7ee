#pragma once

// Reading and writing native handles, shared by the channels, the child processes and the termination line.

#include "platform/Canal.h"

#include <string>
#include <string_view>

namespace plataforma::windows {

// Writes all of _ATexto (UTF-8): to a console as its characters, to anything else as the bytes. Returns 0 or
// the system's error code.
int EscreverNativo(void* _AHandle, std::string_view _ATexto);

// A read with a time limit on the read end of a pipe that CriarPipe made (opened for overlapped reads);
// wakes up with Interrompida when a Ctrl-C is handed to the program.
TLeitura LerSobreposto(void* _AHandle, std::string& _ADestino, int _AMilissegundos);

} // namespace plataforma::windows
