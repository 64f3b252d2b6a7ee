#pragma once

// A file opened for reading into an archive, closed when the object ends. Its failures are the file's own
// (EErroFonteZip): the archive leaves the file out and goes on.

#include "common/EErro.h"
#include "platform/Arquivo.h"

#include <cstddef>
#include <cstdint>
#include <string>

// A file to add could not be opened or read: the archive was cut back to the entry before and can go on.
class EErroFonteZip : public EErro {
public:
    using EErro::EErro;
};

class TArquivoLido {
public:
    // Opens without following the caller into a wait: a FIFO that slipped into the list does not block.
    explicit TArquivoLido(const std::string& _ACaminho);
    TArquivoLido(const TArquivoLido&) = delete;
    TArquivoLido& operator=(const TArquivoLido&) = delete;

    // The file's status; raises EErroFonteZip when it cannot be had.
    plataforma::TInfoArquivo Informacoes() const;
    // Reads up to _ATamanho bytes from _APosicao on, fewer only at the end of the file (0 there).
    size_t Ler(unsigned char* _ADestino, size_t _ATamanho, uint64_t _APosicao) const;

private:
    std::string FCaminho;
    plataforma::TArquivo FArquivo;
};
