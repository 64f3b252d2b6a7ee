#pragma once

// Small UTF-8 text helpers. Rules that count characters count Unicode characters, not bytes.

#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* cCrLf = "\r\n";

// Number of Unicode characters of a UTF-8 text.
size_t ContarCaracteres(std::string_view texto);
// The last n characters (the whole text when it is shorter).
std::string UltimosCaracteres(std::string_view texto, size_t n);

// Upper case of the ASCII letters only.
std::string MaiusculasAscii(std::string_view texto);
std::string MinusculasAscii(std::string_view texto);
bool IgualSemCaixa(std::string_view a, std::string_view b);
// Lower case of every letter ("NÃO" gives "não"), the same on every machine.
std::string Minusculas(std::string_view texto);
bool ComecaSemCaixa(std::string_view texto, std::string_view inicio);
// Position of agulha in palheiro ignoring the case of ASCII letters, or npos.
size_t AcharSemCaixa(std::string_view palheiro, std::string_view agulha, size_t inicio = 0);

// Removes leading and trailing blanks and control characters (code 32 and below).
std::string Aparar(std::string_view texto);
std::string ApararEsquerda(std::string_view texto);
std::string ApararDireita(std::string_view texto);

// Replaces every occurrence of de by para.
std::string SubstituirTudo(std::string_view texto, std::string_view de, std::string_view para);

// Splits at CR LF, lone CR or lone LF; a last empty line does not count.
std::vector<std::string> DividirLinhas(std::string_view texto);
// Every line followed by CR LF, as a memo gives its text.
std::string JuntarLinhas(const std::vector<std::string>& linhas);
