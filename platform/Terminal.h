#pragma once

// The terminal a console program reads from: whether there is one, and typing that the terminal does not show
// (a password).

namespace plataforma {

// True when the descriptor is a terminal.
bool EhTerminal(int _ADescritor);

// Turns the terminal's echo of typed characters off for the life of the object, the line end still shown;
// nothing when the descriptor is no terminal. A termination signal that ends the program meanwhile turns the
// echo back on first (LimparParaTermino), so the user's shell never stays blind.
class TEcoDesligado {
public:
    explicit TEcoDesligado(int _ADescritor);
    ~TEcoDesligado();
    TEcoDesligado(const TEcoDesligado&) = delete;
    TEcoDesligado& operator=(const TEcoDesligado&) = delete;

    // The echo is off (the descriptor is a terminal and took the change).
    bool Desligado() const { return FDesligado; }

private:
    int FDescritor;
    bool FDesligado = false;
};

// Turns a terminal's echo back on if a TEcoDesligado has it off. Async-signal-safe.
void RestaurarEcoParaTermino() noexcept;

} // namespace plataforma
