/*
 * Takes a job's lock on "<job>.lock", falling back to the job file itself; a lock another process
 * holds becomes an EErro.
 */
#include "resgard/run/TravaTrabalho.h"

#include "common/EErro.h"
#include "platform/ErroSistema.h"

std::string ArquivoTravaTrabalho(const std::string& _ANomeArquivo) {
    return _ANomeArquivo + ".lock";
}

TTravaTrabalho::TTravaTrabalho(const std::string& _ANomeArquivo) {
    if (_ANomeArquivo.empty())
        return;
    int erro = FTrava.Travar(ArquivoTravaTrabalho(_ANomeArquivo), true);
    // Only a failure other than Ocupado tries the job file; a busy lock file stops there.
    if (erro != 0 && !plataforma::EhErro(erro, plataforma::TTipoErro::Ocupado))
        erro = FTrava.Travar(_ANomeArquivo, false);
    if (plataforma::EhErro(erro, plataforma::TTipoErro::Ocupado))
        throw EErro("O trabalho \"" + _ANomeArquivo + "\" já está em execução em outro processo.");
}
