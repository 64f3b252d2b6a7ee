#include "resgard/firebird/BackupFirebird.h"

#include "common/EErro.h"
#include "common/U_Funcoes.h"
#include "common/nUtilMini.h"
#include "platform/Caminhos.h"
#include "platform/Recursos.h"
#include "resgard/core/Resgard_U.h"
#include "resgard/firebird/AlinharVersoes.h"
#include "resgard/firebird/BackupGbak.h"
#include "resgard/firebird/FalhaGbak.h"
#include "resgard/firebird/GbakLinhas.h"
#include "resgard/firebird/LocalBase.h"
#include "resgard/firebird/Reconstrucao.h"
#include "resgard/firebird/RecuperacaoReconstrucao.h"
#include "resgard/firebird/ResgardAviso.h"

namespace {

void AvisarSucesso(TnfrmBackup& job, bool reconstruida) {
    if (!job.FModoAutomatico)
        return;
    if (reconstruida)
        EscreverAviso(job, "Backup e restauração realizados com sucesso",
                      "O Backup e restauração Automáticos do sistema foram realizados com sucesso, nenhum problema "
                      "encontrado. ");
    else
        EscreverAviso(job, "Backup realizado com sucesso",
                      "O Backup Automático do sistema foi realizado com sucesso, nenhum problema encontrado. ");
}

// The backup alone. A backup that failed leaves no file, so nothing of it is archived.
bool SomenteBackup(TnfrmBackup& job, TfraFbBase& entrada, const std::string& backup, std::string& relatada) {
    const TExecucaoGbak execucao = FazerBackupGbak(job, entrada, LocalBase(entrada), backup);
    if (execucao.Codigo == 0)
        return true;
    RelatarFalha(job, entrada, cFalhaBackup, CodigoFalha(execucao.Codigo), SaidaFalhaGbak(job, execucao), relatada);
    return false;
}

// A run that rebuilds the database takes it out of use before the backup starts (Reconstrucao.h); a database
// that cannot be rebuilt safely is only backed up, and the refusal reported.
void BackupComReconstrucao(TnfrmBackup& job, TfraFbBase& entrada, size_t indice, const std::string& backup,
                           const std::string& bloqueio, std::string& relatada) {
    std::string motivo = bloqueio.empty() ? MotivoSemReconstrucao(job, entrada) : bloqueio;
    std::string codigo = "-1";
    if (motivo.empty()) {
        const TResultadoReconstrucao resultado = Reconstruir(job, entrada, indice, backup);
        switch (resultado.Desfecho) {
        case TDesfechoReconstrucao::Feita:
            AvisarSucesso(job, true);
            return;
        case TDesfechoReconstrucao::FalhaBackup:
            RelatarFalha(job, entrada, cFalhaBackup, resultado.Codigo, resultado.Texto, relatada);
            return;
        case TDesfechoReconstrucao::Recusada:
        case TDesfechoReconstrucao::FalhaRestauracao:
            RelatarFalha(job, entrada, cFalhaRestore, resultado.Codigo, resultado.Texto, relatada);
            return;
        case TDesfechoReconstrucao::NaoTentada:
            motivo = resultado.Texto;
            codigo = resultado.Codigo;
            break;
        }
    }
    if (SomenteBackup(job, entrada, backup, relatada))
        RelatarFalha(job, entrada, cFalhaRestore, codigo, motivo, relatada);
}

// A rebuild of an earlier run that died half way is put right first; while its record stays (the database
// could not be brought back), this run rebuilds nothing.
std::string RecuperarAntesDaExecucao(TnfrmBackup& job) {
    const TRecuperacaoReconstrucao recuperacao = RecuperarReconstrucao(job);
    if (!recuperacao.Havia)
        return {};
    job.Interface().RelatarFalha(recuperacao.Texto);
    NotaExecucao(job, recuperacao.Texto);
    if (!recuperacao.Pendente)
        return {};
    return "A reconstrução interrompida de uma execução anterior não pôde ser desfeita; nenhuma base é "
           "reconstruída até que seja.\r\n" +
           recuperacao.Texto;
}

} // namespace

std::vector<std::string> BackupFirebird(TnfrmBackup& _AJob) {
    std::vector<std::string> backups;
    if (_AJob.CheckBoxRestore.Marcado() && !_AJob.Entradas().empty() && !plataforma::cReconstrucaoDisponivel)
        throw EErro("A opção \"Restore ao Finalizar\" ainda não está disponível nesta versão para Windows: "
                    "desmarque-a no trabalho para fazer o backup das bases.");
    const std::string pasta = _AJob.FDirDestino + "Firebird" + plataforma::cSeparador;
    CriarPastas(pasta);
    _AJob.DefinirProgressoMaximo(static_cast<int64_t>(_AJob.Entradas().size()));
    // The alignment asks the client library its version: a job without databases needs no Firebird on the
    // machine at all.
    if (!_AJob.Entradas().empty())
        AlinharVersoesFirebird();
    const bool reconstruir = _AJob.CheckBoxRestore.Marcado();
    const std::string bloqueio = RecuperarAntesDaExecucao(_AJob);
    const std::vector<std::string> nomes = NomesBackupsFirebird(_AJob.Entradas());
    for (size_t i = 0; i < _AJob.Entradas().size(); ++i) {
        TfraFbBase& entrada = *_AJob.Entradas()[i];
        _AJob.DefinirStatus("GBAK: " + entrada.EditBase.Texto());
        const std::string backup = pasta + nomes[i];
        std::string falha;
        if (reconstruir)
            BackupComReconstrucao(_AJob, entrada, i, backup, bloqueio, falha);
        else if (SomenteBackup(_AJob, entrada, backup, falha))
            AvisarSucesso(_AJob, false);
        backups.push_back(backup);
        if (_AJob.FObservadorExecucao != nullptr)
            _AJob.FObservadorExecucao->BaseConcluida(entrada, falha);
        _AJob.DefinirProgressoPosicao(static_cast<int64_t>(i + 1));
    }
    return backups;
}

// The same user and password as the tools get: the entry's, or SYSDBA and the configured default.
void GravarAviso(TnfrmBackup& _AJob, const std::string& _ATitulo, const std::string& _ATexto) {
    const TfraFbBase& primeira = *_AJob.Entradas().at(0);
    TResgardAviso::GravarErro(primeira.EditServidor.Texto(), primeira.EditPorta.Texto(), primeira.EditBase.Texto(),
                              UsuarioFirebird(primeira), SenhaFirebird(primeira), _ATitulo, _ATexto);
}
