// Passwords typed on a real terminal (a pseudo-terminal the test drives as a user's keyboard and screen).

#include "common/nCifraSenha.h"
#include "testsupport/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// resgard-cli on a terminal of its own: what the terminal shows, and the keys typed into it.
class TTerminal {
public:
    explicit TTerminal(const std::string& _AJob) {
        FPid = ::forkpty(&FMestre, nullptr, nullptr, nullptr);
        if (FPid == 0) {
            ::execl(RESGARD_CLI, RESGARD_CLI, _AJob.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~TTerminal() {
        if (FPid > 0) {
            ::kill(FPid, SIGKILL);
            ::waitpid(FPid, nullptr, 0);
        }
        ::close(FMestre);
    }

    // Reads the screen until it shows _ATexto after what was looked for before (10 s at most).
    bool Esperar(const std::string& _ATexto) {
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (FTela.find(_ATexto, FLido) == std::string::npos) {
            if (std::chrono::steady_clock::now() > limite)
                return false;
            pollfd p{FMestre, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            char bloco[1024];
            const ssize_t n = ::read(FMestre, bloco, sizeof bloco);
            if (n <= 0)
                return false;
            FTela.append(bloco, static_cast<size_t>(n));
        }
        FLido = FTela.find(_ATexto, FLido) + _ATexto.size();
        return true;
    }
    void Sinal(int _ASinal) { ::kill(FPid, _ASinal); }
    void Digitar(const std::string& _ATeclas) { (void)!::write(FMestre, _ATeclas.data(), _ATeclas.size()); }
    bool Eco() const {
        termios t{};
        ::tcgetattr(FMestre, &t);
        return (t.c_lflag & ECHO) != 0;
    }
    // The program's end, as the shell reports it (128 + signal).
    int Fim() {
        int estado = 0;
        ::waitpid(FPid, &estado, 0);
        FPid = -1;
        return WIFSIGNALED(estado) ? 128 + WTERMSIG(estado) : WEXITSTATUS(estado);
    }
    const std::string& Tela() const { return FTela; }

private:
    pid_t FPid = -1;
    int FMestre = -1;
    std::string FTela;
    size_t FLido = 0;
};

} // namespace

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

    terminal.Digitar("g\rs\rs\rq\r");
    EXPECT_EQ(terminal.Fim(), 0) << terminal.Tela();
    for (const char* digitado : {"segredo no tty", "um", "outro"})
        EXPECT_EQ(terminal.Tela().find(std::string(digitado) + "\r"), std::string::npos) << terminal.Tela();
    const std::string gravado = LerArquivoTeste(job);
    EXPECT_NE(gravado.find("EditSenhaZip=" + CriptografarSenha("segredo no tty") + "\r\n"), std::string::npos);
    EXPECT_NE(gravado.find("EditEmailSenha=\r\n"), std::string::npos) << gravado;
}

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
        ASSERT_FALSE(terminal.Eco()) << c.nome;
        c.interromper(terminal);
        EXPECT_EQ(terminal.Fim(), c.fim) << c.nome;
        EXPECT_TRUE(terminal.Eco()) << c.nome;
    }
}
