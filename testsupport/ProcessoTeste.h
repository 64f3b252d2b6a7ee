#pragma once

// Child processes for the fixtures of real services: started without a shell, with extra environment
// variables, input handed through a pipe (so that no secret shows in a process listing) and both outputs
// captured.

#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

using TAmbienteTeste = std::map<std::string, std::string>;

struct TResultadoProcesso {
    int Codigo = -1; // exit code; -1 when the process did not exit normally
    std::string Saida;
    std::string Erros;
};

// Runs the program (found on the search path) with _AEntrada as its standard input and waits for it.
TResultadoProcesso ExecutarProcessoTeste(const std::vector<std::string>& _AArgumentos, const std::string& _AEntrada,
                                         const TAmbienteTeste& _AAmbiente = {});

// Starts a long-lived program with both outputs into _AArquivoSaida; it gets SIGTERM when the thread that
// started it ends, so that a crashed test program leaves nothing running.
pid_t IniciarProcessoTeste(const std::vector<std::string>& _AArgumentos, const TAmbienteTeste& _AAmbiente,
                           const std::string& _AArquivoSaida);

// Sends SIGTERM, waits up to _ASegundos, then SIGKILL; returns the exit code (-1 when it did not exit normally).
int PararProcessoTeste(pid_t _APid, int _ASegundos = 10);

// True while the process runs; reaps it when it ended.
bool ProcessoTesteAtivo(pid_t _APid);
