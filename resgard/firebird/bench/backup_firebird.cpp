// Backs one database up through BackupFirebird, as a run does.
// Usage: bench_backup_firebird SERVER PORT DATABASE PASSWORD DESTINATION_FOLDER/

#include "resgard/core/Resgard_U.h"
#include "resgard/core/TInterfaceMuda.h"
#include "resgard/firebird/BackupFirebird.h"

#include <iostream>

int main(int argc, char** argv) {
    if (argc != 6) {
        std::cerr << "uso: bench_backup_firebird SERVIDOR PORTA BASE SENHA PASTA_DESTINO/\n";
        return 2;
    }
    TInterfaceMuda ui;
    TnfrmBackup job(ui);
    TfraFbBase& e = job.AdicionarBaseFb();
    e.EditServidor.DefinirTexto(argv[1]);
    e.EditPorta.DefinirTexto(argv[2]);
    e.EditBase.DefinirTexto(argv[3]);
    e.EditSenha.DefinirTexto(argv[4]);
    job.FDirDestino = argv[5];
    try {
        BackupFirebird(job);
    } catch (const std::exception& erro) {
        std::cerr << erro.what() << "\n";
        return 1;
    }
    return 0;
}
