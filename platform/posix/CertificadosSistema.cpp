#include "platform/CertificadosSistema.h"

namespace plataforma {

std::string CertificadosRaizSistema() {
    return {}; // libcurl names its bundle (CURLINFO_CAINFO)
}

} // namespace plataforma
