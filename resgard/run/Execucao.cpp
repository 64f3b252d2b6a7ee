/*
 * Runs a backup job's stages in order and reports their outcome. The start handler takes the job's
 * lock, registers the run as running, then goes through destinations, database backups, command
 * lines, grouping, compression, copies and transfers. TExecucao holds one run's groups and timer;
 * through its destructor it also puts back the pointer, progress bar and working folder when a
 * stage throws. After the stages come the summary, the hibernation offer, the error display with
 * its copy retries and the optional deletion from the first destination. The cancel handler only
 * raises flags.
 */
#include "resgard/run/Execucao.h"

#include "common/EErro.h"
#include "common/Texto.h"
#include "common/U_Funcoes.h"
#include "common/nFormatoDataHora.h"
#include "platform/CaminhosUtf8.h"
#include "platform/OperacoesArquivo.h"
#include "resgard/archive/Compactar.h"
#include "resgard/archive/ExecutarLinhaComando.h"
#include "resgard/archive/SeteZip.h"
#include "resgard/core/Destinos.h"
#include "resgard/core/Resgard_U.h"
#include "resgard/firebird/BackupFirebird.h"
#include "resgard/run/TravaTrabalho.h"
#include "resgard/system/Hibernacao.h"
#include "resgard/transfer/EnviarEmail.h"
#include "resgard/transfer/EnviarFTP.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

namespace {

// The jobs whose start button is detached.
std::set<const TnfrmBackup*>& Executando() {
    // Keyed by address; an entry lives from TExecucao's construction to its Finalizar, and
    // ButtonIniciarResgardClick ignores a click for a job found here.
    static std::set<const TnfrmBackup*> jobs;
    return jobs;
}

// What a run owns from its start to its end, and the window state put back on every way out.
class TExecucao {
public:
    explicit TExecucao(TnfrmBackup& job) : FJob(job) {
        Executando().insert(&job);
        std::error_code erro;
        const std::filesystem::path pasta = std::filesystem::current_path(erro);
        // Finalizar restores this folder only when reading it here succeeded.
        if (!erro)
            FPastaAnterior = plataforma::Utf8DeCaminho(pasta);
        IniciarCronometro(Cronometro);
        // Clearing the error text and the failure flag makes each run's outcome its own;
        // MostrarErros sets the flag again.
        job.FErro.clear();
        job.FUltimaExecucaoFalhou = false;
        job.MostrarProgresso(true);
        job.Interface().CursorEspera(true);
    }
    // Covers a stage that throws; FFinalizada lets the explicit call and this one run the body
    // once.
    ~TExecucao() { Finalizar(); }
    TExecucao(const TExecucao&) = delete;
    TExecucao& operator=(const TExecucao&) = delete;

    // Default pointer, progress bar hidden, working folder and start button back.
    void Finalizar() {
        if (FFinalizada)
            return;
        FFinalizada = true;
        FJob.Interface().CursorEspera(false);
        FJob.MostrarProgresso(false);
        std::error_code erro;
        if (!FPastaAnterior.empty())
            std::filesystem::current_path(plataforma::CaminhoDeUtf8(FPastaAnterior), erro);
        Executando().erase(&FJob);
    }

