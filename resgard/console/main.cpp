#include "platform/LocalidadeCaracteres.h"
#include "resgard/console/OpcoesPadrao.h"
#include "resgard/console/ProgramaConsole.h"
#include "resgard/console/TInterfaceConsole.h"

#include <iostream>

int main(int argc, char** argv) {
    // Before anything else and before any thread: the Firebird client reads file names through it.
    plataforma::DefinirLocalidadeCaracteres();
    std::vector<std::string> argumentos(argv + 1, argv + argc);
    if (const auto fim = TratarOpcoesPadrao(argumentos, "resgard-cli", std::cout, std::cerr))
        return *fim;
    InstalarTratamentoInterrupcao();
    return ExecutarProgramaConsole(argumentos, plataforma::EntradaPadrao(), std::cout, std::cerr, OpcoesDoPrograma());
}
