// quadrel [/Produto:<produto>] [/auto /Base:<servidor/porta:caminho>] [/Conversao:<arquivo>]
// The start program of the SQL command executor; see the README.

#include "platform/LocalidadeCaracteres.h"
#include "quadrel/core/Quadrel.h"
#include "quadrel/gui/TModulosMardeno.h"
#include "quadrel/modulos/ChecarMidas.h"

#include <cstdlib>
#include <iostream>

namespace {

bool TemTela() {
    for (const char* variavel : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (const char* valor = std::getenv(variavel); valor != nullptr && *valor != '\0')
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv) {
    plataforma::DefinirLocalidadeCaracteres();
    if (!TemTela()) {
        std::cerr << "O executor de comandos SQL precisa de uma tela (DISPLAY ou WAYLAND_DISPLAY); numa execução "
                     "sem tela, use QT_QPA_PLATFORM=offscreen."
                  << std::endl;
        return 2;
    }
    int codigo = 2;
    {
        TModulosMardeno modulos(argc, argv, std::cerr);
        try {
            codigo = CodigoSaida(ExecutarQuadrel(modulos));
        } catch (const std::exception& erro) {
            modulos.MostrarErro(erro.what());
        }
    }
    EncerrarMotorDados();
    return codigo;
}
