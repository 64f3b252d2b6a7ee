#include "platform/Caminhos.h"
#include "platform/LocalidadeCaracteres.h"
#include "pontelar/console/ProgramaConsole.h"

#include <iostream>

int main() {
    plataforma::DefinirLocalidadeCaracteres();
    // Without a display there is no browser to show the web interface in.
    plataforma::TNavegador* navegador = TemTela(AmbienteDoProcesso()) ? &plataforma::NavegadorDoSistema() : nullptr;
    return ExecutarProgramaConsole(plataforma::PastaPrograma(), std::cout, navegador);
}
