#pragma once

// The run's stages that reach outside servers: the FTP upload and the e-mail.

#include "resgard/core/TBackupFile.h"

#include <string>
#include <vector>

class TnfrmBackup;

void EnviarFTPDaExecucao(TnfrmBackup& _AJob, const TListaBackupFile& _AGrupos);
void EnviarEmailDaExecucao(TnfrmBackup& _AJob, const TListaBackupFile& _AGrupos);
