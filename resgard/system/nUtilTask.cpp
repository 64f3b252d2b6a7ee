/*
 * Wraps the platform scheduler for the job window. FindTask reads every listed item and compares
 * names, ignoring case, against the name with ".job". CreateTask builds a daily, logged-on-only
 * task for the current user and may hand it to EditTask. EditTask finds the task again through
 * FindTask, lets the interface edit it, and saves it back under the name it was found with. Every
 * scheduler call runs through ChamarAgendador, so failures surface as EErro.
 */
#include "resgard/system/nUtilTask.h"

#include "common/EErro.h"
#include "common/Texto.h"
#include "resgard/core/TInterfaceUsuario.h"

#include <stdexcept>

namespace {

// A maximum run time of three days, as the scheduler gives every new item.
constexpr int cLimitePadraoMinutos = 3 * 24 * 60;

// The scheduler's failures reach the window's error handler with the system's text.
template <typename TAcao> auto ChamarAgendador(TAcao&& _AAcao) {
    // EErro passes through untouched so its text is not wrapped twice; any other standard
    // exception becomes an EErro with the same message.
    try {
        return _AAcao();
    } catch (const EErro&) {
        throw;
    } catch (const std::exception& e) {
        throw EErro(e.what());
    }
}

// "Diario" gives "Diario.job", while "Diario.JOB" stays as it is, because the suffix is compared
// without regard to case.
std::string NomeItem(const std::string& _ANomeTarefa) {
    const std::string sufixo = ".job";
    if (_ANomeTarefa.size() >= sufixo.size() &&
        IgualSemCaixa(std::string_view(_ANomeTarefa).substr(_ANomeTarefa.size() - sufixo.size()), sufixo))
        return _ANomeTarefa;
    return _ANomeTarefa + sufixo;
}

} // namespace

std::optional<plataforma::TTarefa> FindTask(plataforma::TAgendador& _AAgendador, const std::string& _ANomeTarefa) {
    return ChamarAgendador([&]() -> std::optional<plataforma::TTarefa> {
        const std::string procurado = NomeItem(_ANomeTarefa);
        for (const auto& nome : _AAgendador.Listar()) {
            // The item is read before its name is compared, so any item reached, matching or not,
            // that cannot be read ends the lookup with its error.
            plataforma::TTarefa tarefa = _AAgendador.Ler(nome);
            if (IgualSemCaixa(nome + ".job", procurado))
                return tarefa;
        }
        return std::nullopt;
    });
}

bool TaskExists(plataforma::TAgendador& _AAgendador, const std::string& _ANomeTarefa) {
    return FindTask(_AAgendador, _ANomeTarefa).has_value();
}

void CreateTask(plataforma::TAgendador& _AAgendador, TInterfaceUsuario& _AInterface, const std::string& _ANomeTarefa,
                const std::string& _APastaTrabalho, const std::string& _AAplicacao, const std::string& _AParametros,
                const std::string& _AComentario, const TDataHora& _AInicio, uint32_t _ATipoGatilho,
                const TTipoGatilho& _ADetalheGatilho, bool _AMostrarPaginas, const std::string& _ARegistroIgnorada) {
    // Only the daily trigger is built, and this check runs before anything is saved.
    if (_ATipoGatilho != TASK_TIME_TRIGGER_DAILY)
        throw EErro("Tipo de agendamento não suportado: " + std::to_string(_ATipoGatilho));
    plataforma::TTarefa tarefa;
    tarefa.Nome = _ANomeTarefa;
    tarefa.Conta = CurrentUserName();
    tarefa.SomenteLogado = true;
    tarefa.Aplicacao = _AAplicacao;
    tarefa.PastaTrabalho = _APastaTrabalho;
    tarefa.Parametros = _AParametros;
    tarefa.Comentario = _AComentario;
    tarefa.Inicio = {_AInicio.Ano, _AInicio.Mes, _AInicio.Dia, _AInicio.Hora, _AInicio.Minuto};
    // The first word of the trigger record is the day interval: {1, 0, 0} runs every day.
    tarefa.IntervaloDias = _ADetalheGatilho[0];
    tarefa.LimiteMinutos = cLimitePadraoMinutos;
    tarefa.RegistroIgnorada = _ARegistroIgnorada;
    ChamarAgendador([&] { _AAgendador.Gravar(tarefa); });
    if (_AMostrarPaginas)
        EditTask(_AAgendador, _AInterface, _ANomeTarefa);
}

void DeleteTask(plataforma::TAgendador& _AAgendador, const std::string& _ANomeTarefa) {
    ChamarAgendador([&] {
        // The item's own spelling: the lookup ignores the case of letters, the scheduler's store may not.
        for (const auto& nome : _AAgendador.Listar())
            if (IgualSemCaixa(nome, _ANomeTarefa))
                return _AAgendador.Excluir(nome);
        // Without a listed match, the name as given is passed on, so the scheduler's own answer
        // decides.
        _AAgendador.Excluir(_ANomeTarefa);
    });
}

void EditTask(plataforma::TAgendador& _AAgendador, TInterfaceUsuario& _AInterface, const std::string& _ANomeTarefa) {
    auto tarefa = FindTask(_AAgendador, _ANomeTarefa);
    if (!tarefa)
        throw EErro("O agendamento \"" + _ANomeTarefa + "\" não existe.");
    const std::string nome = tarefa->Nome;
    _AInterface.EditarTarefa(*tarefa);
    tarefa->Nome = nome; // the editor changes the task, never which item it is
    ChamarAgendador([&] { _AAgendador.Gravar(*tarefa); });
}

std::string CurrentUserName() {
    return plataforma::NomeUsuarioAtual();
}
