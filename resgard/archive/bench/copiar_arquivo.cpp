// Copies one file with CopiarArquivo, as the copies into further destination folders do.
#include "common/U_Funcoes.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "uso: %s origem destino\n", argv[0]);
        return 2;
    }
    if (!CopiarArquivo(argv[1], argv[2], false)) {
        std::fprintf(stderr, "%s\n", UltimoErroWindows().c_str());
        return 1;
    }
    return 0;
}
