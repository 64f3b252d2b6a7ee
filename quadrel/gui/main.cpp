// quadrel [/Produto:<produto>] [/auto /Base:<servidor/porta:caminho>] [/Conversao:<arquivo>]
// The start program of the SQL command executor; see the README. SIGTERM, SIGINT and SIGHUP roll the open work
// back and end it with 128 + the signal's number.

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
    int sinal = 0;
    {
        TModulosMardeno modulos(argc, argv, std::cerr);
        modulos.AtenderSinaisTermino();
        try {
            codigo = CodigoSaida(ExecutarQuadrel(modulos));
        } catch (const std::exception& erro) {
            modulos.MostrarErro(erro.what());
        }
        // Ended by SIGTERM, SIGINT or SIGHUP: the console that started us learns what became of the work.
        sinal = modulos.SinalTermino();
        if (sinal != 0)
            std::cerr << modulos.LinhaEncerramento() << std::endl;
    }
    EncerrarMotorDados();
    return sinal != 0 ? 128 + sinal : codigo;
}
