#include "resgard/archive/ExecutarLinhaComando.h"

#include "testsupport/PastaTemporaria.h"
#include "testsupport/ScriptsTeste.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class ExecutarLinhaComandoTeste : public ::testing::Test {
protected:
    TPastaTemporaria FPasta;

    // The folder as pwd prints it: without the trailing separator.
    std::string SemSeparador(const std::string& _APasta) { return _APasta.substr(0, _APasta.size() - 1); }
};

// The program writes its working folder and its arguments into the file named by its first argument.
const char* cProgramaPwd = "printf '%s|%s\\n' \"$(pwd)\" \"$2\" >> \"$1\"\n";

TEST_F(ExecutarLinhaComandoTeste, RodaNaPastaDoProgramaComALinhaInteira) {
    const std::string comEspaco = FPasta / "pasta com espaço/";
    GravarScriptTeste(comEspaco + "prog.sh", cProgramaPwd);
    GravarScriptTeste(FPasta / "sub/prog.sh", cProgramaPwd);
    const std::string saida = FPasta / "saida.txt";

    ExecutarLinhaComando("\"" + comEspaco + "prog.sh\" \"" + saida + "\" 'dois termos'");
    ExecutarLinhaComando(FPasta / "sub/prog.sh " + saida + " $HOME");
    EXPECT_EQ(LerArquivoTeste(saida),
              SemSeparador(comEspaco) + "|dois termos\n" + FPasta / "sub|" + std::getenv("HOME") + "\n");
}

TEST_F(ExecutarLinhaComandoTeste, ProgramaSemPastaRodaNaPastaAtualComEntradaVazia) {
    TPastaAtualTeste atual(FPasta.Caminho());
    TEntradaPadraoTeste entrada;
    ExecutarLinhaComando("pwd > saida.txt; readlink /proc/self/fd/0 >> saida.txt; cat >> saida.txt");
    EXPECT_EQ(LerArquivoTeste(FPasta / "saida.txt"), SemSeparador(FPasta.Caminho()) + "\n/dev/null\n");
}

TEST_F(ExecutarLinhaComandoTeste, LinhasRodamEmOrdemUmaAposAOutraPulandoVazias) {
    const std::string saida = FPasta / "saida.txt";
    ExecutarLinhasComando({"", "sleep 0.3; printf a >> " + saida, "", "printf b >> " + saida,
                           "\"" + FPasta / "nao/existe/prog\" x", "programa-que-nao-existe-xyz 2>/dev/null",
                           "printf c >> " + saida});
    EXPECT_EQ(LerArquivoTeste(saida), "abc");
}

// The folder of the program reaches the child as its working folder, never as text for the shell.
TEST_F(ExecutarLinhaComandoTeste, NomeDePastaNaoViraComando) {
    const std::string pasta = FPasta / "p;touch invadido&touch invadido2|'x'/";
    GravarScriptTeste(pasta + "prog.sh", cProgramaPwd);
    TPastaAtualTeste atual(FPasta.Caminho());
    ExecutarLinhaComando("\"" + pasta + "prog.sh\" saida.txt");
    EXPECT_EQ(LerArquivoTeste(pasta + "saida.txt"), SemSeparador(pasta) + "|\n");
    for (const std::string& pastaProcurada : {FPasta.Caminho(), pasta})
        for (const char* nome : {"invadido", "invadido2"})
            EXPECT_FALSE(std::filesystem::exists(pastaProcurada + nome)) << pastaProcurada + nome;
}

} // namespace
