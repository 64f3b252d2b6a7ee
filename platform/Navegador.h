#pragma once

#include <string>

namespace plataforma {

// The user's web browser.
class TNavegador {
public:
    virtual ~TNavegador() = default;
    // Opens the address in the default browser and returns at once; the browser lives on after us. Every
    // failure (no browser, no desktop) is silent.
    virtual void AbrirEndereco(const std::string& _AEndereco) = 0;
};

// The desktop's own opener.
TNavegador& NavegadorDoSistema();

} // namespace plataforma
