#pragma once

// Anonymisation of the product's personal data on request of the command line ("/Anonimizar"). The
// anonymisation routines belong to the product, not to this executor: without the switch this step does
// nothing; with it, it says on _AErros that nothing was anonymised, so a caller that asked for it knows.

#include <ostream>
#include <string>
#include <vector>

inline const std::string cSwitchAnonimizar = "Anonimizar";

// Returns whether the command line asked for anonymisation.
bool ProcessarAnonimizacoesCMD(const std::vector<std::string>& _AArgumentos, std::ostream& _AErros);
