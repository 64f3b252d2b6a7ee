/*
 * Reduces a command-line argument to the tail of its file name and compares that tail with "auto"
 * without regard to case.
 */
#include "common/PalavraAutomatica.h"

#include "common/Texto.h"

std::string ReduzirArgumento(const std::string& _AArgumento, size_t _AQuantidade) {
    // "/" separates folders too on this platform, besides "\" and ":".
    const size_t separador = _AArgumento.find_last_of("\\:/");
    std::string nome = separador == std::string::npos ? _AArgumento : _AArgumento.substr(separador + 1);
    // The dot is looked for only after the folders are cut away: "C:\a.b\backupauto.txt" gives
    // "backupauto".
    const size_t ponto = nome.rfind('.');
    if (ponto != std::string::npos)
        nome.resize(ponto);
    return UltimosCaracteres(nome, _AQuantidade);
}

bool EhPalavraAutomatica(const std::string& _AArgumento) {
    return IgualSemCaixa(ReduzirArgumento(_AArgumento, 4), "auto");
}
