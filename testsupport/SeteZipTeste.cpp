/*
 * Polls pgrep for a 7-Zip command line packing into a test's folder, every 50 ms for up to 20 s.
 */
#include "testsupport/SeteZipTeste.h"

#include <chrono>
#include <stdexcept>
#include <thread>

std::string Padrao7Zip(const TPastaTemporaria& _APasta) {
    // The brackets match 7zz but not the pattern's own text, so pgrep's shell never matches
    // itself.
    return "'[7]zz a .*" + _APasta.Caminho() + "'";
}

bool SeteZipRodando(const TPastaTemporaria& _APasta) {
    int codigo = -1;
    ExecutarTeste("pgrep -f " + Padrao7Zip(_APasta), &codigo);
    // The shell exits 127 when pgrep is absent.
    if (codigo == 127)
        throw std::runtime_error("pgrep faltando");
    return codigo == 0;
}

bool AguardarSeteZip(const TPastaTemporaria& _APasta) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!SeteZipRodando(_APasta) && std::chrono::steady_clock::now() < limite)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return SeteZipRodando(_APasta);
}
