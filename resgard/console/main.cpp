#include "common/EErro.h"
#include "platform/Caminhos.h"
#include "resgard/console/ProgramaConsole.h"
#include "resgard/console/TInterfaceConsole.h"

#include <iostream>

int main(int argc, char** argv) {
    InstalarTratamentoInterrupcao();
    TOpcoesConsole opcoes;
    opcoes.CaminhoPrograma = plataforma::CaminhoExecutavel();
    opcoes.PastaPrograma = plataforma::PastaPrograma();
    opcoes.Executar = [](TnfrmBackup&) { throw EErro("A execução do backup ainda não está disponível nesta versão."); };
    return ExecutarProgramaConsole(std::vector<std::string>(argv + 1, argv + argc), 0, std::cout, std::cerr, opcoes);
}
