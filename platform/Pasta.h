#pragma once

// Reading a folder's entries, one at a time, without ever descending through a link.

#include "platform/Arquivo.h"

#include <memory>
#include <string>

namespace plataforma {

struct TEntradaPasta {
    std::string Nome;
    // A link to a file is an Arquivo; a link to a folder is a Ligacao, which AbrirSubpasta never opens;
    // FIFOs, sockets, devices and dangling links are Outro.
    TTipoEntrada Tipo = TTipoEntrada::Outro;
};

class TLeitorPasta {
public:
    TLeitorPasta();
    ~TLeitorPasta();
    TLeitorPasta(const TLeitorPasta&) = delete;
    TLeitorPasta& operator=(const TLeitorPasta&) = delete;

    // 0 or the platform's error code. "" is the current folder.
    int Abrir(const std::string& _APasta);
    // A folder of _APai by its name; never through a link put under that name.
    int AbrirSubpasta(const TLeitorPasta& _APai, const std::string& _ANome);
    // The next entry ("." and ".." left out); false at the end, and Erro() then says whether the reading
    // stopped early (a folder that cannot be read to its end).
    bool Proxima(TEntradaPasta& _AEntrada);
    int Erro() const;
    // Size, time, mode and identity of an entry Proxima gave (of the target for a link to a file). Asked
    // only for the entries a caller takes: it may cost a call to the system.
    int Informacoes(const TEntradaPasta& _AEntrada, TInfoArquivo& _AInfo) const;

private:
    struct TEstado;
    std::unique_ptr<TEstado> FEstado;
};

} // namespace plataforma
