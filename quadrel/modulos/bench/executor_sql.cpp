// Runs one query through the executor's engine, as the window does, and reads either its first portion of rows
// (what the grid shows first) or all of them (what a grid without portions would hold).
// Usage: bench_executor_sql DATABASE USER primeira|todas "SELECT ..."   (password in ISC_PASSWORD)
// Prints the rows read and the seconds to the first portion and to the end.

#include "quadrel/modulos/ExecutorSql.h"
#include "quadrel/modulos/nDMConexao.h"

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    const std::string modo = argc == 5 ? argv[3] : "";
    if (modo != "primeira" && modo != "todas") {
        std::cerr << "uso: bench_executor_sql BASE USUARIO primeira|todas \"SELECT ...\"\n";
        return 2;
    }
    const char* senha = std::getenv("ISC_PASSWORD");
    using Relogio = std::chrono::steady_clock;
    const auto inicio = Relogio::now();
    try {
        TnDMConexao conexao;
        conexao.Conectar({"", "", argv[1], argv[2], senha != nullptr ? senha : ""});
        TExecutorSql executor(conexao.Conexao());
        executor.Executar(argv[4]);
        size_t linhas = executor.BuscarLinhas(200).size();
        const std::chrono::duration<double> primeira = Relogio::now() - inicio;
        while (modo == "todas" && executor.HaMaisLinhas()) {
            // Kept, as a grid that holds every row would.
            static std::vector<TLinhaSql> todas;
            auto porcao = executor.BuscarLinhas(200);
            linhas += porcao.size();
            todas.insert(todas.end(), std::make_move_iterator(porcao.begin()), std::make_move_iterator(porcao.end()));
        }
        const std::chrono::duration<double> total = Relogio::now() - inicio;
        std::cout << modo << ": " << linhas << " linhas, primeira porção em " << primeira.count() << " s, fim em "
                  << total.count() << " s\n";
    } catch (const std::exception& erro) {
        std::cerr << erro.what() << "\n";
        return 1;
    }
    return 0;
}
