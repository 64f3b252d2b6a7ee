#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A fresh folder under /tmp, removed with everything in it when the object ends.
class TPastaTemporaria {
public:
    TPastaTemporaria();
    ~TPastaTemporaria();
    TPastaTemporaria(const TPastaTemporaria&) = delete;
    TPastaTemporaria& operator=(const TPastaTemporaria&) = delete;

    // The folder, with its trailing separator.
    const std::string& Caminho() const { return FCaminho; }
    std::string operator/(const std::string& _ANome) const { return FCaminho + _ANome; }

private:
    std::string FCaminho;
};

// Whole file as bytes; throws when it cannot be read.
std::string LerArquivoTeste(const std::string& _ACaminho);
// Writes the bytes, creating the folders.
void GravarArquivoTeste(const std::string& _ACaminho, const std::string& _ABytes);
// Runs a shell command and returns its standard output; exit code in _ACodigo when given.
std::string ExecutarTeste(const std::string& _AComando, int* _ACodigo = nullptr);
bool ArquivoExisteTeste(const std::string& _ACaminho);
// _ATamanho pseudo-random bytes, the same for the same _ASemente (content that does not compress).
std::string BytesAleatoriosTeste(size_t _ATamanho, uint64_t _ASemente);
