#pragma once

// An archive is made, and copied into each further destination, under a temporary name beside its final one
// and renamed over the final name only when it is complete: a run that fails or is killed never leaves a
// broken archive under the final name, nor destroys the good archive of an earlier run.

#include "platform/Termino.h"

#include <string>

// The temporary name of a final path: "." + its name + ".parcial", in the same folder (a rename within one
// folder replaces the final file in one step).
std::string CaminhoParcial(const std::string& _AFinal);

class TArquivoParcial {
public:
    // Removes a partial file of that name left by a run that was killed; a termination signal removes the
    // partial file as well.
    explicit TArquivoParcial(const std::string& _AFinal);
    // Removes the partial file unless it became the final one.
    ~TArquivoParcial();
    TArquivoParcial(const TArquivoParcial&) = delete;
    TArquivoParcial& operator=(const TArquivoParcial&) = delete;

    const std::string& Caminho() const { return FParcial; }
    const std::string& Final() const { return FFinal; }
    // Renames the partial file over the final one; false (errno set) when that fails, the partial file is
    // then removed with the object.
    bool Concluir();

private:
    std::string FFinal;
    std::string FParcial;
    plataforma::TArquivoTermino FTermino;
    bool FConcluido = false;
};
