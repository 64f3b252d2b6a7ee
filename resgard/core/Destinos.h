#pragma once

// Destination folders and archive names: the first destination is where a run makes its archives; the
// others receive copies. Names come from the job's date-time mask.

#include "resgard/core/TBackupFile.h"

#include <string>

class TnfrmBackup;

// Every destination line gets its trailing separator (only changed lines are written back).
void AjustarDestinos(TnfrmBackup& _AJob);
// The name mask applied to the clock; an invalid mask is rewritten as "Mascara inválida: " + mask and the
// default mask is used.
std::string NomePelaMascara(TnfrmBackup& _AJob);
// ".7z" with 7-Zip, ".zip" with the internal writer.
std::string ExtensaoBackup(const TnfrmBackup& _AJob);
// Fills the groups from the sources (group 0 exists and holds the database backups) and names them.
void MontarArquivosBackup(TnfrmBackup& _AJob, TListaBackupFile& _AGrupos);
// Copies every archive into the destinations 1 and up; failures go into FErro.
void CopiarParaDestinos(TnfrmBackup& _AJob, const TListaBackupFile& _AGrupos);
// Copies again into every destination that the previous error text reports as failed.
void RepetirCopias(TnfrmBackup& _AJob, const TListaBackupFile& _AGrupos, const std::string& _AAnterior);
// Deletes the archives from the first destination; a file that cannot be deleted stays, silently.
void ApagarDoPrimeiroDestino(TnfrmBackup& _AJob, const TListaBackupFile& _AGrupos);
