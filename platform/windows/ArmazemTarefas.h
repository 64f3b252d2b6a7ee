#pragma once

// Where the Windows scheduler keeps its tasks: the task definitions' XML by task name, in the root folder of
// the Task Scheduler. The scheduler back end (TAgendadorTarefasWindows) works only through this, so that
// tests can keep the definitions in memory where the system's store cannot hold them (Wine's drops the
// triggers and the actions).

#include <memory>
#include <string>
#include <vector>

namespace plataforma::windows {

// How the task logs on when it starts.
enum class TLogonTarefa {
    Interativo, // only while the account is logged on, with its session
    SemSenha,   // also while it is logged off, without a stored password (S4U)
};

// Every failure raises std::runtime_error with the system's text; a name without a task gives
// "<name>: " and the system's "not found" text.
class TArmazemTarefas {
public:
    virtual ~TArmazemTarefas() = default;
    // Creates the task or replaces the one of that name (the store does not tell letter cases apart).
    virtual void Registrar(const std::string& _ANome, const std::string& _AXml, TLogonTarefa _ALogon) = 0;
    // The definition as the store gives it back.
    virtual std::string Xml(const std::string& _ANome) = 0;
    // The names of every task in the folder, hidden ones included, in the store's order.
    virtual std::vector<std::string> Nomes() = 0;
    virtual void Excluir(const std::string& _ANome) = 0;
};

// The Task Scheduler of this machine (Task Scheduler 2.0, ITaskService), root folder. Each call connects
// on its own and lets go of every COM object before it returns.
std::unique_ptr<TArmazemTarefas> ArmazemTarefasDoSistema();

// The system's store, or the folder that MARDENO_TAREFAS_GRAVADAS names (the program's tests under Wine, whose
// Task Scheduler cannot keep a task whole).
std::unique_ptr<TArmazemTarefas> ArmazemTarefasEscolhido();

} // namespace plataforma::windows
