#pragma once

// Reads answers line by line from a descriptor (standard input), optionally waiting at most some time.

#include <optional>
#include <string>

class TLeitorLinhas {
public:
    explicit TLeitorLinhas(int _ADescritor) : FDescritor(_ADescritor) {}

    // The next line without its line end; nothing at end of input.
    std::optional<std::string> LerLinha();
    // As LerLinha, but gives up after _AMilissegundos: then Expirou() is true and nothing is returned.
    std::optional<std::string> LerLinha(int _AMilissegundos);
    bool Expirou() const { return FExpirou; }
    bool Fim() const { return FFim; }
    int Descritor() const { return FDescritor; }

private:
    std::optional<std::string> TirarLinha();
    bool Encher(int _AMilissegundos);

    int FDescritor;
    std::string FPendente;
    bool FFim = false;
    bool FExpirou = false;
};
