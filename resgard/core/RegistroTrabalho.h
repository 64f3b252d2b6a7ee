#pragma once

// Where the record of a job's unattended runs lives (resgard/run/RegistroExecucao.h writes it; a scheduled start
// that is skipped writes its line there too).

#include <string>

// Beside the job file: "Diario.rsg" has "Diario.rsg.log".
inline std::string ArquivoRegistroTrabalho(const std::string& _ANomeArquivo) {
    return _ANomeArquivo + ".log";
}
