#include "resgard/run/Inicializacao.h"

#include "common/EErro.h"
#include "common/nConfiguracaoLocal.h"
#include "common/nUtilMini.h"
#include "platform/ErroSistema.h"
#include "platform/OperacoesArquivo.h"
#include "resgard/core/Resgard_U.h"
#include "resgard/firebird/RecuperacaoReconstrucao.h"
#include "resgard/run/RegistroExecucao.h"
#include "resgard/run/TrabalhoPadrao.h"
#include "resgard/run/TravaTrabalho.h"
#include "resgard/system/RegistroTipoArquivo.h"

#include <optional>

namespace {

// A scheduled run whose job file is gone (a mistyped path) must not back up a new job's defaults.
void ExigirArquivoDoTrabalho(const std::string& _AArquivo) {
    plataforma::TInfoArquivo info;
    if (plataforma::InfoCaminho(_AArquivo, true, info) == plataforma::CodigoErro(plataforma::TTipoErro::Inexistente))
        throw EErro("Arquivo de trabalho não encontrado: " + _AArquivo);
}

// A rebuild that a run of this job left half done (killed outright) is put right before anything else, and
// told on standard error and in the job's log. A job that another process runs now holds its lock: that run's
// record is its own.
void RecuperarAoIniciar(TnfrmBackup& _AJob) {
    if (!HaReconstrucaoInterrompida(_AJob.FNomeArquivo))
        return;
    std::optional<TTravaTrabalho> trava;
    try {
        trava.emplace(_AJob.FNomeArquivo);
    } catch (const EErro&) {
        return;
    }
    const TRecuperacaoReconstrucao recuperacao = RecuperarReconstrucao(_AJob);
    if (!recuperacao.Havia)
        return;
    _AJob.Interface().RelatarFalha(recuperacao.Texto);
    if (_AJob.FObservadorExecucao != nullptr) {
        _AJob.FObservadorExecucao->Nota(recuperacao.Texto);
    } else {
        const size_t fim = recuperacao.Texto.find("\r\n");
        AcrescentarRegistroTrabalho(_AJob, recuperacao.Texto.substr(0, fim),
                                    fim == std::string::npos ? std::string() : recuperacao.Texto.substr(fim + 2));
    }
}

// Loads the job (steps 4 and 5), first puts right what a killed run of it left half done (the database matters
// more than the job file), then says when the file is no trustworthy job. Unattended, nobody could tell its
// defaults from the job meant (a damaged or foreign file would back up "Servidor" into "/nMardeno/"), nor read
// an archive made with a password nobody knows: the run does not start.
void CarregarTrabalho(TnfrmBackup& _AJob, bool _AAutomatico) {
    std::vector<std::string> problemas;
    _AJob.FChanged = _AJob.CarregarOrigemDestino(_AJob.FNomeArquivo, &problemas);
    RecuperarAoIniciar(_AJob);
    if (problemas.empty())
        return;
    std::string texto;
    for (const std::string& problema : problemas)
        AcrescentarTexto(texto, problema);
    if (_AAutomatico)
        throw EErro(texto);
    _AJob.Interface().Avisar(texto);
}

} // namespace

void FormCreate(TnfrmBackup&, const std::string& _ACaminhoPrograma) {
    // No program to open job files with (a console build without the window program, or a test).
    if (_ACaminhoPrograma.empty())
        return;
    try {
        RegistrarExtensao("", "Resgard", _ACaminhoPrograma, "rsg", "");
    } catch (const std::exception&) {
        // A user without the right to register the file type still gets a working program.
    }
}

namespace {

// Steps 8 to 11 of the start-up: the unattended run.
void ExecutarAutomatico(TnfrmBackup& _AJob, const TArgumentos& _AArgumentos, const TExecutarTrabalho& _AExecutar) {
    _AJob.FModoAutomatico = true;
    _AJob.CheckBoxRestore.DefinirMarcado(EhPalavraRestauracao(_AArgumentos.Arg(2)) ||
                                         EhPalavraRestauracao(_AArgumentos.Arg(3)));
    _AJob.Interface().ProcessarMensagens();
    _AJob.Interface().TrazerParaFrente();
    _AJob.Interface().ProcessarMensagens();
    _AExecutar(_AJob);
}

} // namespace

bool FormActivate(TnfrmBackup& _AJob, const TArgumentos& _AArgumentos, const std::string& _APastaPrograma,
                  const TExecutarTrabalho& _AExecutar) {
    _AJob.FModoAutomatico = false;
    _AJob.FNomeArquivo = !_AArgumentos.Arg(1).empty() ? _AArgumentos.Arg(1) : ArquivoTrabalhoPadrao(_APastaPrograma);
    _AJob.DefinirTitulo(_AJob.Titulo() + " [" + _AJob.FNomeArquivo + "]");
    const bool automatico = EhPalavraAutomatica(_AArgumentos.Arg(1)) || EhPalavraAutomatica(_AArgumentos.Arg(2));
    if (!automatico) {
        ConferirConfiguracaoLocal();
        CarregarTrabalho(_AJob, false);
        _AJob.Interface().FocarIniciar();
        return false;
    }
    // Unattended from here on, also for an error of the loading: nobody is there to close an error box.
    _AJob.FModoAutomatico = true;
    // Nobody watches an unattended start: its record tells afterwards how it went, from the loading of the job on.
    TRegistroExecucao registro(_AJob, _AArgumentos);
    try {
        ConferirConfiguracaoLocal();
        ExigirArquivoDoTrabalho(_AJob.FNomeArquivo);
        CarregarTrabalho(_AJob, true);
        _AJob.Interface().FocarIniciar();
        ExecutarAutomatico(_AJob, _AArgumentos, _AExecutar);
    } catch (const EAbortSilencioso&) {
        registro.Erro("");
        throw;
    } catch (const std::exception& erro) {
        registro.Erro(erro.what());
        throw;
    }
    registro.Concluir(_AJob.FUltimaExecucaoFalhou);
    return true;
}

bool ExecutarComTratamento(TnfrmBackup& _AJob, const std::function<void()>& _AAcao) {
    try {
        _AAcao();
        return true;
    } catch (const EAbortSilencioso&) {
    } catch (const std::exception& e) {
        // The scheduler's runs after this one wait while a box waits: unattended, the error goes on standard
        // error (and into the run's record, FormActivate) and the program ends.
        if (_AJob.FModoAutomatico)
            _AJob.Interface().RelatarFalha(e.what());
        else
            _AJob.Interface().MostrarErro(e.what());
    }
    return false;
}
