#pragma once

// An advisory lock on a file: held while the object lives, and released by the system however the program
// ends, a killed program included.

#include "platform/Descritor.h"

#include <string>

namespace plataforma {

class TTravaArquivo {
public:
    // Opens the file (creating it, readable by everyone, when _ACriar is set) and takes the exclusive lock
    // without waiting. Returns 0, a code of kind TTipoErro::Ocupado when someone else holds it, or the platform's
    // error code.
    int Travar(const std::string& _ACaminho, bool _ACriar);
    bool Travada() const { return FDescritor.Aberto(); }

private:
    TDescritor FDescritor;
};

} // namespace plataforma
