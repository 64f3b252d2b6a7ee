/*
 * Runs the job's command lines in order, appending each start failure to FErro.
 */
#include "common/nUtilMini.h"
#include "resgard/archive/ExecutarLinhaComando.h"
#include "resgard/core/Resgard_U.h"

void ExecutarLinhasComando(TnfrmBackup& _AJob) {
    for (const std::string& falha : ExecutarLinhasComando(_AJob.MemoLinhaComando.Linhas()))
        AcrescentarTexto(_AJob.FErro, falha);
}
