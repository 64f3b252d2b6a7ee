#include "resgard/core/ArquivoParcial.h"

#include "common/U_Funcoes.h"
#include "platform/ErroSistema.h"
#include "platform/OperacoesArquivo.h"

std::string CaminhoParcial(const std::string& _AFinal) {
    return PastaDoCaminho(_AFinal) + "." + NomeDoCaminho(_AFinal) + ".parcial";
}

TArquivoParcial::TArquivoParcial(const std::string& _AFinal)
    : FFinal(_AFinal), FParcial(CaminhoParcial(_AFinal)), FTermino(FParcial) {
    plataforma::ApagarArquivo(FParcial);
}

TArquivoParcial::~TArquivoParcial() {
    if (!FConcluido)
        plataforma::ApagarArquivo(FParcial);
}

bool TArquivoParcial::Concluir() {
    // Over the archive of the last run, in one step: a failure leaves that one whole. The code stays the
    // last error for the caller's message.
    if (const int erro = plataforma::RenomearSubstituindo(FParcial, FFinal)) {
        plataforma::DefinirUltimoErro(erro);
        return false;
    }
    FConcluido = true;
    return true;
}
