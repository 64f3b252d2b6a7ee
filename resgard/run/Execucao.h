#pragma once

// The run: the start button's handler is the whole pipeline, in a fixed order of stages.

#include "common/nUtilMini.h"
#include "resgard/core/TBackupFile.h"

class TnfrmBackup;

// Runs the job once. A second click while a run goes on does nothing. An error of a stage ends the run and
// passes through to the caller's default error handler, after the window's state is put back.
void ButtonIniciarResgardClick(TnfrmBackup& _AJob);
// The cancel command: asks, and stops 7-Zip, the internal ZIP writer or the FTP upload when one of them is
// working.
void ButtonCancelarResgardClick(TnfrmBackup& _AJob);
// The final status text: total size of the archives and the elapsed time.
void MostrarResumo(TnfrmBackup& _AJob, const TListaBackupFile& _AGrupos, TCronometro& _ACronometro);
// True while a run goes on (the start button's handler is detached).
bool EmExecucao(const TnfrmBackup& _AJob);
