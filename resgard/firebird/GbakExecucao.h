#pragma once

// Running gbak and gfix: the output goes into the gbak log text; a password on the command line moves into
// the tool's environment, where no process listing shows it.

#include <cstdint>
#include <string>

class TnfrmBackup;
class TfraFbBase;

// Runs a gbak command line; each non-empty output line goes into FLogGBak (emptied first). Returns the exit
// code (4294967294 when gbak could not be started).
uint32_t ExecutarGbak(TnfrmBackup& _AJob, const std::string& _ALinha);

// Takes the database out of use while its file is swapped: fails (a non-zero exit code) when any other
// attachment exists. The tool's output goes into FLogGBak.
uint32_t DesligarBase(TnfrmBackup& _AJob, const TfraFbBase& _AEntrada);
// Brings the database back into use.
uint32_t LigarBase(TnfrmBackup& _AJob, const TfraFbBase& _AEntrada);
