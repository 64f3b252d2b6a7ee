#pragma once

// A temporary file that never outlives its owner, nor the program when a termination signal ends it.

#include "platform/Arquivo.h"

#include <memory>
#include <string>

namespace plataforma {

class TArquivoTermino;

// A new file "<prefixo><6 random letters>" (never an existing name, never through a planted link), readable
// by its owner only, open for reading and writing, and removed when the object ends unless Manter() was
// called.
class TArquivoTemporario {
public:
    TArquivoTemporario();
    ~TArquivoTemporario();
    TArquivoTemporario(const TArquivoTemporario&) = delete;
    TArquivoTemporario& operator=(const TArquivoTemporario&) = delete;

    // 0 or the platform's error code.
    int Criar(const std::string& _APrefixo);
    TArquivo& Arquivo() { return FArquivo; }
    const std::string& Caminho() const { return FCaminho; }
    // The file stays (renamed into its place, say): the object no longer removes it.
    void Manter();

private:
    std::string FCaminho;
    TArquivo FArquivo;
    std::unique_ptr<TArquivoTermino> FTermino;
};

} // namespace plataforma
