#pragma once

// Values that older versions built into the program (a default password, the key of the password cipher)
// are settings: the optional file "mardeno.conf" beside the executable, section "Configuracao", may replace
// them. Without the file, or without the key, the historical value stays, so existing job files still open.

#include <string>

std::string ConfiguracaoLocal(const std::string& _AChave, const std::string& _APadrao);

// Points the settings at another file (the default is the program's folder + "mardeno.conf").
void DefinirArquivoConfiguracaoLocal(const std::string& _ACaminho);

// The database password that a connection gets when its job names none.
std::string SenhaPadraoFirebird();
// The bytes of the key text of the password cipher ("ChaveCifraSenhas", written in hexadecimal); EErro when
// the setting is not an even number of hexadecimal digits.
std::string ChaveCifraSenhas();
// How many processors the internal ZIP writer may use ("NucleosCompactacao", a whole number from 1); 0 when
// the setting is absent or blank, which means every processor online. Raises EErro for any other value.
unsigned NucleosCompactacao();
// A file of certificates (PEM) of a company's own certificate authority that secure connections trust
// besides the system's ("ArquivoCA"); a relative path is taken from the settings file's folder. Empty when
// the setting is absent or blank.
std::string ArquivoCA();

// Raises EErro naming the setting and the file when a setting is unusable; the programs call it at start-up.
void ConferirConfiguracaoLocal();
