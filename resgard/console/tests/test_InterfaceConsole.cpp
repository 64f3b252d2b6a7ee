#include "resgard/console/TInterfaceConsole.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

namespace {
// A console whose standard input is a pipe holding the given text, closed after it.
struct TConsoleTeste {
    explicit TConsoleTeste(const std::string& entrada, int segundos = 30, bool terminal = false) {
        if (plataforma::CriarPipe(Pipe) != 0 || Pipe.Escrita.Escrever(entrada) != 0)
            throw std::runtime_error("pipe");
        Pipe.Escrita.Fechar();
        Leitor = std::make_unique<TLeitorLinhas>(Pipe.Leitura);
        Interface = std::make_unique<TInterfaceConsole>(*Leitor, Saida, Erro, segundos, terminal);
    }
    plataforma::TPipe Pipe;
    std::ostringstream Saida, Erro;
    std::unique_ptr<TLeitorLinhas> Leitor;
    std::unique_ptr<TInterfaceConsole> Interface;
};
} // namespace

TEST(InterfaceConsole, RespostasDasPerguntas) {
    struct Caso {
        std::string entrada;
        bool comCancelar;
        TResposta resposta;
    };
    for (const Caso& c : std::vector<Caso>{{"s\n", false, TResposta::Sim},
                                           {"  SIM \n", false, TResposta::Sim},
                                           {"yes\n", false, TResposta::Sim},
                                           {"não\n", false, TResposta::Nao},
                                           {"NÃO\ns\n", false, TResposta::Nao}, // upper-case accents too
                                           {"talvez\n\nN\n", false, TResposta::Nao},
                                           {"c\n", true, TResposta::Cancelar},
                                           {"c\ns\n", false, TResposta::Sim},
                                           {"", false, TResposta::Nao},
                                           {"", true, TResposta::Cancelar}}) {
        TConsoleTeste console(c.entrada);
        EXPECT_EQ(console.Interface->Confirmar("Pergunta?\r\nlinha 2", c.comCancelar), c.resposta) << c.entrada;
        EXPECT_EQ(console.Saida.str().rfind("Pergunta?\nlinha 2\n", 0), 0u);
    }
}

TEST(InterfaceConsole, ContagemRespondeSozinhaOuPelaResposta) {
    TConsoleTeste nao("n\n");
    EXPECT_FALSE(nao.Interface->ContagemHibernar());
    TConsoleTeste sim("s\n");
    EXPECT_TRUE(sim.Interface->ContagemHibernar());
    TConsoleTeste ninguem("", 2); // end of input does not answer: the countdown does
    EXPECT_TRUE(ninguem.Interface->ContagemHibernar());
    EXPECT_EQ(ninguem.Saida.str(), "Hibernar em? (s/n)\n2\n1\n0\n");
}

// Into a file or a pipe only the status lines go: a progress line would pile up there.
TEST(InterfaceConsole, StatusUmaVezSemProgressoForaDoTerminal) {
    TConsoleTeste console("");
    console.Interface->DefinirStatus("A");
    console.Interface->DefinirStatus("A");
    console.Interface->DefinirStatus("B");
    console.Interface->DefinirProgresso(200, 50);
    console.Interface->DefinirStatusProgresso(" 12% + a.txt");
    EXPECT_EQ(console.Saida.str(), "A\nB\n");
    console.Interface->MostrarErro("falhou");
    EXPECT_EQ(console.Erro.str(), "falhou\n");
}

// On a terminal the progress is one line rewritten in place below the status lines, cut to one row, and taken
// off the screen before anything else is printed.
TEST(InterfaceConsole, NoTerminalOProgressoEhUmaLinhaReescrita) {
    TConsoleTeste console("", 30, true);
    std::string longo = " 12% + ";
    for (int i = 0; i < 100; ++i)
        longo += "ç";
    std::string cortado = " 12% + ";
    for (int i = 0; i < 72; ++i)
        cortado += "ç";
    console.Interface->DefinirStatus("A");
    console.Interface->DefinirProgresso(200, 50);
    console.Interface->DefinirStatus("B"); // draws the line again below it
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    console.Interface->DefinirStatusProgresso(longo); // a tool's own progress text takes the line
    console.Interface->MostrarErro("falhou");
    console.Interface->MostrarProgresso(false);
    const std::string apagar = "\r\033[K";
    EXPECT_EQ(console.Saida.str(), "A\n\rProgresso: 25%\033[K" + apagar + "B\n\rProgresso: 25%\033[K\r" + cortado +
                                       "\033[K" + apagar + "[OK: Enter]\n");
    EXPECT_EQ(console.Erro.str(), "falhou\n");
}

TEST(InterfaceConsole, DialogoDeGravacao) {
    TConsoleTeste vazio("\n");
    EXPECT_EQ(vazio.Interface->EscolherArquivoGravar("/x/a.rsg", "rsg"), "/x/a.rsg");
    TConsoleTeste outro("/y/b\n");
    EXPECT_EQ(outro.Interface->EscolherArquivoGravar("/x/a.rsg", "rsg"), "/y/b.rsg");
    TConsoleTeste fim("");
    EXPECT_EQ(fim.Interface->EscolherArquivoGravar("/x/a.rsg", "rsg"), std::nullopt);
}

TEST(InterfaceConsole, FalhasDaExecucaoUmaVezNaSaidaDeErros) {
    TConsoleTeste console("\ns\nn\n");
    console.Interface->RelatarFalha("Backup:\r\nError cod: 1");
    console.Interface->MostrarErrosExecucao("Não Copiado: [1]/d1/a.7z");
    EXPECT_EQ(console.Interface->PerguntarRepetirCopias("Não Copiado: [1]/d1/a.7z", "título"), TResposta::Sim);
    // The retry failed again: that failure is printed too.
    EXPECT_EQ(console.Interface->PerguntarRepetirCopias("Não Copiado: [1]/d1/a.7z", "título"), TResposta::Nao);
    EXPECT_EQ(console.Erro.str(), "Backup:\nError cod: 1\nNão Copiado: [1]/d1/a.7z\nNão Copiado: [1]/d1/a.7z\n");
    EXPECT_EQ(console.Saida.str(), "[OK: Enter]\nRepetir as cópias que falharam?\n(s/n) Repetir as cópias que "
                                   "falharam?\n(s/n) ");
}
