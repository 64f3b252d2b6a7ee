#include "resgard/core/TBackupFile.h"

#include "platform/Caminhos.h"
#include "platform/CaminhosUtf8.h"

#include <filesystem>

namespace {

// The source as an absolute path without "." and ".." parts or doubled separators, so that both archivers
// name every entry from the root down and none can point outside the folder it is extracted into. A folder
// keeps its trailing separator.
std::string Normalizar(const std::string& caminho) {
    std::error_code erro;
    const std::filesystem::path absoluto = std::filesystem::absolute(plataforma::CaminhoDeUtf8(caminho), erro);
    return erro ? caminho : plataforma::Utf8DeCaminho(absoluto.lexically_normal());
}

} // namespace

TBackupItem::TBackupItem(const std::string& _ACaminho) : FileName(Normalizar(_ACaminho)) {
    const size_t ultima = FileName.rfind(plataforma::cSeparador);
    if (ultima == std::string::npos)
        return;
    // The root keeps its separator ("C:\" on Windows, "/" here).
    const bool raiz = ultima == 0 || (ultima == 2 && FileName[1] == ':');
    Dir = FileName.substr(0, raiz ? ultima + 1 : ultima);
}
