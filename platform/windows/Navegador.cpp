#include "platform/Navegador.h"

#include "platform/Visualizador.h"

namespace plataforma {

namespace {

// The shell opens addresses with the default browser, as it opens files with their viewers.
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
