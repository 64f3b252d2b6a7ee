// Passwords typed on a real terminal (a pseudo-terminal the test drives as a user's keyboard and screen).

#include "common/nCifraSenha.h"
#include "resgard/console/tests/TerminalTeste.h"
#include "testsupport/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

// Password entry at the command prompt: echo goes off for the prompt and comes back at the next ">
// ", the value is asked twice, and a second entry that differs leaves the field as it was (empty
// here, in the saved file).
TEST(SenhaTerminal, SemEcoEDuasVezes) {
    TPastaTemporaria pasta;
    const std::string job = pasta / "job.rsg";
    TTerminal terminal(job);
    ASSERT_TRUE(terminal.Esperar("> "));
    ASSERT_TRUE(terminal.Eco());
    terminal.Digitar("s EditSenhaZip\r");
    ASSERT_TRUE(terminal.Esperar("Senha de EditSenhaZip: "));
    EXPECT_FALSE(terminal.Eco());
    terminal.Digitar("segredo no tty\r");
    ASSERT_TRUE(terminal.Esperar("Repita a senha: "));
    terminal.Digitar("segredo no tty\r");
    // The confirmed value is listed only as asterisks.
    ASSERT_TRUE(terminal.Esperar("(Senha ZIP): ********"));
    ASSERT_TRUE(terminal.Esperar("> "));
    EXPECT_TRUE(terminal.Eco());

    // Two different entries change nothing.
    terminal.Digitar("s EditEmailSenha\r");
    ASSERT_TRUE(terminal.Esperar("Senha de EditEmailSenha: "));
    terminal.Digitar("um\r");
    ASSERT_TRUE(terminal.Esperar("Repita a senha: "));
    terminal.Digitar("outro\r");
    ASSERT_TRUE(terminal.Esperar("As senhas não conferem: a senha não foi mudada."));
    ASSERT_TRUE(terminal.Esperar("> "));

    // The remaining keystrokes go in one write; an exit code of 0 is expected, and the job file
    // read below must be written by then.
    terminal.Digitar("g\rs\rs\rq\r");
    EXPECT_EQ(terminal.Fim(), 0) << terminal.Tela();
    // A typed text followed by its carriage return on the screen would mean it was echoed.
    for (const char* digitado : {"segredo no tty", "um", "outro"})
        EXPECT_EQ(terminal.Tela().find(std::string(digitado) + "\r"), std::string::npos) << terminal.Tela();
    const std::string gravado = LerArquivoTeste(job);
    // The file holds the output of CriptografarSenha for the typed text, not the text itself.
    EXPECT_NE(gravado.find("EditSenhaZip=" + CriptografarSenha("segredo no tty") + "\r\n"), std::string::npos);
    EXPECT_NE(gravado.find("EditEmailSenha=\r\n"), std::string::npos) << gravado;
}

// Exit codes follow the 128-plus-signal convention: 130 for Ctrl-C (SIGINT, 2), and 128 + SIGTERM
// (143 where SIGTERM is 15).
TEST(SenhaTerminal, CtrlCOuSinalNaSenhaDevolvemOEco) {
    struct Caso {
        const char* nome;
        std::function<void(TTerminal&)> interromper;
        int fim;
    };
    for (const Caso& c : std::vector<Caso>{{"Ctrl-C", [](TTerminal& t) { t.Digitar("\x03"); }, 130},
                                           {"SIGTERM", [](TTerminal& t) { t.Sinal(SIGTERM); }, 128 + SIGTERM}}) {
        TPastaTemporaria pasta;
        TTerminal terminal(pasta / "job.rsg");
        ASSERT_TRUE(terminal.Esperar("> "));
        terminal.Digitar("bs 1\r");
        ASSERT_TRUE(terminal.Esperar("Senha da base 1: "));
        // Echo must be off before the interruption, or the check after the exit proves nothing.
        ASSERT_FALSE(terminal.Eco()) << c.nome;
        c.interromper(terminal);
        EXPECT_EQ(terminal.Fim(), c.fim) << c.nome;
        EXPECT_TRUE(terminal.Eco()) << c.nome;
    }
}
