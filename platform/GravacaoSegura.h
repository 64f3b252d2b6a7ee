#pragma once

#include <string>
#include <string_view>

namespace plataforma {

// Replaces the file at caminho with conteudo in one step: the bytes go into a temporary file beside the
// target, which is then renamed over it, so a failure never leaves a half-written file. A symbolic link
// is followed to its target; an existing file keeps its permissions; a new file is readable by its owner
// only when somenteDono is set. Throws std::system_error with the failing path.
void GravarArquivoSubstituindo(const std::string& caminho, std::string_view conteudo, bool somenteDono);

} // namespace plataforma
