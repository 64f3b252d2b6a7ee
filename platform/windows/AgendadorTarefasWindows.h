#pragma once

// The daily tasks in the Windows Task Scheduler: one task per name in the scheduler's root folder, its
// definition written and read as XML (TarefaXml.h) through a task store.

#include "platform/Agendador.h"
#include "platform/windows/ArmazemTarefas.h"

namespace plataforma::windows {

class TAgendadorTarefasWindows : public TAgendador {
public:
    explicit TAgendadorTarefasWindows(TArmazemTarefas& _AArmazem) : FArmazem(_AArmazem) {}

    // Only the tasks that we wrote: the folder holds other programs' tasks too.
    std::vector<std::string> Listar() override;
    TTarefa Ler(const std::string& _ANome) override;
    void Gravar(const TTarefa& _ATarefa) override;
    void Excluir(const std::string& _ANome) override;

private:
    TArmazemTarefas& FArmazem;
};

} // namespace plataforma::windows
