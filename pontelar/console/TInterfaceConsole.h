#pragma once

// The log on standard output, for machines without a display: one line per log line, nothing else. The
// window's pages have no counterpart here.

#include "platform/Navegador.h"
#include "pontelar/core/TInterfacePontelar.h"

#include <ostream>
#include <string>

class TInterfaceConsole : public TInterfacePontelar {
public:
    // _ANavegador: the browser that shows the web interface at the end, or nullptr (no display, no browser).
    TInterfaceConsole(std::ostream& _ASaida, plataforma::TNavegador* _ANavegador)
        : FSaida(_ASaida), FNavegador(_ANavegador) {}

    void EsconderConfiguracoes() override {}
    void LimparLog() override {}
    void AdicionarLog(const std::string& _ALinha) override;
    void MostrarLog() override {}
    void AbrirEndereco(const std::string& _AEndereco) override;

private:
    std::ostream& FSaida;
    plataforma::TNavegador* FNavegador;
};

// The line as a terminal shows it safely: CR LF and lone CR or LF become line breaks, every other control
// character becomes "?", so that no text (a value of the settings file, a server's answer) can move the cursor
// or change the terminal.
std::string LinhaTerminal(const std::string& _ALinha);
