#pragma once

// The program's start and end around the job: registration of the file type, loading the job, choosing
// between the interactive and the unattended mode, and the unattended run.

#include "resgard/run/ArgumentosResgard.h"

#include <functional>
#include <string>

class TnfrmBackup;

// The run that the start button starts (ButtonIniciarResgardClick).
using TExecutarTrabalho = std::function<void(TnfrmBackup&)>;

// Registers the job file type for _ACaminhoPrograma (nothing when it is empty); errors are ignored.
void FormCreate(TnfrmBackup& _AJob, const std::string& _ACaminhoPrograma);

// The start-up steps. _APastaPrograma (with its trailing separator) gives the default job file (see
// ArquivoTrabalhoPadrao). Returns true when the window is to close: an unattended run has ended. Errors of the
// load and of the run pass through to the caller's default error handler. An unattended start whose job
// file does not exist, holds no job (no main section) or a password that does not decipher is such an error
// (nothing runs); an interactive one opens a new job, or the file with a warning. Once the job is loaded, every
// start first puts right what a killed run of the job left half done (RecuperacaoReconstrucao.h).
bool FormActivate(TnfrmBackup& _AJob, const TArgumentos& _AArgumentos, const std::string& _APastaPrograma,
                  const TExecutarTrabalho& _AExecutar);

// The window's default error handler around a user action: an error's message goes into an error box, the
// silent abort shows nothing. Returns false when the action ended with an error. In unattended mode (set from
// the start of an unattended start-up on) nobody is there to close the box: the message goes on standard
// error (RelatarFalha) and the front end ends the program.
bool ExecutarComTratamento(TnfrmBackup& _AJob, const std::function<void()>& _AAcao);
