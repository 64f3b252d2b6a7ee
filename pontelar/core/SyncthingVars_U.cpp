/*
 * Sets the configuration file and shared folder from the platform's places, and builds both
 * certificate paths from the configuration file's folder, so changing ArquivoConfigSyncthing moves
 * them too.
 */
#include "pontelar/core/SyncthingVars_U.h"

#include "platform/Caminhos.h"

TConfiguracaoSyncthing::TConfiguracaoSyncthing()
    : ArquivoConfigSyncthing(plataforma::ArquivoConfigSyncthing()),
      PastaCompartilhada(plataforma::PastaCompartilhadaSyncthing()) {}

namespace {

std::string NaPastaDaConfiguracao(const std::string& _AConfiguracao, const char* _ANome) {
    const std::string::size_type barra = _AConfiguracao.rfind(plataforma::cSeparador);
    // The name replaces whatever follows the last separator; a path without any separator gives
    // the bare name alone.
    return (barra == std::string::npos ? std::string() : _AConfiguracao.substr(0, barra + 1)) + _ANome;
}

} // namespace

std::string TConfiguracaoSyncthing::ArquivoCertificadoSyncthing() const {
    return NaPastaDaConfiguracao(ArquivoConfigSyncthing, "https-cert.pem");
}

std::string TConfiguracaoSyncthing::ArquivoCertificadoDispositivo() const {
    return NaPastaDaConfiguracao(ArquivoConfigSyncthing, "cert.pem");
}
