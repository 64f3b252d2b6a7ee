// Uploads one file through the FTP stage, as a run would: bench_enviar_ftp HOST USER FOLDER FILE [ativo]
// The password comes from the environment variable SENHA_FTP, so that it shows in no process listing.

#include "common/U_Funcoes.h"
#include "resgard/core/Resgard_U.h"
#include "resgard/core/TInterfaceMuda.h"
#include "resgard/transfer/EnviarFTP.h"

#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc < 5) {
        std::cerr << "uso: bench_enviar_ftp HOST USUARIO PASTA ARQUIVO [ativo]\n";
        return 2;
    }
    TInterfaceMuda interface;
    TnfrmBackup job(interface);
    const char* senha = std::getenv("SENHA_FTP");
    job.EditHost.DefinirTexto(argv[1]);
    job.EditUsuario.DefinirTexto(argv[2]);
    job.EditSenhaServidor.DefinirTexto(senha != nullptr ? senha : "");
    job.EditDiretorio.DefinirTexto(argv[3]);
    job.CheckBoxModoPassivo.DefinirMarcado(argc < 6 || std::string(argv[5]) != "ativo");
    job.FDirDestino = PastaDoCaminho(argv[4]);
    TListaBackupFile grupos;
    grupos.push_back(std::make_unique<TBackupFile>());
    grupos.back()->FileBackup.push_back(NomeDoCaminho(argv[4]));
    EnviarFTP(job, grupos);
    if (!job.FErro.empty()) {
        std::cerr << job.FErro << "\n";
        return 1;
    }
    return 0;
}
