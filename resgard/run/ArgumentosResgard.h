#pragma once

// The words of the command line: argument 1 is the job file; "auto" in argument 1 or 2 starts an unattended
// run; "restore" in argument 2 or 3 turns the restore option on for that run.

#include "common/PalavraAutomatica.h"

#include <string>
#include <vector>

class TArgumentos {
public:
    TArgumentos() = default;
    explicit TArgumentos(std::vector<std::string> _AArgumentos) : FArgumentos(std::move(_AArgumentos)) {}
    // Argument _AIndice, counted from 1; empty when absent.
    std::string Arg(size_t _AIndice) const;
    const std::vector<std::string>& Todos() const { return FArgumentos; }

private:
    std::vector<std::string> FArgumentos;
};

bool EhPalavraRestauracao(const std::string& _AArgumento);
