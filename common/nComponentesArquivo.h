#pragma once

// Stores the named controls of an owner in the section named after it, one key per control, with one
// storage rule per kind of control. Masked texts are stored enciphered.

#include <string>
#include <vector>

class TArquivoIni;
class TDonoComponentes;

// An empty path stands for the executable's path with the extension ".ini".
void LerComponentes(TDonoComponentes& _ADono, const std::string& _AArquivo);
void GravarComponentes(TDonoComponentes& _ADono, const std::string& _AArquivo);

// The same on a file held in memory, with the section given.
void LerComponentes(TDonoComponentes& _ADono, const TArquivoIni& _AIni, const std::string& _ASecao);
void GravarComponentes(const TDonoComponentes& _ADono, TArquivoIni& _AIni, const std::string& _ASecao);

// The names of the owner's masked texts whose stored value in the section is not empty and not Base64: a
// password that does not decipher (loading takes it all the same, as whatever text results).
std::vector<std::string> SenhasIlegiveis(const TDonoComponentes& _ADono, const TArquivoIni& _AIni,
                                         const std::string& _ASecao);

// The value forms: every line break of a text becomes the eight characters "{#13#10}" and back.
std::string CodificarQuebras(const std::string& _ATexto);
std::string DecodificarQuebras(const std::string& _AValor);
