#pragma once

#include <string>

namespace plataforma {

// The system's trusted root certificates as PEM text, for a TLS library that takes either its own set or a
// given one, never both: "" where the TLS library's own bundle stands for them (here libcurl's CA bundle);
// on Windows the certificates of the ROOT store, since Schannel trusts only a given set once it has one.
std::string CertificadosRaizSistema();

} // namespace plataforma
