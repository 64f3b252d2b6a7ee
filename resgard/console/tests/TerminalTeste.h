#pragma once

// resgard-cli on a pseudo-terminal that a test drives as a user's keyboard and screen.

#include <algorithm>
#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

// resgard-cli on a terminal of its own: what the terminal shows, and the keys typed into it.
class TTerminal {
public:
    explicit TTerminal(const std::string& _AJob, const std::vector<std::string>& _AOutros = {}) {
        std::vector<std::string> argumentos{RESGARD_CLI, _AJob};
        argumentos.insert(argumentos.end(), _AOutros.begin(), _AOutros.end());
        std::vector<char*> ponteiros;
        for (std::string& argumento : argumentos)
            ponteiros.push_back(argumento.data());
        ponteiros.push_back(nullptr);
        winsize tamanho{};
        tamanho.ws_row = 40;
        tamanho.ws_col = 100;
        FPid = ::forkpty(&FMestre, nullptr, nullptr, &tamanho);
        if (FPid == 0) {
            ::execv(RESGARD_CLI, ponteiros.data());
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

    // Reads the screen until it shows _ATexto after what was looked for before (_ASegundos at most).
    bool Esperar(const std::string& _ATexto, int _ASegundos = 10) {
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(_ASegundos);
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
    // Everything the program wrote, as it came (line ends, carriage returns and erasures included).
    const std::string& Tela() const { return FTela; }
    // The lines that stay on the screen once the program is done: a carriage return goes back to the start of
    // the line, "ESC [K" erases from there to its end (the two things the console's progress line does).
    std::vector<std::string> LinhasQueFicam() const {
        std::vector<std::string> linhas(1);
        size_t coluna = 0;
        for (size_t i = 0; i < FTela.size(); ++i) {
            std::string& linha = linhas.back();
            if (FTela.compare(i, 3, "\033[K") == 0) {
                linha.resize(std::min(linha.size(), coluna));
                i += 2;
            } else if (FTela[i] == '\r') {
                coluna = 0;
            } else if (FTela[i] == '\n') {
                linhas.emplace_back();
                coluna = 0;
            } else {
                if (coluna < linha.size())
                    linha[coluna] = FTela[i];
                else
                    linha += FTela[i];
                ++coluna;
            }
        }
        return linhas;
    }

private:
    pid_t FPid = -1;
    int FMestre = -1;
    std::string FTela;
    size_t FLido = 0;
};
