#include "resgard/gui/ProgramaJanela.h"

#include "platform/Caminhos.h"
#include "platform/Localidade.h"
#include "platform/LocalidadeCaracteres.h"
#include "platform/Termino.h"
#include "resgard/console/OpcoesPadrao.h"
#include "resgard/console/ProgramaConsole.h"
#include "resgard/console/TInterfaceConsole.h"
#include "resgard/gui/TJanelaBackup.h"
#include "resgard/run/Execucao.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdlib>
#include <iostream>

namespace {

std::vector<std::string> Argumentos(int _AArgc, char** _AArgv) {
    return std::vector<std::string>(_AArgv + 1, _AArgv + _AArgc);
}

int ExecutarSemTela(const std::vector<std::string>& _AArgumentos) {
    InstalarTratamentoInterrupcao();
    return ExecutarProgramaConsole(_AArgumentos, plataforma::EntradaPadrao(), std::cout, std::cerr, OpcoesDoPrograma());
}

} // namespace

bool TemTela(const TLeitorAmbiente& _AAmbiente) {
    return !_AAmbiente("DISPLAY").empty() || !_AAmbiente("WAYLAND_DISPLAY").empty() ||
           !_AAmbiente("QT_QPA_PLATFORM").empty();
}

int ExecutarProgramaJanela(int _AArgc, char** _AArgv) {
    // Before anything else and before any thread: the Firebird client reads file names through it.
    plataforma::DefinirLocalidadeCaracteres();
    std::vector<std::string> argumentos = Argumentos(_AArgc, _AArgv);
    if (const auto fim = TratarOpcoesPadrao(argumentos, "resgard", std::cout, std::cerr))
        return *fim;
    const auto ambiente = [](const std::string& _ANome) {
        const char* valor = std::getenv(_ANome.c_str());
        return std::string(valor != nullptr ? valor : "");
    };
    if (!TemTela(ambiente))
        return ExecutarSemTela(argumentos);

    // A window closed by the session's end (SIGHUP), a shutdown (SIGTERM) or Ctrl-C in the terminal that started
    // it ends 7-Zip, gbak or a command line with their process groups and removes partial archives, as the
    // console does. The handler touches nothing of Qt: it cleans up and ends the program by the same signal.
    plataforma::InstalarTerminoLimpo(true);
    // Qt takes its own options (-platform, ...) out of the arguments; the job's come after.
    QApplication aplicacao(_AArgc, _AArgv);
    // Qt loaded the whole locale of the environment (LC_CTYPE is the one chosen above, which the environment
    // now names too); every other category goes back to "C".
    plataforma::RestaurarCategoriasNaoCaracteres();
    QTranslator traducao;
    if (traducao.load(QLocale(), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&traducao);

    TOpcoesJanela opcoes;
    opcoes.Argumentos = Argumentos(_AArgc, _AArgv);
    TratarOpcoesPadrao(opcoes.Argumentos, "resgard", std::cout, std::cerr); // takes "--" out
    opcoes.CaminhoPrograma = plataforma::CaminhoExecutavel();
    opcoes.PastaPrograma = plataforma::PastaPrograma();
    opcoes.Localidade = plataforma::LocalidadeDoUsuario();
    TJanelaBackup janela(std::move(opcoes));
    janela.show();
    QApplication::exec();
    return janela.Resultado();
}
