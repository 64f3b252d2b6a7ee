#pragma once

// The Windows Task Scheduler's store in tests: Wine's keeps neither the trigger nor the action of a task, so
// the double keeps each definition's XML as it was registered, by name without regard to letter case, as
// the scheduler does.

#include "platform/windows/ArmazemTarefas.h"
#include "platform/windows/TextoHresult.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class TArmazemTarefasGravado : public plataforma::windows::TArmazemTarefas {
public:
    struct TRegistro {
        std::string Nome;
        std::string Xml;
        plataforma::windows::TLogonTarefa Logon;
    };
    std::vector<TRegistro> Tarefas;

    void Registrar(const std::string& _ANome, const std::string& _AXml,
                   plataforma::windows::TLogonTarefa _ALogon) override {
        if (auto tarefa = Achar(_ANome); tarefa != Tarefas.end())
            *tarefa = {tarefa->Nome, _AXml, _ALogon};
        else
            Tarefas.push_back({_ANome, _AXml, _ALogon});
    }
    std::string Xml(const std::string& _ANome) override { return Exigir(_ANome)->Xml; }
    std::vector<std::string> Nomes() override {
        std::vector<std::string> nomes;
        for (const auto& tarefa : Tarefas)
            nomes.push_back(tarefa.Nome);
        return nomes;
    }
    void Excluir(const std::string& _ANome) override { Tarefas.erase(Exigir(_ANome)); }

private:
    static bool Iguais(const std::string& a, const std::string& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            const auto minuscula = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
            return minuscula(x) == minuscula(y);
        });
    }
    std::vector<TRegistro>::iterator Achar(const std::string& _ANome) {
        return std::find_if(Tarefas.begin(), Tarefas.end(), [&](const TRegistro& t) { return Iguais(t.Nome, _ANome); });
    }
    std::vector<TRegistro>::iterator Exigir(const std::string& _ANome) {
        const auto tarefa = Achar(_ANome);
        if (tarefa == Tarefas.end())
            // What the scheduler answers: HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND).
            throw std::runtime_error(_ANome + ": " + plataforma::windows::TextoCodigoWin32(2));
        return tarefa;
    }
};
