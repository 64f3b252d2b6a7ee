#pragma once

// The job file of a start that names none.

#include <string>

// "resgard.rsg" in the program's folder (_APastaPrograma, with its trailing separator) when the user may create
// files there: a copy of the program in a folder of its own keeps its job beside it. An installed program's
// folder belongs to the system: then "mardeno/resgard.rsg" in the user's configuration folder, which is
// created (the one of Quadrel's remembered login).
std::string ArquivoTrabalhoPadrao(const std::string& _APastaPrograma);
