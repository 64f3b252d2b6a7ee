#pragma once

// The stored form of masked job settings: Triple DES (three keys from the SHA-1 digest of the key text),
// 8-bit cipher feedback with the enciphered zero block as initial vector, written in Base64.

#include <string>

// _AAnsi holds ANSI bytes; the result is Base64 ("" for an empty text).
std::string CriptografarSenha(const std::string& _AAnsi);
// The inverse; malformed Base64 is deciphered all the same (a character outside the alphabet counts as zero).
std::string DescriptografarSenha(const std::string& _ACifrado);
// Same, with an explicit key text (the two above use ChaveCifraSenhas()).
std::string CriptografarSenha(const std::string& _AAnsi, const std::string& _AChave);
std::string DescriptografarSenha(const std::string& _ACifrado, const std::string& _AChave);
