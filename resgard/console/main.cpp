#include "resgard/console/ProgramaConsole.h"
#include "resgard/console/TInterfaceConsole.h"

#include <iostream>

int main(int argc, char** argv) {
    InstalarTratamentoInterrupcao();
    return ExecutarProgramaConsole(std::vector<std::string>(argv + 1, argv + argc), 0, std::cout, std::cerr,
                                   OpcoesDoPrograma());
}