    TListaBackupFile Grupos;
    TCronometro Cronometro;

private:
    TnfrmBackup& FJob;
    std::string FPastaAnterior;
    bool FFinalizada = false;
};

void RemoverFontesVazias(TnfrmBackup& job) {
    const auto linhas = job.MemoBackup.Linhas();
    for (size_t i = linhas.size(); i-- > 0;)
        if (linhas[i].empty())
            job.MemoBackup.ApagarLinha(i);
}

// The archive names of every group, which the archivers keep only for the archives they made.
std::vector<std::string> NomesDosArquivos(const TListaBackupFile& grupos) {
    std::vector<std::string> nomes;
    for (const auto& grupo : grupos)
        nomes.insert(nomes.end(), grupo->FileBackup.begin(), grupo->FileBackup.end());
    return nomes;
}

void AvisarArquivos(TnfrmBackup& job, const std::vector<std::string>& previstos, const TListaBackupFile& grupos) {
    if (job.FObservadorExecucao == nullptr)
        return;
    const std::vector<std::string> feitos = NomesDosArquivos(grupos);
    // Each expected name is reported under the destination folder with whether Compactar kept it.
    for (const std::string& nome : previstos)
        job.FObservadorExecucao->ArquivoConcluido(job.FDirDestino + nome,
                                                  std::find(feitos.begin(), feitos.end(), nome) != feitos.end());
}

void AvisarErros(TnfrmBackup& job, bool repeticao) {
    if (job.FObservadorExecucao != nullptr)
        job.FObservadorExecucao->ErrosColetados(job.FErro, repeticao);
}

void ApagarBackupsFirebird(const std::vector<std::string>& backups) {
    for (const std::string& caminho : backups)
        plataforma::ApagarArquivo(caminho);
}

// The stages up to the transfers; an error ends the run.
void ExecutarEstagios(TnfrmBackup& job, TExecucao& execucao) {
    AjustarDestinos(job);
    // After AjustarDestinos, the first destination line is the prefix for archive names in
    // AvisarArquivos and MostrarResumo; with no lines the prefix is empty.
    job.FDirDestino = job.EditDestino.Linhas().empty() ? std::string() : job.EditDestino.Linhas()[0];
    const std::vector<std::string> backups = BackupFirebird(job);
    ExecutarLinhasComando(job);
    RemoverFontesVazias(job);
    // This check throws only after the database backups and command lines have run, so the run
    // ends before any grouping.
    if (job.CheckBoxUsar7Zip.Marcado() && !Localizar7Zip(job))
        throw EErro("7-Zip\\7z.exe não encontrado.");
    // Group 0 takes the database backup files before MontarArquivosBackup fills the groups; groups
    // left with no items are dropped after it.
    execucao.Grupos.push_back(std::make_unique<TBackupFile>());
    // A database whose backup failed left no file; its failure is reported already (a notice or an error).
    for (const std::string& backup : backups)
        if (ArquivoExiste(backup))
            execucao.Grupos[0]->BackupItems.push_back(std::make_unique<TBackupItem>(backup));
    MontarArquivosBackup(job, execucao.Grupos);
    std::erase_if(execucao.Grupos, [](const auto& g) { return g->BackupItems.empty(); });
    // Taken before Compactar so AvisarArquivos can tell planned archives from those made.
    const std::vector<std::string> previstos = NomesDosArquivos(execucao.Grupos);
    Compactar(job, execucao.Grupos);
    AvisarArquivos(job, previstos, execucao.Grupos);
    ApagarBackupsFirebird(backups);
    CopiarParaDestinos(job, execucao.Grupos);
    if (job.CheckBoxCopiarServidor.Marcado())
        EnviarFTP(job, execucao.Grupos);
    if (job.CheckBoxEnviarEmail.Marcado())
        EnviarEmail(job, execucao.Grupos);
}

// A retry repeats copies only: any other entry of the error text (an archive, a database, an upload) is a
// failure of the run whatever the answer.
bool TemFalhaQueNaoEhCopia(const std::string& erro) {
    for (const std::string& linha : DividirLinhas(erro))
        if (!Aparar(linha).empty() && linha.rfind("Não Copiado: [", 0) != 0)
            return true;
    return false;
}

// The errors of the run, and the offer to repeat the failed copies as long as some fail.
void MostrarErros(TnfrmBackup& job, const TListaBackupFile& grupos) {
    if (job.FErro.empty())
        return;
    // Set before the retries, because the loop clears the error text before each RepetirCopias, so
    // the non-copy lines seen here need not survive it.
    if (TemFalhaQueNaoEhCopia(job.FErro))
        job.FUltimaExecucaoFalhou = true;
    AvisarErros(job, false);
    job.Interface().MostrarErrosExecucao(job.FErro);
    // Each Yes keeps the previous text for RepetirCopias, clears it and lets the retry write the
    // copies still failing; the loop ends when none fail or on any other answer.
    while (!job.FErro.empty()) {
        if (job.Interface().PerguntarRepetirCopias(job.FErro, job.Titulo()) != TResposta::Sim)
            break;
        const std::string anterior = job.FErro;
        job.FErro.clear();
        RepetirCopias(job, grupos, anterior);
        AvisarErros(job, true);
    }
    if (!job.FErro.empty())
        job.FUltimaExecucaoFalhou = true;
}

} // namespace

bool EmExecucao(const TnfrmBackup& _AJob) {
    return Executando().count(&_AJob) != 0;
}

void ButtonIniciarResgardClick(TnfrmBackup& _AJob) {
    if (EmExecucao(_AJob))
        return;
    const TTravaTrabalho trava(_AJob.FNomeArquivo);
    TExecucao execucao(_AJob);
    ExecutarEstagios(_AJob, execucao);
    // Called before the summary and the questions, so pointer, progress bar and start button are
    // back while they wait; the destructor then does nothing.
    execucao.Finalizar();
    MostrarResumo(_AJob, execucao.Grupos, execucao.Cronometro);
    OferecerHibernacao(_AJob);
    // Filtered before MostrarErros judges failure from the text.
    _AJob.FErro = FiltrarErro7Zip(_AJob.FErro);
    MostrarErros(_AJob, execucao.Grupos);
    // Deletion from the first destination comes only after the errors and retries are over.
    if (_AJob.CheckBoxDelLocal.Marcado())
        ApagarDoPrimeiroDestino(_AJob, execucao.Grupos);
}

void ButtonCancelarResgardClick(TnfrmBackup& _AJob) {
    // Nothing happens unless the 7-Zip, Zip or FTP stage is running; the stages themselves read
    // the flags set below.
    if (!_AJob.Em7Zip && !_AJob.EmZip && !_AJob.EmFTP)
        return;
    if (_AJob.Interface().Confirmar("Cancelar Resgard?") != TResposta::Sim)
        return;
    // With both Zip and 7-Zip running, only CancelZip is set.
    if (!_AJob.EmZip && _AJob.Em7Zip)
        _AJob.Cancel7Zip = true;
    if (_AJob.EmZip)
        _AJob.CancelZip = true;
    if (_AJob.EmFTP)
        _AJob.CancelFTP = true;
}

void MostrarResumo(TnfrmBackup& _AJob, const TListaBackupFile& _AGrupos, TCronometro& _ACronometro) {
    double total = 0;
    for (const auto& grupo : _AGrupos)
        for (const std::string& nome : grupo->FileBackup)
            total += static_cast<double>(TamanhoArquivo(_AJob.FDirDestino + nome) / 1024);
    const std::string decorrido = TempoDecorrido(_ACronometro);
    // The kb total with two decimals in the job's locale, then the elapsed time; the observer gets
    // Label7 after the status is set.
    _AJob.DefinirStatus("Backup Finalizado! Com " + FormatarDecimal(total, 2, _AJob.FLocalidade) + " kb Em " +
                        decorrido);
    if (_AJob.FObservadorExecucao != nullptr)
        _AJob.FObservadorExecucao->ResumoMostrado(_AJob.Label7());
}
