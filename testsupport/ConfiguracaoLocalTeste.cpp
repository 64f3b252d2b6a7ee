/*
 * Writes a one-key settings file into a temporary folder and points the programs' settings at it
 * until the destructor clears that path again.
 */
#include "testsupport/ConfiguracaoLocalTeste.h"

#include "common/nConfiguracaoLocal.h"

TConfiguracaoLocalTeste::TConfiguracaoLocalTeste(const std::string& _AChave, const std::string& _AValor) {
    GravarArquivoTeste(FPasta / "mardeno.conf", "[Configuracao]\r\n" + _AChave + "=" + _AValor + "\r\n");
    DefinirArquivoConfiguracaoLocal(FPasta / "mardeno.conf");
}

TConfiguracaoLocalTeste::~TConfiguracaoLocalTeste() {
    DefinirArquivoConfiguracaoLocal("");
}
