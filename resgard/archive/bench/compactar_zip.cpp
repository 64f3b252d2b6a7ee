// Packs a folder as the archiving stage does: walk it, then add every file under its full path. An optional
// third argument sets the number of threads (default: every processor online).
#include "common/EErro.h"
#include "common/ListarArquivos.h"
#include "resgard/archive/TEscritorZip.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "uso: %s arquivo.zip pasta [threads]\n", argv[0]);
        return 2;
    }
    try {
        TOpcoesZip opcoes;
        if (argc == 4)
            opcoes.Threads = static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10));
        TListaArquivos arquivos;
        ListarArquivos(argv[2], "", "", &arquivos, nullptr, true, nullptr, nullptr, false);
        TEscritorZip escritor({}, opcoes);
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
