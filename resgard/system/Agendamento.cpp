/*
 * Creates the daily scheduled task for the open job. `ButtonAgendarClick` first makes sure the job
 * is saved. It then derives the task name from the job file and asks what to do when a task of
 * that name exists: edit it, recreate it or stop. Creation passes the absolute job path, "/auto"
 * and optionally "/restore" to the running program, with a start at 12:10 of today by the job's
 * clock. Next to it goes the log file beside that absolute path. Tests can inject their own
 * scheduler through `FAgendador`, and the system scheduler is used otherwise.
 */
#include "resgard/system/Agendamento.h"

#include "common/Texto.h"
#include "platform/Caminhos.h"
#include "platform/CaminhosUtf8.h"
#include "platform/Citacao.h"
#include "resgard/core/RegistroTrabalho.h"
#include "resgard/core/Resgard_U.h"
#include "resgard/system/nUtilTask.h"

#include <filesystem>

namespace {

plataforma::TAgendador& Agendador(TnfrmBackup& _AJob) {
    // A scheduler set on the job takes precedence, so tests can run the button without touching
    // the system's tasks.
    return _AJob.FAgendador != nullptr ? *_AJob.FAgendador : plataforma::AgendadorDoSistema();
}

// Today at midnight plus 730 minutes: 12:10 of today, whatever the clock shows.
TDataHora HojeAsDozeEDez(const TDataHora& _AAgora) {
    // Only the time of day changes; the date comes from the given clock.
    TDataHora inicio = _AAgora;
    inicio.Hora = 12;
    inicio.Minuto = 10;
    inicio.Segundo = 0;
    inicio.Milissegundo = 0;
    return inicio;
}

} // namespace

std::string NomeTarefaAgendada(const std::string& _ANomeArquivo) {
    // The separators include ':', so a Windows path like "D:job.rsg" also loses its drive and
    // gives "job".
    const size_t separador = _ANomeArquivo.find_last_of("\\:/");
    std::string nome = separador == std::string::npos ? _ANomeArquivo : _ANomeArquivo.substr(separador + 1);
    const size_t ponto = nome.rfind('.');
    // Only the last dot is cut, and a name starting with its only dot, such as ".rsg", gives an
    // empty task name.
    if (ponto != std::string::npos)
        nome.resize(ponto);
    return nome;
}

namespace {

// The scheduled run starts in the program's folder: a job path relative to ours would name another file.
std::string ArquivoAbsoluto(const TnfrmBackup& _AJob) {
    std::string arquivo = _AJob.FNomeArquivo;
    // An empty name stays empty; an absolute name is kept as written.
    if (!arquivo.empty() && !plataforma::CaminhoAbsoluto(arquivo))
        arquivo =
            plataforma::Utf8DeCaminho(std::filesystem::absolute(plataforma::CaminhoDeUtf8(arquivo)).lexically_normal());
    return arquivo;
}

} // namespace

std::string ParametrosAgendamento(const TnfrmBackup& _AJob) {
    std::string parametros = plataforma::CitarArgumentoWindows(ArquivoAbsoluto(_AJob)) + " /auto";
    if (_AJob.CheckBoxRestore.Marcado())
        parametros += " /restore";
    return parametros;
}

void ButtonAgendarClick(TnfrmBackup& _AJob) {
    TInterfaceUsuario& interface = _AJob.Interface();
    // A job with unsaved changes is offered for saving first. If it is still changed afterwards
    // (for example, the user declined), no task is made.
    if (_AJob.FChanged) {
        interface.MostrarMensagem("É necessário Salvar antes de agendar.");
        _AJob.ConfirmarGravacao();
        if (_AJob.FChanged)
            return;
    }
    plataforma::TAgendador& agendador = Agendador(_AJob);
    const std::string nome = NomeTarefaAgendada(_AJob.FNomeArquivo);
    if (TaskExists(agendador, nome)) {
        const std::string pergunta = "O agendamento \"" + nome + "\" já existe.";
        // The true argument gives this question a third, cancel answer. Yes opens the existing
        // task's editor, and Cancel leaves everything alone.
        switch (interface.Confirmar(pergunta + cCrLf + "Dejeja altear?", true)) {
        case TResposta::Sim:
            EditTask(agendador, interface, nome);
            return;
        case TResposta::Nao:
            if (interface.Confirmar(pergunta + cCrLf + "Dejeja Recriar?") != TResposta::Sim)
                return;
            // After a confirmed recreation the old task is deleted and control falls through to
            // the creation below.
            DeleteTask(agendador, nome);
            break;
        case TResposta::Cancelar:
            return;
        }
    }
    // The log path is built from the absolute job path, matching the file the scheduled run reads.
    CreateTask(agendador, interface, nome, plataforma::PastaPrograma(), plataforma::CaminhoExecutavel(),
               ParametrosAgendamento(_AJob), "backup mardeno", HojeAsDozeEDez(_AJob.FRelogio()),
               TASK_TIME_TRIGGER_DAILY, TTipoGatilho{1, 0, 0}, true, ArquivoRegistroTrabalho(ArquivoAbsoluto(_AJob)));
}
