// Packs a folder as the archiving stage does: walk it, then add every file under its full path.
#include "common/EErro.h"
#include "resgard/archive/ListarArquivos.h"
#include "resgard/archive/TEscritorZip.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "uso: %s arquivo.zip pasta\n", argv[0]);
        return 2;
    }
    try {
        TListaArquivos arquivos;
        ListarArquivos(argv[2], "", "", &arquivos, nullptr, true, nullptr, nullptr, false);
        TEscritorZip escritor;
        escritor.Abrir(argv[1]);
        for (const TArquivoListado& arquivo : arquivos)
            escritor.Adicionar(arquivo.Caminho, arquivo.Caminho.substr(1));
        escritor.Fechar();
    } catch (const EErro& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
