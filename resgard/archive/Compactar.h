#pragma once

// The archiving stage: 7-Zip when the job uses it, else the internal ZIP writer.

#include "resgard/core/TBackupFile.h"

class TnfrmBackup;

// Takes the archive password, then hands the groups to 7-Zip or to the internal writer. Archives that were
// not made whole leave their group's FileBackup, so no later stage copies, uploads or mails them.
void Compactar(TnfrmBackup& _AJob, TListaBackupFile& _AGrupos);
// One ZIP archive per archive name in the first destination, made under a temporary name and renamed when
// complete, compressed on every processor (or as many as the setting "NucleosCompactacao" allows); failures
// become "CompactarZip: " entries. A file or a folder that cannot be read is left out with its entry; an
// archive that cannot be written, or whose writing the user cancelled, is dropped. With the archive password
// ("Senha ZIP") every entry is encrypted (AES-256 in WinZip's form). The progress bar follows the bytes read of
// each archive.
void CompactarZip(TnfrmBackup& _AJob, TListaBackupFile& _AGrupos);
