/*
 * Text helpers over UTF-8 byte strings. Counting and taking the tail step through whole characters
 * with ProximoCaractereUtf8, the ASCII case functions change single bytes, and Minusculas decodes,
 * lowers and re-encodes each character. Case-blind comparison, prefix test and search all go
 * through IgualSemCaixa, which compares byte by byte after upper-casing ASCII letters, so every
 * other byte must match exactly. Trimming drops bytes of value 32 and below, and joined lines
 * always end in CR LF.
 */
#include "common/Texto.h"

#include "platform/CodigoPagina.h"
#include "platform/Utf8.h"

namespace {
char MaiusculaAscii(char c) {
    // Lower-case ASCII letters sit 32 above their capitals ('a' is 97, 'A' is 65); bytes of
    // multi-byte UTF-8 characters are 128 or more and pass unchanged.
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}
char MinusculaAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}
bool EhBranco(char c) {
    // The unsigned cast keeps UTF-8 bytes (128 and up, negative as signed char) from counting as
    // blanks.
    return static_cast<unsigned char>(c) <= ' ';
}
} // namespace

size_t ContarCaracteres(std::string_view texto) {
    size_t n = 0;
    // The loop head never moves i: each ProximoCaractereUtf8 call advances it past one character
    // while n counts the calls.
    for (size_t i = 0; i < texto.size(); ++n)
        plataforma::ProximoCaractereUtf8(texto, i); // a malformed byte counts as one character
    return n;
}

std::string UltimosCaracteres(std::string_view texto, size_t n) {
    const size_t total = ContarCaracteres(texto);
    size_t i = 0;
    // Skips total - n characters from the front; a 5-character text with n = 2 skips 3, and n >=
    // total skips none, giving the whole text.
    for (size_t pular = total > n ? total - n : 0; pular > 0; --pular)
        plataforma::ProximoCaractereUtf8(texto, i);
    return std::string(texto.substr(i));
}

std::string MaiusculasAscii(std::string_view texto) {
    std::string s(texto);
    for (char& c : s)
        c = MaiusculaAscii(c);
    return s;
}

std::string MinusculasAscii(std::string_view texto) {
    std::string s(texto);
    for (char& c : s)
        c = MinusculaAscii(c);
    return s;
}

std::string Minusculas(std::string_view texto) {
    std::string s;
    // The input's size is only a first guess of the output's size.
    s.reserve(texto.size());
    for (size_t i = 0; i < texto.size();)
        plataforma::AcrescentarUtf8(s, plataforma::MinusculaCaractere(plataforma::ProximoCaractereUtf8(texto, i)));
    return s;
}

bool IgualSemCaixa(std::string_view a, std::string_view b) {
    // Texts of different byte lengths never match, because the comparison pairs bytes one to one.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (MaiusculaAscii(a[i]) != MaiusculaAscii(b[i]))
            return false;
    return true;
}

bool ComecaSemCaixa(std::string_view texto, std::string_view inicio) {
    return texto.size() >= inicio.size() && IgualSemCaixa(texto.substr(0, inicio.size()), inicio);
}

size_t AcharSemCaixa(std::string_view palheiro, std::string_view agulha, size_t inicio) {
    if (agulha.empty())
        return inicio <= palheiro.size() ? inicio : std::string_view::npos;
    for (size_t i = inicio; i + agulha.size() <= palheiro.size(); ++i)
        if (IgualSemCaixa(palheiro.substr(i, agulha.size()), agulha))
            return i;
    return std::string_view::npos;
}

std::string ApararEsquerda(std::string_view texto) {
    size_t i = 0;
    while (i < texto.size() && EhBranco(texto[i]))
        ++i;
    return std::string(texto.substr(i));
}

std::string ApararDireita(std::string_view texto) {
    size_t n = texto.size();
    while (n > 0 && EhBranco(texto[n - 1]))
        --n;
    return std::string(texto.substr(0, n));
}

std::string Aparar(std::string_view texto) {
    return ApararDireita(ApararEsquerda(texto));
}

std::string SubstituirTudo(std::string_view texto, std::string_view de, std::string_view para) {
    // An empty de would match at every position, so the text comes back unchanged.
    if (de.empty())
        return std::string(texto);
    std::string saida;
    size_t i = 0;
    // The search resumes after each replaced match, so text brought in by para is never scanned
    // again: replacing "a" by "aa" in "aa" gives "aaaa".
    for (size_t p; (p = texto.find(de, i)) != std::string_view::npos; i = p + de.size()) {
        saida.append(texto.substr(i, p - i));
        saida.append(para);
    }
    saida.append(texto.substr(i));
    return saida;
}

std::vector<std::string> DividirLinhas(std::string_view texto) {
    std::vector<std::string> linhas;
    size_t inicio = 0;
    for (size_t i = 0; i < texto.size(); ++i) {
        if (texto[i] != '\r' && texto[i] != '\n')
            continue;
        linhas.emplace_back(texto.substr(inicio, i - inicio));
        // A CR directly followed by LF ends one line only: "a\r\nb" gives "a" and "b", while
        // "a\n\nb" gives "a", "" and "b".
        if (texto[i] == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n')
            ++i;
        inicio = i + 1;
    }
    // A text ending in a line break adds no empty last line, and an empty text gives no lines.
    if (inicio < texto.size())
        linhas.emplace_back(texto.substr(inicio));
    return linhas;
}

std::string JuntarLinhas(const std::vector<std::string>& linhas) {
    std::string texto;
    for (const auto& linha : linhas) {
        texto += linha;
        // The last line also gets CR LF, so DividirLinhas on the result gives back lines that hold
        // no breaks of their own.
        texto += cCrLf;
    }
    return texto;
}
