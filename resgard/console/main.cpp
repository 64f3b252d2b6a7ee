#include "platform/Caminhos.h"
#include "platform/Localidade.h"
#include "resgard/console/ProgramaConsole.h"
#include "resgard/console/TInterfaceConsole.h"
#include "resgard/run/Execucao.h"

#include <iostream>

int main(int argc, char** argv) {
    InstalarTratamentoInterrupcao();
    TOpcoesConsole opcoes;
    opcoes.CaminhoPrograma = plataforma::CaminhoExecutavel();
    opcoes.PastaPrograma = plataforma::PastaPrograma();
    opcoes.Executar = ButtonIniciarResgardClick;
    opcoes.Cancelar = ButtonCancelarResgardClick;
    opcoes.Localidade = plataforma::LocalidadeDoUsuario();
    return ExecutarProgramaConsole(std::vector<std::string>(argv + 1, argv + argc), 0, std::cout, std::cerr, opcoes);
}
