#pragma once

// The e-mail stage of a run: mails every archive of the run to the job's addresses.

#include "resgard/core/TBackupFile.h"

class TnfrmBackup;

// One send per archive (its own connection), in parts when the archive is bigger than the job's split size.
// The first address of "Emails" is also the sender; the subject is the program's name and the archive's; the
// body holds the database connections (without passwords), the sources, the exclusions and the destinations.
// A failure becomes the entry "Email: " + archive name + " " + message and the next archive follows. Never
// raises. An empty "Emails" setting sends nothing and reports nothing.
void EnviarEmail(TnfrmBackup& _AJob, const TListaBackupFile& _AGrupos);
