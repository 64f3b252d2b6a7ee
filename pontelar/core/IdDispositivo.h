#pragma once

// A Syncthing device's ID is derived from its certificate: the SHA-256 of the certificate, in base32, each of its
// four 13-character blocks followed by a check character, shown in groups of seven joined by "-".

#include <string>
#include <string_view>

// The ID for the certificate's DER bytes.
std::string IdDispositivoDeDer(std::string_view _ADer);
// The ID of the first certificate in the PEM file; empty when the file cannot be read or holds no certificate.
std::string IdDispositivoDoCertificado(const std::string& _AArquivoPem);
