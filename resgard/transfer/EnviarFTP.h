#pragma once

// The FTP stage of a run: uploads every archive of the run from the first destination folder into the job's
// folder on its FTP server.

#include "resgard/core/TBackupFile.h"

#include <string>
#include <vector>

class TnfrmBackup;

// Connects and logs in with the job's settings, writes the folder setting back with "/" in place of "\", walks
// into that folder (creating what is missing) and stores each archive under its own name. A failed upload
// becomes the entry "FTP: " + name + " " + message, and the stage connects again, deletes what reached the
// server of that archive and goes on with the next archive in the same folder; any other failure ends the
// stage with the entry "FTP: " + message. A cancel confirmed during an upload (CancelFTP) ends it the same
// way, with an entry that says so, and ends the stage. Never raises. The progress bar follows each upload, and
// the window handles its messages at each progress report of the client.
void EnviarFTP(TnfrmBackup& _AJob, const TListaBackupFile& _AGrupos);

// The segments of a folder path cut at "/": "" gives none, a leading "/" an empty first segment, "a//b" an
// empty segment between, and a trailing "/" adds none.
std::vector<std::string> SegmentosPastaFtp(const std::string& _APasta);
