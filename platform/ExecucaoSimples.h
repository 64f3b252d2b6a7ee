#pragma once

// A short-lived helper program run to its end, with its output collected: the scheduler's and the desktop's
// command-line tools.

#include <string>
#include <vector>

namespace plataforma {

struct TResultadoExecucao {
    int Codigo = -1;   // the exit code; -1 when a signal ended it
    std::string Saida; // standard output and standard error together

    // The output without the line ends at its end: the tool's own words for a message.
    std::string SaidaSemQuebraFinal() const { return Saida.substr(0, Saida.find_last_not_of("\r\n") + 1); }
};

// Runs the program file (found by LocalizarPrograma when given without a folder) with its arguments
// (_AArgumentos[0] is the name it sees). Raises std::runtime_error with the system's text when it cannot be
// started.
TResultadoExecucao ExecutarAteOFim(const std::string& _APrograma, const std::vector<std::string>& _AArgumentos);

} // namespace plataforma
