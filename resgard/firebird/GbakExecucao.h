#pragma once

// Running gbak, gfix and gstat: the output goes into the gbak log text; the password goes into the tool's
// environment (ISC_PASSWORD), taken from the entry itself, so no command line and no process listing shows it.

#include "resgard/firebird/CabecalhoBase.h"

#include <cstdint>
#include <functional>
#include <string>

class TnfrmBackup;
class TfraFbBase;

// Runs a gbak command line (one of GbakLinhas.h, which carry no password) with the entry's password; each
// non-empty output line goes into FLogGBak (emptied first). Returns the exit code (cCodigoNaoIniciado when
// gbak could not be started, cCodigoBaseSinal + the signal when a signal ended it). _AIniciado, when given,
// is told gbak's process id as soon as it runs.
uint32_t ExecutarGbak(TnfrmBackup& _AJob, const TfraFbBase& _AEntrada, const std::string& _ALinha,
                      const std::function<void(int64_t)>& _AIniciado = {});

// Takes the database out of use for everybody but one attachment of SYSDBA or the owner over the server
// ("gfix -shut single -attach 5"): new attachments are refused at once, those that exist get 5 seconds to
// end; when one is still there it fails (a non-zero exit code) and changes nothing. The tool's output goes
// into FLogGBak.
uint32_t DesligarBase(TnfrmBackup& _AJob, const TfraFbBase& _AEntrada);
// Takes a database in single-user shutdown out of use for everybody ("gfix -shut full -force 0"); the server
// then closes its file. With the one place taken by somebody, gfix changes nothing and still says it went
// well: only the header tells (LerCabecalho).
uint32_t DesligarBaseTotal(TnfrmBackup& _AJob, const TfraFbBase& _AEntrada);
// Brings a shut down database back into use, from any shutdown mode ("gfix -online"); fails for one in use.
uint32_t LigarBase(TnfrmBackup& _AJob, const TfraFbBase& _AEntrada);

// Brings the database back into use and waits while it cannot be: the one place of a single-user shutdown may
// be taken by a SYSDBA session for a moment, or by a backup that the server still makes for a run that was
// killed; up to _ASegundos. Returns "" once the database is in use (or was already), else why it stays out of
// use; keeps FLogGBak as it was.
std::string ReligarBase(TnfrmBackup& _AJob, const TfraFbBase& _AEntrada, int _ASegundos);

// The database's header ("gstat -h"); Lido is false when it could not be read (its output is in FLogGBak).
TCabecalhoBase LerCabecalho(TnfrmBackup& _AJob, const TfraFbBase& _AEntrada);

// True when a tool's output says that the database is shut down for the tool's attachment: the one place of a
// single-user shutdown is taken by another attachment.
bool SaidaDizBaseDesligada(const std::string& _ASaida);
