#include "resgard/run/Inicializacao.h"

#include "common/EErro.h"
#include "common/nConfiguracaoLocal.h"
#include "common/nUtilMini.h"
#include "resgard/core/Resgard_U.h"
#include "resgard/run/RegistroExecucao.h"
#include "resgard/run/TrabalhoPadrao.h"
#include "resgard/system/RegistroTipoArquivo.h"

#include <sys/stat.h>

#include <cerrno>

namespace {

// A scheduled run whose job file is gone (a mistyped path) must not back up a new job's defaults.
void ExigirArquivoDoTrabalho(const std::string& _AArquivo) {
    struct stat info {};
    if (::stat(_AArquivo.c_str(), &info) != 0 && errno == ENOENT)
        throw EErro("Arquivo de trabalho não encontrado: " + _AArquivo);
}

// Loads the job (steps 4 and 5); a file that is no trustworthy job is said. Unattended, nobody could tell its
// defaults from the job meant (a damaged or foreign file would back up "Servidor" into "/nMardeno/"), nor read
// an archive made with a password nobody knows: the run does not start.
void CarregarTrabalho(TnfrmBackup& _AJob, bool _AAutomatico) {
    std::vector<std::string> problemas;
    _AJob.FChanged = _AJob.CarregarOrigemDestino(_AJob.FNomeArquivo, &problemas);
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
        _AJob.Interface().MostrarErro(e.what());
    }
    return false;
}
