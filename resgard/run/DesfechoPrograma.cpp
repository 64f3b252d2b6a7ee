/*
 * Runs the start handler and keeps its worst outcome: an escaping error counts 2 and is rethrown,
 * a failed run 1.
 */
#include "resgard/run/DesfechoPrograma.h"

#include "resgard/core/Resgard_U.h"

void TDesfechoPrograma::Executar(TnfrmBackup& _AJob, const TExecutarTrabalho& _AExecutar) {
    try {
        _AExecutar(_AJob);
    } catch (...) {
        Registrar(2);
        throw;
    }
    if (_AJob.FUltimaExecucaoFalhou)
        Registrar(1);
}
