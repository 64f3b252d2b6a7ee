#pragma once

// A file stream for wide-text callers over 8-bit files: reading turns each ANSI byte into one UTF-16 code
// unit; writing takes an 8-bit or a 16-bit text and writes ANSI bytes.

#include "platform/Arquivo.h"

#include <cstddef>
#include <string>

class TnFileStreamNotUnicodeMini {
public:
    enum class TModo { Leitura, Criacao, LeituraEscrita };

    // Raises EErro with the platform's message when the file cannot be opened.
    TnFileStreamNotUnicodeMini(const std::string& _AArquivo, TModo _AModo);
    ~TnFileStreamNotUnicodeMini();
    TnFileStreamNotUnicodeMini(const TnFileStreamNotUnicodeMini&) = delete;
    TnFileStreamNotUnicodeMini& operator=(const TnFileStreamNotUnicodeMini&) = delete;

    // Reads up to _AQuantidade bytes and puts as many UTF-16 code units into _ABuffer (2 bytes each);
    // returns the number of bytes read from the file.
    size_t Read(void* _ABuffer, size_t _AQuantidade);
    // _ABuffer holds a text of _AQuantidade characters, 8-bit or 16-bit (told apart by where its zero
    // terminator falls); writes it as ANSI bytes and returns _AQuantidade.
    size_t Write(const void* _ABuffer, size_t _AQuantidade);

private:
    plataforma::TArquivo FDados;
    std::string FArquivo;
};
