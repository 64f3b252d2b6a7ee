#pragma once

#include <string>

namespace plataforma {

// Associates the extension with the program, so that opening a job file from the desktop starts the
// program with it. Throws std::runtime_error with the platform's text when the association cannot be
// written. On this platform the desktop association is not written yet: the call succeeds without effect.
void RegistrarTipoArquivo(const std::string& _AIcone, const std::string& _AChave, const std::string& _APrograma,
                          const std::string& _AExtensao, const std::string& _AArgumentosImpressao);

} // namespace plataforma
