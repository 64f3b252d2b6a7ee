#include "resgard/console/OpcoesPadrao.h"

#include <ostream>

const char* VersaoResgard() {
    return RESGARD_VERSAO;
}

std::string TextoAjudaResgard(const std::string& _APrograma) {
    const std::string janela = _APrograma == "resgard" ? "Abre a janela do trabalho (sem tela, o console abaixo)"
                                                       : "Abre o trabalho no console";
    return "Uso: " + _APrograma + " [TRABALHO.rsg] [/auto] [/restore]\n" + "     " + _APrograma +
           " --help | --version\n"
           "\n" +
           janela +
           ". Sem TRABALHO.rsg usa resgard.rsg na pasta do programa;\n"
           "um arquivo que não existe começa um trabalho novo com os valores padrão.\n"
           "\n"
           "  /auto      roda o backup sem perguntas e fecha (é assim que o agendamento diário chama)\n"
           "  /restore   com /auto: depois do backup, recria cada base a partir do backup novo\n"
           "  --help     mostra este texto\n"
           "  --version  mostra a versão\n"
           "\n"
           "Comandos do console, um por linha:\n"
           "  i  inicia o backup\n"
           "  a  agenda a execução diária às 12:10 (systemd do usuário ou crontab)\n"
           "  g  grava o trabalho\n"
           "  q  sai (pergunta se grava um trabalho alterado); o fim da entrada também sai\n"
           "\n"
           "Estado de saída: 0 tudo certo; 1 o último backup falhou em algo; 2 erro ao iniciar ou no backup.\n";
}

std::optional<int> TratarOpcoesPadrao(std::vector<std::string>& _AArgumentos, const std::string& _APrograma,
                                      std::ostream& _ASaida, std::ostream& _AErro) {
    for (size_t i = 0; i < _AArgumentos.size(); ++i) {
        const std::string& argumento = _AArgumentos[i];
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
        if (argumento.rfind("--", 0) == 0) {
            _AErro << _APrograma << ": opção desconhecida: " << argumento << "\n"
                   << "Use \"" << _APrograma << " --help\" para ver as opções." << std::endl;
            return 2;
        }
    }
    return std::nullopt;
}
