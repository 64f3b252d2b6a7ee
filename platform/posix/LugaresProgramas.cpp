/*
 * Lists the paths of the 7-Zip executables found through LocalizarPrograma, 7zz before 7z,
 * skipping names not found.
 */
#include "platform/LugaresProgramas.h"

#include "platform/Processo.h"

namespace plataforma {

std::vector<std::string> LugaresSeteZip() {
    std::vector<std::string> lugares;
    for (const char* nome : {"7zz", "7z"})
        if (std::string caminho = LocalizarPrograma(nome); !caminho.empty())
            lugares.push_back(std::move(caminho));
    return lugares;
}

} // namespace plataforma
