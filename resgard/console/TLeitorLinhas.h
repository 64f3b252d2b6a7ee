#pragma once

// Reads answers line by line from a stream (standard input), optionally waiting at most some time.

#include "platform/Canal.h"

#include <optional>
#include <string>

class TLeitorLinhas {
public:
    explicit TLeitorLinhas(plataforma::TCanalEntrada& _AEntrada) : FEntrada(_AEntrada) {}

    // The next line without its line end; nothing at end of input.
    std::optional<std::string> LerLinha();
    // As LerLinha, but gives up after _AMilissegundos: then Expirou() is true and nothing is returned.
    std::optional<std::string> LerLinha(int _AMilissegundos);
    bool Expirou() const { return FExpirou; }
    bool Fim() const { return FFim; }
    plataforma::TCanalEntrada& Entrada() const { return FEntrada; }

private:
    std::optional<std::string> TirarLinha();
    bool Encher(int _AMilissegundos);

    plataforma::TCanalEntrada& FEntrada;
    std::string FPendente;
    bool FFim = false;
    bool FExpirou = false;
};
