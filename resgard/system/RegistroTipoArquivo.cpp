/*
 * Registers the job file type through the platform layer and turns its standard exceptions into
 * EErro. RegistrarExtensao wraps that error in a message asking the user to check their rights,
 * and keeps the original text after "Msg Original:".
 */
#include "resgard/system/RegistroTipoArquivo.h"

#include "common/EErro.h"
#include "platform/Shell.h"

#include <stdexcept>

void RegistrarTipoArquivo(const std::string& _AIcone, const std::string& _AChave, const std::string& _APrograma,
                          const std::string& _AExtensao, const std::string& _AArgumentosImpressao) {
    bool mudou = false;
    try {
        mudou = plataforma::RegistrarTipoArquivo(_AIcone, _AChave, _APrograma, _AExtensao, _AArgumentosImpressao);
    } catch (const std::exception& e) {
        // The conversion lets RegistrarExtensao, which catches only EErro, reword the platform's
        // failures too.
        throw EErro(e.what());
    }
    // A start that finds everything registered spawns nothing.
    if (mudou)
        AvisarMudancaConfiguracao();
}

void AvisarMudancaConfiguracao() {
    plataforma::AvisarMudancaConfiguracao();
}

void RegistrarExtensao(const std::string& _AIcone, const std::string& _AChave, const std::string& _APrograma,
                       const std::string& _AExtensao, const std::string& _AArgumentosImpressao) {
    try {
        RegistrarTipoArquivo(_AIcone, _AChave, _APrograma, _AExtensao, _AArgumentosImpressao);
    } catch (const EErro& e) {
        throw EErro("Não foi possível criar o registro da extensão " + _AExtensao + "! " +
                    "Verifique os direitos de usuário do Sistema Operacional.\r\nMsg Original: " + e.what());
    }
}
