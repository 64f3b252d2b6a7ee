/*
 * Tests for running command lines: a line whose program carries a folder runs in that folder, a
 * bare command runs in the current folder with its input on /dev/null, and a list of lines runs in
 * order. Each test writes scripts into a fresh temporary folder. The scripts append their pwd and
 * arguments to an output file, and the test then compares that file's text.
 */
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

    // The quotes keep the space in the path inside one word, and 'dois termos' reaches the script
    // as a single second argument.
    ExecutarLinhaComando("\"" + comEspaco + "prog.sh\" \"" + saida + "\" 'dois termos'");
    // The unquoted $HOME comes out expanded, so the whole line goes to a shell rather than being
    // split by the caller.
    ExecutarLinhaComando(FPasta / "sub/prog.sh " + saida + " $HOME");
    EXPECT_EQ(LerArquivoTeste(saida),
              SemSeparador(comEspaco) + "|dois termos\n" + FPasta / "sub|" + std::getenv("HOME") + "\n");
}

TEST_F(ExecutarLinhaComandoTeste, ProgramaSemPastaRodaNaPastaAtualComEntradaVazia) {
    TPastaAtualTeste atual(FPasta.Caminho());
    TEntradaPadraoTeste entrada;
    // readlink on descriptor 0 shows where standard input points, and cat adds nothing to the file
    // because that input is empty.
    ExecutarLinhaComando("pwd > saida.txt; readlink /proc/self/fd/0 >> saida.txt; cat >> saida.txt");
    EXPECT_EQ(LerArquivoTeste(FPasta / "saida.txt"), SemSeparador(FPasta.Caminho()) + "\n/dev/null\n");
}

TEST_F(ExecutarLinhaComandoTeste, LinhasRodamEmOrdemEAsQueNaoIniciamSaoRelatadas) {
    const std::string saida = FPasta / "saida.txt";
    const std::string semPasta = std::string(1, '"').append(FPasta / "nao/existe/prog").append("\" x");
    const std::vector<std::string> falhas =
        ExecutarLinhasComando({"", "sleep 0.3; printf a >> " + saida, "", "printf b >> " + saida, semPasta,
                               "programa-que-nao-existe-xyz 2>/dev/null", "printf c >> " + saida});
    EXPECT_EQ(LerArquivoTeste(saida), "abc");
    EXPECT_EQ(falhas, (std::vector<std::string>{
                          "Linha de comando não iniciada: " + semPasta + " - No such file or directory (" +
                              FPasta / "nao/existe/)",
                          "Linha de comando não iniciada: programa-que-nao-existe-xyz 2>/dev/null - o programa não foi "
                          "encontrado ou não pôde ser executado (código 127)"}));
}

// A program named relative to the current folder runs in its own folder, and the shell still finds it.
TEST_F(ExecutarLinhaComandoTeste, ProgramaRelativoEAtribuicoesAntesDoPrograma) {
    GravarScriptTeste(FPasta / "sub/prog.sh", "printf '%s|%s|%s\\n' \"$(pwd)\" \"$2\" \"$VAR\" >> \"$1\"\n");
    GravarScriptTeste(FPasta / "com espaço/prog.sh", "printf '%s|%s\\n' \"$(pwd)\" \"$2\" >> \"$1\"\n");
    const std::string saida = FPasta / "saida.txt";
    TPastaAtualTeste atual(FPasta.Caminho());
    EXPECT_EQ(ExecutarLinhaComando("sub/prog.sh " + saida + " um"), "");
    EXPECT_EQ(ExecutarLinhaComando("./sub/prog.sh " + saida + " dois"), "");
    // Assignments ahead of the program, even a quoted one with a space, are passed over when
    // finding its folder, and VAR still reaches the script.
    EXPECT_EQ(ExecutarLinhaComando("VAR=/x/y OUTRA='a b' sub/prog.sh " + saida + " tres"), "");
    EXPECT_EQ(ExecutarLinhaComando("\"com espaço/prog.sh\" " + saida + " quatro"), "");
    const std::string sub = SemSeparador(FPasta / "sub/");
    EXPECT_EQ(LerArquivoTeste(saida), sub + "|um|\n" + sub + "|dois|\n" + sub + "|tres|/x/y\n" +
                                          SemSeparador(FPasta / "com espaço/") + "|quatro\n");
}

// The folder of the program reaches the child as its working folder, never as text for the shell.
TEST_F(ExecutarLinhaComandoTeste, NomeDePastaNaoViraComando) {
    // Every shell sign in this name would create an invadido file if the folder were passed as
    // shell text; both candidate folders are checked below.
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
