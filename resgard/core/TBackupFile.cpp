#include "resgard/core/TBackupFile.h"

#include "platform/Caminhos.h"

TBackupItem::TBackupItem(const std::string& _ACaminho) : FileName(_ACaminho) {
    const size_t ultima = _ACaminho.rfind(plataforma::cSeparador);
    if (ultima == std::string::npos)
        return;
    // The root keeps its separator ("C:\" on Windows, "/" here).
    const bool raiz = ultima == 0 || (ultima == 2 && _ACaminho[1] == ':');
    Dir = _ACaminho.substr(0, raiz ? ultima + 1 : ultima);
}
