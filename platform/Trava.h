#pragma once

// An advisory lock on a file: held while the object lives, and released by the system however the program
// ends, a killed program included.

#include <cstdint>
#include <string>

namespace plataforma {

class TTravaArquivo {
public:
    TTravaArquivo() = default;
    ~TTravaArquivo();
    TTravaArquivo(const TTravaArquivo&) = delete;
    TTravaArquivo& operator=(const TTravaArquivo&) = delete;

    // Opens the file (creating it, readable by everyone, when _ACriar is set) and takes the exclusive lock
    // without waiting. Returns 0, a code of kind TTipoErro::Ocupado when someone else holds it, or the platform's
    // error code.
    int Travar(const std::string& _ACaminho, bool _ACriar);
    bool Travada() const { return FNativo != -1; }

private:
    intptr_t FNativo = -1; // the descriptor here, the handle on Windows; the lock goes with it
};

} // namespace plataforma
