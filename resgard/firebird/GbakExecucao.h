#pragma once

// Running gbak and gfix: the output goes into the gbak log text; the password goes into the tool's
// environment (ISC_PASSWORD), taken from the entry itself, so no command line and no process listing shows it.

#include <cstdint>
#include <string>

class TnfrmBackup;
class TfraFbBase;

// Runs a gbak command line (one of GbakLinhas.h, which carry no password) with the entry's password; each
// non-empty output line goes into FLogGBak (emptied first). Returns the exit code (cCodigoNaoIniciado when
// gbak could not be started).
uint32_t ExecutarGbak(TnfrmBackup& _AJob, const TfraFbBase& _AEntrada, const std::string& _ALinha);

// Takes the database out of use for everybody but one attachment of SYSDBA or the owner over the server
// ("gfix -shut single -attach 5"): new attachments are refused at once, those that exist get 5 seconds to
// end; when one is still there it fails (a non-zero exit code) and changes nothing. The tool's output goes
// into FLogGBak.
uint32_t DesligarBase(TnfrmBackup& _AJob, const TfraFbBase& _AEntrada);
// Brings the database back into use ("gfix -online normal").
uint32_t LigarBase(TnfrmBackup& _AJob, const TfraFbBase& _AEntrada);
