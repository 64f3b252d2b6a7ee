#pragma once

// The options every Linux command-line program answers: --help and --version print to standard output and
// end the program with 0; any other word that begins with "--" is refused with status 2. A job path that
// begins with "/" is no option, and "--" ends the options (what follows it is taken as it is).

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// The program's version, as the package gives it.
const char* VersaoResgard();

// The usage text of the program named _APrograma ("resgard" or "resgard-cli").
std::string TextoAjudaResgard(const std::string& _APrograma);

// Handles the options; returns the exit status when the program is to end at once, else nothing, with "--"
// taken out of _AArgumentos.
std::optional<int> TratarOpcoesPadrao(std::vector<std::string>& _AArgumentos, const std::string& _APrograma,
                                      std::ostream& _ASaida, std::ostream& _AErro);
