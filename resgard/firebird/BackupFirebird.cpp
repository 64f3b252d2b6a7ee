#include "resgard/firebird/BackupFirebird.h"

#include "common/EErro.h"
#include "common/Texto.h"
#include "common/U_Funcoes.h"
#include "common/nUtilConfig.h"
#include "common/nUtilMini.h"
#include "platform/Caminhos.h"
#include "resgard/archive/ExecutarCapturando.h"
#include "resgard/core/Resgard_U.h"
#include "resgard/firebird/AlinharVersoes.h"
#include "resgard/firebird/GbakExecucao.h"
#include "resgard/firebird/GbakLinhas.h"
#include "resgard/firebird/MoverBase.h"
#include "resgard/firebird/ResgardAviso.h"

#include <cstdio>

namespace {

constexpr const char* cNaoEncontrado = "gbak.exe não Encontrado.";

// gbak with -y writes its errors only into its log: when nothing was captured from a gbak that did start,
// the log tells what went wrong.
std::string SaidaDaFalha(const TnfrmBackup& job, uint32_t codigo, const std::string& log) {
    if (!job.FLogGBak.empty())
        return job.FLogGBak;
    if (codigo != cCodigoNaoIniciado && ArquivoExiste(log)) {
        std::string texto;
        if (FILE* f = std::fopen(log.c_str(), "rb")) {
            char bloco[4096];
            size_t n;
            while ((n = std::fread(bloco, 1, sizeof bloco, f)) > 0 && texto.size() < (1 << 20))
                texto.append(bloco, n);
            std::fclose(f);
        }
        std::string linhas;
        for (const std::string& linha : DividirLinhas(texto))
            if (!linha.empty())
                AcrescentarTexto(linhas, linha);
        if (!linhas.empty())
            return linhas;
    }
    return cNaoEncontrado;
}

struct TFalha {
    const char* Etapa;      // "Backup:" or "Restore:"
    const char* Titulo;     // the notice's title
    const char* Introducao; // the notice text's first line
};
const TFalha cFalhaBackup{"Backup:", "Falha ao realizar o backup Automático",
                          "Ocorreu uma falha ao realizar o backup Automático do sistema: "};
const TFalha cFalhaRestore{"Restore:", "Falha ao realizar o Restore Automático",
                           "Ocorreu uma falha ao realizar o Restore Automático do sistema: "};

// An interactive run ends with the error; an unattended one leaves a notice and goes on.
void RelatarFalha(TnfrmBackup& job, const TfraFbBase& entrada, const TFalha& falha, const std::string& codigo,
                  const std::string& saida) {
    const std::string linhas =
        std::string(falha.Etapa) + "\r\nError cod: " + codigo + "\r\n" + entrada.AsText(false) + "\r\n" + saida;
    if (!job.FModoAutomatico)
        throw EErro(linhas);
    job.FUltimaExecucaoFalhou = true;
    GravarAviso(job, falha.Titulo, std::string(falha.Introducao) + "\r\n" + linhas);
}

std::string Codigo(uint32_t codigo) {
    return std::to_string(static_cast<int32_t>(codigo));
}

// Swaps the live database for one that gbak makes from the fresh backup; the old file comes back when that
// fails. The database is taken out of use first, so no work committed by others meanwhile can be lost.
void Restaurar(TnfrmBackup& job, TfraFbBase& entrada, const std::string& backup) {
    const std::string base = entrada.EditBase.Texto();
    const std::string velha = CaminhoBaseVelha(base);
    if (ConfigGlobal().GetMardenoBakcupPausado())
        MostrarMensagem("Criar Base velha " + velha);
    if (const uint32_t codigo = DesligarBase(job, entrada); codigo != 0) {
        RelatarFalha(job, entrada, cFalhaRestore, Codigo(codigo),
                     "A base não pôde ser retirada de uso (há outras conexões); nada foi alterado.\r\n" + job.FLogGBak);
        return;
    }
    try {
        MoverBase(base, velha);
    } catch (...) {
        LigarBase(job, entrada);
        throw;
    }
    const std::string log = base + ".log";
    std::remove(log.c_str());
    const std::string linha = LinhaRestauracaoGbak(entrada, backup, log);
    job.FLogGBak.clear();
    if (ConfigGlobal().GetMardenoBakcupPausado())
        MostrarMensagem("Restaurar \r\nBase: " + backup + "\r\nBackup: " + OcultarSenhasDaLinha(linha));
    const uint32_t codigo = ExecutarGbak(job, linha);
    if (codigo != 0) {
        const std::string saida = SaidaDaFalha(job, codigo, log);
        if (ArquivoExiste(base))
            std::remove(base.c_str());
        MoverBase(velha, base);
        LigarBase(job, entrada);
        RelatarFalha(job, entrada, cFalhaRestore, Codigo(codigo), saida);
        return;
    }
    if (ArquivoExiste(velha))
        std::remove(velha.c_str());
    if (job.FModoAutomatico)
        GravarAviso(job, "Backup e restauração realizados com sucesso",
                    "O Backup e restauração Automáticos do sistema foram realizados com sucesso, nenhum problema "
                    "encontrado. ");
}

std::string BackupDaEntrada(TnfrmBackup& job, TfraFbBase& entrada) {
    job.DefinirStatus("GBAK: " + entrada.EditBase.Texto());
    const std::string backup = job.FDirDestino + "Firebird" + plataforma::cSeparador +
                               NomeArquivoBackupFirebird(entrada) + ExtensaoBackupFirebird(entrada);
    const std::string log = backup + ".log";
    std::remove(log.c_str());
    const uint32_t codigo = ExecutarGbak(job, LinhaBackupGbak(entrada, backup, log));
    if (codigo != 0)
        RelatarFalha(job, entrada, cFalhaBackup, Codigo(codigo), SaidaDaFalha(job, codigo, log));
    else if (job.CheckBoxRestore.Marcado())
        Restaurar(job, entrada, backup);
    else if (job.FModoAutomatico)
        GravarAviso(job, "Backup realizado com sucesso",
                    "O Backup Automático do sistema foi realizado com sucesso, nenhum problema encontrado. ");
    return backup;
}

} // namespace

std::vector<std::string> BackupFirebird(TnfrmBackup& _AJob) {
    std::vector<std::string> backups;
    CriarPastas(_AJob.FDirDestino + "Firebird" + plataforma::cSeparador);
    _AJob.DefinirProgressoMaximo(static_cast<int64_t>(_AJob.Entradas().size()));
    AlinharVersoesFirebird();
    for (size_t i = 0; i < _AJob.Entradas().size(); ++i) {
        backups.push_back(BackupDaEntrada(_AJob, *_AJob.Entradas()[i]));
        _AJob.DefinirProgressoPosicao(static_cast<int64_t>(i + 1));
    }
    return backups;
}

void GravarAviso(TnfrmBackup& _AJob, const std::string& _ATitulo, const std::string& _ATexto) {
    TfraFbBase& primeira = *_AJob.Entradas().at(0);
    primeira.MostrarSenha();
    struct TOcultar {
        TfraFbBase& Entrada;
        ~TOcultar() { Entrada.OcultarSenha(); }
    } ocultar{primeira};
    TResgardAviso::GravarErro(primeira.EditServidor.Texto(), primeira.EditPorta.Texto(), primeira.EditBase.Texto(),
                              primeira.EditUser.Texto(), primeira.EditSenha.Texto(), _ATitulo, _ATexto);
}
