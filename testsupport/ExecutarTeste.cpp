/*
 * Runs a shell command through popen and collects all of its standard output. It gives back the
 * exit code when the command exited normally, and -1 when it did not.
 */
#include "testsupport/PastaTemporaria.h"

#include <cstdio>
#include <stdexcept>
#include <sys/wait.h>

std::string ExecutarTeste(const std::string& _AComando, int* _ACodigo) {
    std::string saida;
    FILE* processo = ::popen(_AComando.c_str(), "r");
    if (processo == nullptr)
        throw std::runtime_error("popen falhou: " + _AComando);
    char bloco[4096];
    size_t n;
    while ((n = std::fread(bloco, 1, sizeof bloco, processo)) > 0)
        saida.append(bloco, n);
    const int estado = ::pclose(processo);
    if (_ACodigo != nullptr)
        *_ACodigo = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    return saida;
}
