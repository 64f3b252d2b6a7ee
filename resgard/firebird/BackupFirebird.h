#pragma once

// The database stage: every database of the job backed up with gbak into the first destination's
// "Firebird" folder and, with the restore option, rebuilt from its fresh backup.

#include <string>
#include <vector>

class TnfrmBackup;

// The backup files' paths, one per database in order (a backup that failed leaves no file there). An
// interactive run ends with an error at the first failure; an unattended run writes a notice per database into
// the product database and goes on. A rebuild that an earlier run left half done is put right first.
std::vector<std::string> BackupFirebird(TnfrmBackup& _AJob);

// A notice into the first database of the job, with its credentials (SYSDBA and the configured default
// password for empty ones, as gbak gets them).
void GravarAviso(TnfrmBackup& _AJob, const std::string& _ATitulo, const std::string& _ATexto);
