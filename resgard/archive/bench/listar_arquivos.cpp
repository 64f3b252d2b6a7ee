// Prints the size of every file below a folder, one a line, as `find DIR -type f -printf '%s\n'` does.
#include "common/ListarArquivos.h"

#include <cinttypes>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "uso: %s pasta\n", argv[0]);
        return 2;
    }
    TListaArquivos arquivos;
    ListarArquivos(argv[1], "", "", &arquivos, nullptr, true, nullptr, nullptr, false);
    for (const TArquivoListado& arquivo : arquivos)
        std::printf("%" PRId64 "\n", arquivo.Valor);
    return 0;
}
