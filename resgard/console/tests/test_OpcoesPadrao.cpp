#include "resgard/console/OpcoesPadrao.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

struct TCasoOpcao {
    std::vector<std::string> Argumentos;
    std::optional<int> Fim;
    std::string Saida;                  // a text that standard output holds ("" = nothing printed)
    std::string Erro;                   // a text that standard error holds ("" = nothing printed)
    std::vector<std::string> Restantes; // what the program goes on with
};

TEST(OpcoesPadrao, AjudaVersaoERecusa) {
    const std::vector<TCasoOpcao> casos = {
        {{"--help"}, 0, "Uso: resgard-cli [TRABALHO.rsg] [/auto] [/restore]", "", {}},
        {{"/srv/Diario.rsg", "--version"}, 0, "resgard-cli " + std::string(VersaoResgard()) + "\n", "", {}},
        {{"--restore"}, 2, "", "resgard-cli: opção desconhecida: --restore\nUse \"resgard-cli --help\"", {}},
        // Job paths and the words of the scheduled run are no options.
        {{"/srv/Diario.rsg", "/auto", "/restore"}, std::nullopt, "", "", {"/srv/Diario.rsg", "/auto", "/restore"}},
        {{"-h.rsg"}, std::nullopt, "", "", {"-h.rsg"}},
        // After "--" a job file may begin with "--".
        {{"--", "--estranho.rsg", "/auto"}, std::nullopt, "", "", {"--estranho.rsg", "/auto"}},
    };
    for (const auto& caso : casos) {
        std::ostringstream saida;
        std::ostringstream erro;
        auto argumentos = caso.Argumentos;
        EXPECT_EQ(TratarOpcoesPadrao(argumentos, "resgard-cli", saida, erro), caso.Fim) << caso.Argumentos[0];
        EXPECT_EQ(saida.str().empty(), caso.Saida.empty()) << saida.str();
        EXPECT_NE(saida.str().find(caso.Saida), std::string::npos) << saida.str();
        EXPECT_EQ(erro.str().empty(), caso.Erro.empty()) << erro.str();
        EXPECT_NE(erro.str().find(caso.Erro), std::string::npos) << erro.str();
        EXPECT_EQ(argumentos, caso.Fim ? caso.Argumentos : caso.Restantes);
    }
    EXPECT_NE(TextoAjudaResgard("resgard").find("Abre a janela do trabalho"), std::string::npos);
    // The exit status is the worst outcome of the program's life, as the manual page says, not the last run's.
    const std::string ajuda = TextoAjudaResgard("resgard-cli");
    EXPECT_NE(ajuda.find("Estado de saída, o pior resultado da vida do programa: 0 tudo certo; 1 um backup"),
              std::string::npos)
        << ajuda;
    EXPECT_EQ(ajuda.find("o último backup"), std::string::npos) << ajuda;
}

} // namespace
