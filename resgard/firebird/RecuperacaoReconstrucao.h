#pragma once

// What a rebuild left half done when its run died without a chance to clean up (kill -9, a power cut, a second
// termination signal): its record beside the job file tells what to put right. Every start of the program
// and every run that rebuilds does this first.

#include <string>

class TnfrmBackup;

struct TRecuperacaoReconstrucao {
    bool Havia = false;    // a record was there
    bool Pendente = false; // it is still there: something could not be put right (Texto says what)
    std::string Texto;     // what was done, for standard error and the run's record
};

// True when the job file has a record of a rebuild.
bool HaReconstrucaoInterrompida(const std::string& _ANomeArquivo);

// Puts right what the record of the job's rebuild names, and only that: ends the gbak that the run left
// running, removes the files that run made (the new database, the backup; after a swap, the old database),
// brings the database back into use (the live file in place: the swap is done or undone by the files'
// identities), and then removes the record. A database that is shut down without a record of ours is not
// touched. The caller holds the job's lock, so no run of the job is going on.
TRecuperacaoReconstrucao RecuperarReconstrucao(TnfrmBackup& _AJob);
