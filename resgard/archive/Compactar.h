#pragma once

// The archiving stage: 7-Zip when the job uses it, else the internal ZIP writer.

#include "resgard/core/TBackupFile.h"

class TnfrmBackup;

// Takes the archive password, then hands the groups to 7-Zip or to the internal writer.
void Compactar(TnfrmBackup& _AJob, const TListaBackupFile& _AGrupos);
// One ZIP archive per archive name in the first destination; failures become "CompactarZip: " entries.
void CompactarZip(TnfrmBackup& _AJob, const TListaBackupFile& _AGrupos);
