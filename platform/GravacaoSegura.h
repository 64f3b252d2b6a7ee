#pragma once

#include <string>
#include <string_view>

namespace plataforma {

// Replaces the file at caminho with conteudo in one step: the bytes go into a temporary file beside the
// target, which is then renamed over it, so a failure never leaves a half-written file. A symbolic link
// is followed to its target; an existing file keeps its permissions; a new file is readable by its owner
// only when somenteDono is set. Throws std::system_error with the failing path.
void GravarArquivoSubstituindo(const std::string& caminho, std::string_view conteudo, bool somenteDono);

// Creates the file at caminho with conteudo in one step, but never over an existing one: the bytes go into a
// temporary file beside it, which then takes the name only if nothing has it. Returns false (and writes nothing)
// when something is there already. An executavel file may be run by everyone (as far as the umask allows).
// Throws std::system_error with the failing path.
bool GravarArquivoNovo(const std::string& caminho, std::string_view conteudo, bool executavel);

} // namespace plataforma
