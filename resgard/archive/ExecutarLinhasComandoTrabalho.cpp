#include "resgard/archive/ExecutarLinhaComando.h"
#include "resgard/core/Resgard_U.h"

void ExecutarLinhasComando(TnfrmBackup& _AJob) {
    ExecutarLinhasComando(_AJob.MemoLinhaComando.Linhas());
}
