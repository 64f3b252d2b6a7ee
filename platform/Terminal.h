#pragma once

// The terminal a console program reads from: whether there is one, and typing that the terminal does not show
// (a password).

#include "platform/Canal.h"

namespace plataforma {

// True when the standard stream is a terminal (a console).
bool EhTerminal(TCanalPadrao _ACanal);

// Turns the terminal's echo of typed characters off for the life of the object, the line end still shown;
// nothing when the stream is no terminal. A termination signal that ends the program meanwhile turns the
// echo back on first (LimparParaTermino), so the user's shell never stays blind.
class TEcoDesligado {
public:
    explicit TEcoDesligado(TCanalEntrada& _AEntrada);
    ~TEcoDesligado();
    TEcoDesligado(const TEcoDesligado&) = delete;
    TEcoDesligado& operator=(const TEcoDesligado&) = delete;

    // The echo is off (the stream is a terminal and took the change).
    bool Desligado() const { return FDesligado; }

private:
    int FDescritor; // the terminal's descriptor: the handler puts its settings back
    bool FDesligado = false;
};

// Turns a terminal's echo back on if a TEcoDesligado has it off. Async-signal-safe.
void RestaurarEcoParaTermino() noexcept;

} // namespace plataforma
