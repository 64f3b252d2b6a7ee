#pragma once

// The window as the worker changes it. The front end carries every call out on the window's thread while the
// worker waits, so the lines appear in the order in which they were written and the window is only ever
// touched by its own thread. Every call may raise EAbortSilencioso when the window is closing.

#include <string>

class TInterfacePontelar {
public:
    virtual ~TInterfacePontelar() = default;

    // Hides the page "Configurações"; from now on the log goes into the log view.
    virtual void EsconderConfiguracoes() = 0;
    virtual void LimparLog() = 0;
    // Appends one line at the end of the log view.
    virtual void AdicionarLog(const std::string& _ALinha) = 0;
    // Empties the server list, makes the page "Log" the active one and the log view read-only.
    virtual void MostrarLog() = 0;
    // Opens the address in the user's browser, the window as its owner; returns at once.
    virtual void AbrirEndereco(const std::string& _AEndereco) = 0;
};
