#pragma once

// The program's exit status is the worst outcome of its life, kept in one place for the console and the window
// program: 2 once a run or the start-up ended with an error (also when later runs went well), or the job's
// changes were lost (a save that failed, edits left unsaved when the input ended); else 1 once a
// run failed somewhere (a failure left after the retry question, a failure other than a copy whatever the
// answer, or a database's failure notice); else 0.

#include "resgard/run/Inicializacao.h"

class TnfrmBackup;

class TDesfechoPrograma {
public:
    // The start-up (loading the job, an unattended run) ended with an error.
    void ErroNoInicio() { Registrar(2); }
    // The job's changes were lost: a save failed, or the input ended before the save question was answered.
    void AlteracoesPerdidas() { Registrar(2); }
    // Runs the start button's handler: an error that leaves it counts 2 and passes on to the caller's
    // error handler; a run that failed somewhere counts 1.
    void Executar(TnfrmBackup& _AJob, const TExecutarTrabalho& _AExecutar);
    int CodigoSaida() const { return FCodigo; }

private:
    void Registrar(int _ACodigo) { FCodigo = _ACodigo > FCodigo ? _ACodigo : FCodigo; }
    int FCodigo = 0;
};
