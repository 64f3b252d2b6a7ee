#pragma once

// A settings file (mardeno.conf) of the test's own: written into a temporary folder with one key of
// [Configuracao], the programs' settings pointed at it, and pointed back at the default when the object ends.

#include "testsupport/PastaTemporaria.h"

#include <string>

class TConfiguracaoLocalTeste {
public:
    TConfiguracaoLocalTeste(const std::string& _AChave, const std::string& _AValor);
    ~TConfiguracaoLocalTeste();
    TConfiguracaoLocalTeste(const TConfiguracaoLocalTeste&) = delete;
    TConfiguracaoLocalTeste& operator=(const TConfiguracaoLocalTeste&) = delete;

    // The folder of the settings file, with its trailing separator.
    const std::string& Pasta() const { return FPasta.Caminho(); }

private:
    TPastaTemporaria FPasta;
};
