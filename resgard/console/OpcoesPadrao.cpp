/*
 * Builds the version and usage texts and scans the argument list for the long options before the
 * program reads its job arguments. TratarOpcoesPadrao reads the arguments from left to right and
 * stops at the first one that decides something. --help and --version print to the output stream
 * and give 0, and any other word starting with "--" is reported on the error stream with 2. A bare
 * "--" is removed and ends the scan. Every other word stays in the vector for the caller.
 */
#include "resgard/console/OpcoesPadrao.h"

#include "resgard/console/TabelaComandos.h"

#include <ostream>

const char* VersaoResgard() {
    return RESGARD_VERSAO;
}

std::string TextoAjudaResgard(const std::string& _APrograma) {
    // Only the exact name "resgard" gets the window sentence; any other name gets the console one.
    const std::string janela = _APrograma == "resgard" ? "Abre a janela do trabalho (sem tela, o console abaixo)."
                                                       : "Abre o trabalho no console.";
    // The command list comes from ListaComandos, the same table the console reads, so the help
    // follows it.
    return "Uso: " + _APrograma + " [TRABALHO.rsg] [/auto] [/restore]\n" + "     " + _APrograma +
           " --help | --version\n"
           "\n" +
           janela +
           "\nSem TRABALHO.rsg usa resgard.rsg na pasta do programa ou, quando ela não pode ser\n"
           "gravada (um programa instalado), em ~/.config/mardeno/; um arquivo que não existe\n"
           "começa um trabalho novo com os valores padrão.\n"
           "\n"
           "  /auto      roda o backup sem perguntas e fecha (como o agendamento diário)\n"
           "  /restore   com /auto: depois do backup, recria cada base a partir do backup\n"
           "  --help     mostra este texto\n"
           "  --version  mostra a versão\n"
           "\n"
           "Comandos do console, um por linha; as mudanças valem como na janela (o trabalho\n"
           "fica alterado e q pergunta se grava):\n" +
           ListaComandos() +
           "\n"
           "Cada backup com /auto acrescenta o que aconteceu a TRABALHO.rsg.log, ao lado do\n"
           "trabalho.\n"
           "\n"
           "Estado de saída, o pior resultado da vida do programa: 0 tudo certo; 1 um backup\n"
           "falhou em algo; 2 erro ao iniciar ou num backup (mesmo que outro tenha dado certo),\n"
           "ou alterações do trabalho perdidas (a gravação falhou, a entrada terminou antes).\n";
}

std::optional<int> TratarOpcoesPadrao(std::vector<std::string>& _AArgumentos, const std::string& _APrograma,
                                      std::ostream& _ASaida, std::ostream& _AErro) {
    for (size_t i = 0; i < _AArgumentos.size(); ++i) {
        const std::string& argumento = _AArgumentos[i];
        // The erase comes before the break, so the index is still valid. Words after "--" are not
        // scanned, so "-- --help" leaves "--help" as an ordinary argument.
        if (argumento == "--") {
            _AArgumentos.erase(_AArgumentos.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
        if (argumento == "--help") {
            _ASaida << TextoAjudaResgard(_APrograma) << std::flush;
            return 0;
        }
        if (argumento == "--version") {
            _ASaida << _APrograma << " " << VersaoResgard() << std::endl;
            return 0;
        }
        // rfind with position 0 only matches a prefix, so "/auto" or "a--b" pass through
        // untouched.
        if (argumento.rfind("--", 0) == 0) {
            _AErro << _APrograma << ": opção desconhecida: " << argumento << "\n"
                   << "Use \"" << _APrograma << " --help\" para ver as opções." << std::endl;
            return 2;
        }
    }
    return std::nullopt;
}
