/*
 * Reads the command-line words by index counted from 1 and recognises the restore word, ignoring
 * case.
 */
#include "resgard/run/ArgumentosResgard.h"

#include "common/Texto.h"

std::string TArgumentos::Arg(size_t _AIndice) const {
    // Index 0 and any index past the end both give an empty string.
    return _AIndice >= 1 && _AIndice <= FArgumentos.size() ? FArgumentos[_AIndice - 1] : std::string();
}

bool EhPalavraRestauracao(const std::string& _AArgumento) {
    return IgualSemCaixa(ReduzirArgumento(_AArgumento, 7), "restore");
}
