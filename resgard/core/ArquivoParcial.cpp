#include "resgard/core/ArquivoParcial.h"

#include "common/U_Funcoes.h"

#include <cerrno>
#include <cstdio>

#include <unistd.h>

std::string CaminhoParcial(const std::string& _AFinal) {
    return PastaDoCaminho(_AFinal) + "." + NomeDoCaminho(_AFinal) + ".parcial";
}

TArquivoParcial::TArquivoParcial(const std::string& _AFinal)
    : FFinal(_AFinal), FParcial(CaminhoParcial(_AFinal)), FTermino(FParcial) {
    ::unlink(FParcial.c_str());
}

TArquivoParcial::~TArquivoParcial() {
    if (!FConcluido)
        ::unlink(FParcial.c_str());
}

bool TArquivoParcial::Concluir() {
    if (std::rename(FParcial.c_str(), FFinal.c_str()) != 0)
        return false;
    FConcluido = true;
    return true;
}
