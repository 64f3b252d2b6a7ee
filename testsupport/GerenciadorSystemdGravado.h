#pragma once

// The user's systemd manager in tests: no user manager runs here, so the double records the calls that the
// scheduler makes and keeps which timers are enabled.

#include "platform/AgendadorSystemd.h"

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

class TGerenciadorSystemdGravado : public plataforma::TGerenciadorSystemd {
public:
    std::vector<std::string> Chamadas;
    std::set<std::string> Habilitadas;
    bool Ativo = true;
    // When set, the next call fails with this text.
    std::string Falha;

    bool Responde() override { return Ativo; }
    void RecarregarUnidades() override { Registrar("daemon-reload"); }
    void HabilitarAgora(const std::string& u) override {
        Registrar("enable --now " + u);
        Habilitadas.insert(u);
    }
    void DesabilitarAgora(const std::string& u) override {
        Registrar("disable --now " + u);
        Habilitadas.erase(u);
    }
    bool Habilitada(const std::string& u) override { return Habilitadas.count(u) > 0; }

private:
    void Registrar(const std::string& chamada) {
        if (!Falha.empty()) {
            const std::string texto = Falha;
            Falha.clear();
            throw std::runtime_error(texto);
        }
        Chamadas.push_back(chamada);
    }
};
