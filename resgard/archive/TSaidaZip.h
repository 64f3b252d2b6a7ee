#pragma once

// The archive file being written: buffered, able to overwrite bytes already written (a header whose
// sizes become known later) and to cut itself back to an earlier length (an entry that failed).

#include "platform/Arquivo.h"

#include <cstdint>
#include <string>
#include <vector>

class TSaidaZip {
public:
    TSaidaZip() = default;
    ~TSaidaZip();
    TSaidaZip(const TSaidaZip&) = delete;
    TSaidaZip& operator=(const TSaidaZip&) = delete;

    // Creates the file empty (an existing one is replaced). Raises EErro with the system's reason.
    // _AInicio leaves that many bytes before the archive as a hole (sparse, no disk space), where a
    // self-extracting archive has its program; offsets count from the start of the file. Tests use it to
    // put entries past 4 GiB without writing 4 GiB.
    void Abrir(const std::string& _ACaminho, uint64_t _AInicio = 0);
    // Writes what is buffered and closes; raises EErro when a byte could not be written. Closed afterwards
    // in any case.
    void Fechar();
    // Closes without writing what is buffered and without raising.
    void Abandonar() noexcept;

    bool Aberta() const { return FArquivo.Aberto(); }
    const std::string& Caminho() const { return FCaminho; }
    uint64_t Posicao() const { return FBase + FBuffer.size(); }
    // True when the file is the same one as this archive (same identity: another name of it counts).
    bool MesmoArquivo(const plataforma::TIdentidadeArquivo& _AIdentidade) const;

    void Gravar(const void* _ADados, size_t _ATamanho);
    // Overwrites bytes written before, at _APosicao.
    void Sobrescrever(uint64_t _APosicao, const std::string& _ADados);
    // Drops everything from _APosicao on.
    void Truncar(uint64_t _APosicao);

private:
    plataforma::TArquivo FArquivo;
    std::string FCaminho;
    plataforma::TIdentidadeArquivo FIdentidade;
    std::vector<unsigned char> FBuffer; // bytes from FBase on, not yet in the file
    uint64_t FBase = 0;

    void Descarregar();
    void GravarNoArquivo(const void* dados, size_t tamanho, uint64_t posicao);
    [[noreturn]] void FalhaGravacao(int erro) const;
};
