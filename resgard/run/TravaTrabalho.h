#pragma once

// Two runs of one job at once would write the same archives over each other. A run holds an advisory lock on
// "<job file>.lock" beside the job file (a file of its own, since saving the job replaces the job file);
// when no file can be made in that folder, on the job file itself. The system releases it however the
// program ends.

#include "platform/Trava.h"

#include <string>

class TTravaTrabalho {
public:
    // Takes the lock of the job file _ANomeArquivo; raises EErro when another run of the job holds it. A job
    // without a file, or one whose folder does not exist, runs without a lock: nothing else can name it.
    explicit TTravaTrabalho(const std::string& _ANomeArquivo);

private:
    plataforma::TTravaArquivo FTrava;
};

// The lock file of a job file.
std::string ArquivoTravaTrabalho(const std::string& _ANomeArquivo);
