#pragma once

// Helpers for tests that start real processes: scripts, pids written by scripts, and the process-wide
// settings (current folder, environment) that a test changes for a while.

#include <chrono>
#include <string>
#include <utility>

#include <sys/resource.h>
#include <sys/types.h>

// Writes an executable shell script ("#!/bin/sh" and the body) and returns its path.
std::string GravarScriptTeste(const std::string& _ACaminho, const std::string& _ACorpo);

// True while the process exists and is not a zombie.
bool ProcessoVivo(pid_t _APid);
// Waits until the process is gone (or a zombie); false when it still lives after _ALimite.
bool AguardarFimProcesso(pid_t _APid, std::chrono::milliseconds _ALimite = std::chrono::seconds(10));
// Waits until the file exists and holds a whole line, then returns that line as a pid.
pid_t LerPidArquivo(const std::string& _ACaminho);

// Changes the current folder and puts the old one back when the object ends.
class TPastaAtualTeste {
public:
    explicit TPastaAtualTeste(const std::string& _APasta);
    ~TPastaAtualTeste();
    TPastaAtualTeste(const TPastaAtualTeste&) = delete;
    TPastaAtualTeste& operator=(const TPastaAtualTeste&) = delete;

private:
    std::string FAnterior;
};

// Sets an environment variable (or removes it, when _AValor is null) and puts the old value back at the end.
class TVariavelAmbienteTeste {
public:
    TVariavelAmbienteTeste(const std::string& _ANome, const char* _AValor);
    ~TVariavelAmbienteTeste();
    TVariavelAmbienteTeste(const TVariavelAmbienteTeste&) = delete;
    TVariavelAmbienteTeste& operator=(const TVariavelAmbienteTeste&) = delete;

private:
    std::string FNome;
    std::string FAnterior;
    bool FExistia;
};

// Puts an empty pipe in place of our standard input (so that a child that still shares it shows it) and puts
// the old one back at the end.
class TEntradaPadraoTeste {
public:
    TEntradaPadraoTeste();
    ~TEntradaPadraoTeste();
    TEntradaPadraoTeste(const TEntradaPadraoTeste&) = delete;
    TEntradaPadraoTeste& operator=(const TEntradaPadraoTeste&) = delete;

private:
    int FAnterior;
};

// A file placed for a test (e.g. beside the test program) and removed when the object ends.
class TArquivoPlantado {
public:
    explicit TArquivoPlantado(std::string _ACaminho) : FCaminho(std::move(_ACaminho)) {}
    ~TArquivoPlantado();
    TArquivoPlantado(const TArquivoPlantado&) = delete;
    TArquivoPlantado& operator=(const TArquivoPlantado&) = delete;
    const std::string& Caminho() const { return FCaminho; }

private:
    std::string FCaminho;
};

// Writes of this process beyond _ABytes per file fail with EFBIG while the object lives: a full disk, cheaply
// (SIGXFSZ is ignored meanwhile, so the write fails instead of ending the test program).
class TLimiteTamanhoArquivoTeste {
public:
    explicit TLimiteTamanhoArquivoTeste(rlim_t _ABytes);
    ~TLimiteTamanhoArquivoTeste();
    TLimiteTamanhoArquivoTeste(const TLimiteTamanhoArquivoTeste&) = delete;
    TLimiteTamanhoArquivoTeste& operator=(const TLimiteTamanhoArquivoTeste&) = delete;

private:
    rlimit FAnterior{};
    void (*FSinalAnterior)(int) = nullptr;
};
