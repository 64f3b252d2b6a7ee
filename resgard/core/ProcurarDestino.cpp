/*
 * Asks the front end for a folder and, unless the picker is cancelled, writes it as the first
 * destination line while keeping the other lines.
 */
#include "resgard/core/ProcurarDestino.h"

#include "resgard/core/Resgard_U.h"

void ButtonProcurarDestinoClick(TnfrmBackup& _AJob) {
    const auto pasta = _AJob.Interface().EscolherPasta("Selecione o Diretório/Pasta:");
    if (!pasta)
        return;
    std::vector<std::string> linhas = _AJob.EditDestino.Linhas();
    if (linhas.empty())
        linhas.push_back(*pasta);
    else
        linhas[0] = *pasta;
    _AJob.EditDestino.DefinirLinhas(std::move(linhas));
}
