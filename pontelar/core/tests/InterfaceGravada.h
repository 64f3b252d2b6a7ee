#pragma once

// The window as the tests see it: every change the worker makes, recorded in order.

#include "pontelar/core/TInterfacePontelar.h"

#include <functional>
#include <string>
#include <vector>

class TInterfaceGravada : public TInterfacePontelar {
public:
    // The log view as it stands.
    std::vector<std::string> Linhas;
    // Every call, in order: "esconder", "limpar", "log", "mostrar", "abrir".
    std::vector<std::string> Chamadas;
    // What the browser was asked to open.
    std::vector<std::string> Enderecos;
    // Called with each line after it was added.
    std::function<void(const std::string&)> AoAdicionar;

    void EsconderConfiguracoes() override { Chamadas.push_back("esconder"); }
    void LimparLog() override {
        Chamadas.push_back("limpar");
        Linhas.clear();
    }
    void AdicionarLog(const std::string& _ALinha) override {
        Chamadas.push_back("log");
        Linhas.push_back(_ALinha);
        if (AoAdicionar)
            AoAdicionar(_ALinha);
    }
    void MostrarLog() override { Chamadas.push_back("mostrar"); }
    void AbrirEndereco(const std::string& _AEndereco) override {
        Chamadas.push_back("abrir");
        Enderecos.push_back(_AEndereco);
    }

    // The lines that begin with _AInicio.
    std::vector<std::string> LinhasComecando(const std::string& _AInicio) const {
        std::vector<std::string> achadas;
        for (const std::string& linha : Linhas)
            if (linha.rfind(_AInicio, 0) == 0)
                achadas.push_back(linha);
        return achadas;
    }
    std::string Texto() const {
        std::string texto;
        for (const std::string& linha : Linhas)
            texto += linha + "\n";
        return texto;
    }
};
