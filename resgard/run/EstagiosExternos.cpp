#include "resgard/run/EstagiosExternos.h"

#include "common/EErro.h"
#include "common/U_Funcoes.h"
#include "common/nUtilMini.h"
#include "resgard/core/Resgard_U.h"

// This build has no FTP or e-mail stage yet: a job that asks for one is told so clearly instead of skipping
// it in silence.
void EnviarFTPDaExecucao(TnfrmBackup& _AJob, const TListaBackupFile&) {
    AcrescentarTexto(_AJob.FErro, "FTP: o envio por FTP ainda não está disponível nesta versão.");
}

void EnviarEmailDaExecucao(TnfrmBackup& _AJob, const TListaBackupFile&) {
    AcrescentarTexto(_AJob.FErro, "Email: o envio por e-mail ainda não está disponível nesta versão.");
}
