/*
 * Starts the program on its own folder. Without a display it runs the console front end; with one
 * it shows the window, whose worker does the same work on that folder, and returns the window's
 * exit status.
 */
#include "pontelar/gui/ProgramaJanela.h"

#include "platform/Caminhos.h"
#include "platform/LocalidadeCaracteres.h"
#include "pontelar/console/ProgramaConsole.h"
#include "pontelar/core/Trabalhador.h"
#include "pontelar/gui/TForm2.h"

#include <QApplication>

#include <iostream>

int ExecutarProgramaJanela(int _AArgc, char** _AArgv) {
    plataforma::DefinirLocalidadeCaracteres();
    const std::string pasta = plataforma::PastaPrograma();
    // The console path is taken before any QApplication is created, so the program also runs where
    // no display is available.
    if (!TemTela(AmbienteDoProcesso()))
        return ExecutarProgramaConsole(pasta, std::cout, nullptr);

    QApplication aplicacao(_AArgc, _AArgv);
    // Qt loads the whole locale on Unix; numbers and dates must not follow it.
    plataforma::RestaurarCategoriasNaoCaracteres();
    TForm2 janela([pasta](TInterfacePontelar& _AInterface,
                          const TParada& _AParada) { return ExecutarTrabalhador(_AInterface, pasta, _AParada); },
                  plataforma::NavegadorDoSistema());
    janela.show();
    QApplication::exec();
    // Read after the loop has ended, when the window has been closed and its worker stopped. It is
    // 0 only when the worker ended Concluido.
    return janela.Resultado();
}
