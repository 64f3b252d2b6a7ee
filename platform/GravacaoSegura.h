#pragma once

#include <string>
#include <string_view>

namespace plataforma {

// Replaces the file at caminho with conteudo in one step: the bytes go into a temporary file beside the
// target, which is then renamed over it, so a failure never leaves a half-written file. A symbolic link
// is followed to its target; an existing file keeps its permissions; a new file is readable by its owner
// only when somenteDono is set. Throws std::system_error with the failing path.
//
// The temporary file is named "<name>.gravando-XXXXXX" and locked while it is written; one that a killed
// program left behind (unlocked) is removed by the next save of the same file.
//
// When the folder does not let us create the temporary file (a file we may write in a folder we may not,
// such as a shared job in a folder of the administrator), an existing file is written in place instead:
// written over, cut to its new length and flushed to disk. That cannot be atomic; a write that fails
// puts the old bytes back before the error is thrown.
void GravarArquivoSubstituindo(const std::string& caminho, std::string_view conteudo, bool somenteDono);

// Creates the file at caminho with conteudo in one step, but never over an existing one: the bytes go into a
// temporary file beside it (named and cleaned up as above), which then takes the name only if nothing has it.
// Returns false (and writes nothing) when something is there already. An executavel file may be run by
// everyone (as far as the umask allows). Throws std::system_error with the failing path.
bool GravarArquivoNovo(const std::string& caminho, std::string_view conteudo, bool executavel);

// The name pattern of the temporary files of a save of caminho (for the tests and for cleaning up).
std::string PrefixoTemporarioGravacao(const std::string& caminho);

} // namespace plataforma
