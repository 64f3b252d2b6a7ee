// Runs a command (a whole run of the program) and meanwhile tries, every 10 ms, what the product does: a new
// connection to the database as an ordinary user. Prints how long the run took and for how long the database
// could not be reached (from the first refused connection to the last one that followed it).
// Usage: bench_fora_de_uso CONEXAO USUARIO SENHA -- PROGRAMA ARGUMENTOS...

#include "common/firebird/ClienteFirebird.h"
#include "platform/Processo.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace {

bool Conecta(const std::string& _AConexao, const std::string& _AUsuario, const std::string& _ASenha) {
    TClienteFirebird cliente;
    try {
        TFb<Firebird::IAttachment> conexao(ConectarFb(cliente, _AConexao, _AUsuario, _ASenha));
        conexao->detach(cliente.St());
        conexao.Soltar();
        return true;
    } catch (const Firebird::FbException&) {
        return false;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 6 || std::string(argv[4]) != "--") {
        std::cerr << "uso: bench_fora_de_uso CONEXAO USUARIO SENHA -- PROGRAMA ARGUMENTOS...\n";
        return 2;
    }
    const std::string conexao = argv[1], usuario = argv[2], senha = argv[3];
    std::vector<std::string> argumentos(argv + 5, argv + argc);
    using relogio = std::chrono::steady_clock;
    const auto inicio = relogio::now();
    plataforma::TProcesso programa;
    if (programa.Iniciar(argumentos[0], argumentos) != 0) {
        std::cerr << "não foi possível iniciar " << argumentos[0] << "\n";
        return 2;
    }
    relogio::time_point primeiraRecusa{}, ultimaRecusa{};
    bool recusou = false;
    while (!programa.JaTerminou()) {
        const auto tentativa = relogio::now();
        if (!Conecta(conexao, usuario, senha)) {
            if (!recusou)
                primeiraRecusa = tentativa;
            recusou = true;
            ultimaRecusa = relogio::now();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const plataforma::TFimProcesso fim = programa.Aguardar();
    const double total = std::chrono::duration<double>(relogio::now() - inicio).count();
    const double foraDeUso = recusou ? std::chrono::duration<double>(ultimaRecusa - primeiraRecusa).count() : 0.0;
    std::printf("%.2f %.2f %d\n", foraDeUso, total, fim.PorSinal ? 128 + fim.Codigo : fim.Codigo);
    return 0;
}
