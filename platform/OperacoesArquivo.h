#pragma once

// Operations on files by name. Each returns 0 or the platform's error code (see TTipoErro).

#include "platform/Arquivo.h"

#include <string>

namespace plataforma {

// What the system says of a path: of a link's target when _ASeguirLigacao is set, of the link itself otherwise.
int InfoCaminho(const std::string& _ACaminho, bool _ASeguirLigacao, TInfoArquivo& _AInfo);
int ApagarArquivo(const std::string& _ACaminho);
// In one step, over an existing name.
int RenomearSubstituindo(const std::string& _ADe, const std::string& _APara);
// A code of kind JaExiste when the name is taken; never replaces, even when another program takes the name
// at the same moment.
int RenomearSemSubstituir(const std::string& _ADe, const std::string& _APara);
// Bytes, permissions and times to the nanosecond. Refuses a copy onto the file itself (Invalido: it would
// empty the only copy there is) and never leaves a partial copy behind.
int CopiarArquivoSistema(const std::string& _AOrigem, const std::string& _ADestino, bool _AFalharSeExistir);
int LerArquivoInteiro(const std::string& _ACaminho, std::string& _ABytes);
// A regular file that this user may run.
bool Executavel(const std::string& _ACaminho);

} // namespace plataforma
