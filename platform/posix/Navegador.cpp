#include "platform/Navegador.h"

#include "platform/Visualizador.h"

namespace plataforma {

namespace {

// The desktop's opener takes addresses as well as files.
class TNavegadorSistema : public TNavegador {
public:
    void AbrirEndereco(const std::string& _AEndereco) override { AbrirComVisualizador(_AEndereco); }
};

} // namespace

TNavegador& NavegadorDoSistema() {
    static TNavegadorSistema navegador;
    return navegador;
}

} // namespace plataforma
