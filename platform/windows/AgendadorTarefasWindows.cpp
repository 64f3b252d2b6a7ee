#include "platform/windows/AgendadorTarefasWindows.h"

#include "platform/windows/TarefaXml.h"

#include <stdexcept>

namespace plataforma::windows {
namespace {

// The scheduler keeps each task as a file named after it, and a "\" in a name would put the task into
// another folder: a name is one plain file name.
void ExigirNomeTarefa(const std::string& _ANome) {
    if (_ANome.empty() || _ANome == "." || _ANome == ".." || _ANome.back() == '.' || _ANome.back() == ' ' ||
        _ANome.find_first_of("\\/:*?\"<>|") != std::string::npos)
        throw std::runtime_error("Nome de agendamento inválido para o Agendador de Tarefas do Windows: " + _ANome);
    for (unsigned char c : _ANome)
        if (c < 0x20 || c == 0x7F)
            throw std::runtime_error("Nome de agendamento inválido para o Agendador de Tarefas do Windows: " + _ANome);
}

} // namespace

std::vector<std::string> TAgendadorTarefasWindows::Listar() {
    std::vector<std::string> nomes;
    for (const std::string& nome : FArmazem.Nomes())
        if (TarefaNossa(FArmazem.Xml(nome)))
            nomes.push_back(nome);
    return nomes;
}

TTarefa TAgendadorTarefasWindows::Ler(const std::string& _ANome) {
    ExigirNomeTarefa(_ANome);
    return LerXmlTarefa(_ANome, FArmazem.Xml(_ANome));
}

void TAgendadorTarefasWindows::Gravar(const TTarefa& _ATarefa) {
    ExigirNomeTarefa(_ATarefa.Nome);
    FArmazem.Registrar(_ATarefa.Nome, XmlTarefa(_ATarefa),
                       _ATarefa.SomenteLogado ? TLogonTarefa::Interativo : TLogonTarefa::SemSenha);
}

void TAgendadorTarefasWindows::Excluir(const std::string& _ANome) {
    ExigirNomeTarefa(_ANome);
    FArmazem.Excluir(_ANome);
}

} // namespace plataforma::windows
