// Cuts a file into parts as the e-mail stage does: bench_dividir_arquivo FILE PART_SIZE TARGET_FOLDER

#include "resgard/transfer/nUtilEnviarEmailDireto.h"

#include <exception>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "uso: bench_dividir_arquivo ARQUIVO TAMANHO_PARTE PASTA\n";
        return 2;
    }
    try {
        std::cout << DividirArquivo(argv[1], std::stoll(argv[2]), argv[3], nullptr) << " partes\n";
        return 0;
    } catch (const std::exception& erro) {
        std::cerr << erro.what() << "\n";
        return 1;
    }
}
