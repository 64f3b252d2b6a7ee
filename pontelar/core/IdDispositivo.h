#pragma once

// A Syncthing device's ID is derived from its certificate: the SHA-256 of the certificate, in base32, each of its
// four 13-character blocks followed by a check character, shown in groups of seven joined by "-".

#include <string>
#include <string_view>

// The ID for the certificate's DER bytes.
std::string IdDispositivoDeDer(std::string_view _ADer);
// The ID of the first certificate in the PEM file; empty when the file cannot be read or holds no certificate.
std::string IdDispositivoDoCertificado(const std::string& _AArquivoPem);

enum class TFormaIdDispositivo { Valido, FormaErrada, VerificadorErrado };
// An ID as Syncthing shows it (eight groups of seven characters of its alphabet, A-Z and 2-7, joined by "-") or
// the same 56 characters without the dashes, letters in either case; then its four check characters.
TFormaIdDispositivo ExaminarIdDispositivo(std::string_view _AId);
