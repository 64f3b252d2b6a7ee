/*
 * Builds the header values and address lists of an outgoing mail from plain text. It splits
 * entries from a ";" list and pulls addresses out of "Name <address>" forms. Non-ASCII text
 * becomes UTF-8 encoded words, and attachment names are quoted, percent-encoded or stripped to
 * ASCII. It also writes the date line and a message id. CodificarCabecalho, TipoAnexo,
 * DisposicaoAnexo and NomeAsciiAnexo replace line breaks with blanks first. The only state kept
 * between calls is the random generator of IdMensagem.
 */
#include "resgard/transfer/MensagemEmail.h"

#include "common/Texto.h"
#include "common/nBase64.h"
#include "platform/CodigoPagina.h"
#include "platform/HoraLocal.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>

namespace {

// True when no byte has its high bit set, that is, plain 7-bit text.
bool Ascii(const std::string& _ATexto) {
    for (const unsigned char c : _ATexto)
        if (c >= 0x80)
            return false;
    return true;
}

// Each CR or LF becomes one blank, so the length stays the same.
std::string SemQuebras(const std::string& _ATexto) {
    std::string limpo = _ATexto;
    for (char& c : limpo)
        if (c == '\r' || c == '\n')
            c = ' ';
    return limpo;
}

// A quoted-string of the mail standards.
std::string Citar(const std::string& _ATexto) {
    // Backslash-escapes quotes and backslashes: a"b\c becomes "a\"b\\c".
    std::string citado = "\"";
    for (const char c : _ATexto) {
        if (c == '"' || c == '\\')
            citado += '\\';
        citado += c;
    }
    return citado + "\"";
}

// The letters U+00C0 to U+00FF without their accents.
constexpr const char* cLatin1SemAcento[64] = {
    "A", "A", "A", "A", "A", "A", "AE", "C", "E",  "E",  "E", "E", "I", "I", "I", "I", "D",  "N", "O",  "O", "O", "O",
    "O", "x", "O", "U", "U", "U", "U",  "Y", "Th", "ss", "a", "a", "a", "a", "a", "a", "ae", "c", "e",  "e", "e", "e",
    "i", "i", "i", "i", "d", "n", "o",  "o", "o",  "o",  "o", "_", "o", "u", "u", "u", "u",  "y", "th", "y"};

// Removes one pair of surrounding quotes, so a quoted display name is not encoded together with
// its quotes.
std::string SemAspas(const std::string& _ATexto) {
    if (_ATexto.size() >= 2 && _ATexto.front() == '"' && _ATexto.back() == '"')
        return _ATexto.substr(1, _ATexto.size() - 2);
    return _ATexto;
}

} // namespace

std::vector<std::string> EntradasEmail(const std::string& _ALista) {
    std::vector<std::string> entradas;
    size_t inicio = 0;
    for (;;) {
        // When no ";" is left, fim is npos and substr takes the rest. For example, "a@b; ;Nome
        // <c@d>;" gives a@b and Nome <c@d>.
        const size_t fim = _ALista.find(';', inicio);
        std::string entrada = Aparar(SemQuebras(_ALista.substr(inicio, fim - inicio)));
        if (!entrada.empty())
            entradas.push_back(std::move(entrada));
        if (fim == std::string::npos)
            return entradas;
        inicio = fim + 1;
    }
}

std::string EnderecoEmail(const std::string& _AEntrada) {
    // The last brackets count: "a <b> <c@d>" gives "c@d". Text without a ">" after its last "<" is
    // taken whole.
    const size_t abre = _AEntrada.rfind('<');
    const size_t fecha = _AEntrada.rfind('>');
    if (abre != std::string::npos && fecha != std::string::npos && fecha > abre)
        return Aparar(_AEntrada.substr(abre + 1, fecha - abre - 1));
    return Aparar(_AEntrada);
}

std::string ListaCabecalho(const std::vector<std::string>& _AEntradas) {
    std::string lista;
    for (const std::string& entrada : _AEntradas) {
        if (!lista.empty())
            lista += ", ";
        const size_t abre = entrada.rfind('<');
        const std::string nome = abre == std::string::npos ? "" : SemAspas(Aparar(entrada.substr(0, abre)));
        // Entries without a display name, or with an ASCII one, go out exactly as they were typed.
        if (nome.empty() || Ascii(nome))
            lista += entrada;
        else
            lista += CodificarCabecalho(nome) + " <" + EnderecoEmail(entrada) + ">";
    }
    return lista;
}

// Words of at most 45 bytes (60 in base64, 72 with their frame), cut between characters, one per line.
std::string CodificarCabecalho(const std::string& _ATexto) {
    const std::string texto = SemQuebras(_ATexto);
    if (Ascii(texto))
        return texto;
    std::string saida;
    size_t inicio = 0;
    while (inicio < texto.size()) {
        size_t fim = inicio;
        while (fim < texto.size()) {
            // Grows the word one UTF-8 character at a time, so no character is split between two
            // encoded words.
            const size_t proximo = fim + plataforma::LerSequenciaUtf8(std::string_view(texto).substr(fim)).Tamanho;
            if (proximo - inicio > 45)
                break;
            // min keeps fim within the text when the last sequence claims more bytes than are
            // left.
            fim = std::min(proximo, texto.size());
        }
        // Words after the first start a folded line: CRLF, then a blank.
        if (!saida.empty())
            saida += "\r\n ";
        saida += "=?UTF-8?B?" + CodificarBase64(texto.substr(inicio, fim - inicio)) + "?=";
        inicio = fim;
    }
    return saida;
}

std::string NomeAsciiAnexo(const std::string& _ANome) {
    std::string ascii;
    for (const char32_t c : plataforma::Utf8ParaUtf32(SemQuebras(_ANome))) {
        // Printable ASCII stays as it is. é (U+00E9) takes entry 0xE9 − 0xC0 = 41 of the table,
        // which is "e". Tabs and other control characters become "_".
        if (c >= 0x20 && c < 0x7F)
            ascii += static_cast<char>(c);
        else if (c >= 0xC0 && c <= 0xFF)
            ascii += cLatin1SemAcento[c - 0xC0];
        else if (c == 0xAA || c == 0xBA) // the ordinals of "1ª", "nº"
            ascii += c == 0xAA ? 'a' : 'o';
        else
            ascii += '_';
    }
    return ascii;
}

std::string TipoAnexo(const std::string& _ANome) {
    const std::string nome = SemQuebras(_ANome);
    // Encoded words hold neither quotes nor backslashes.
    return "application/octet-stream; name=" + (Ascii(nome) ? Citar(nome) : '"' + CodificarCabecalho(nome) + '"');
}

std::string DisposicaoAnexo(const std::string& _ANome) {
    const std::string nome = SemQuebras(_ANome);
    if (Ascii(nome))
        return "attachment; filename=" + Citar(nome);
    // RFC 2231: the bytes of the name, the characters that may stand as they are left alone.
    static constexpr char cLivres[] = "!#$&+-.^_`|~";
    std::string codificado;
    for (const unsigned char c : nome) {
        // The c != 0 test is needed because strchr also finds the terminating NUL, which would let
        // a zero byte through unescaped.
        if ((c < 0x80 && std::isalnum(c)) || (c != 0 && std::strchr(cLivres, c) != nullptr)) {
            codificado += static_cast<char>(c);
        } else {
            char escape[4];
            // Every other byte becomes %XX in upper-case hex: a space gives %20, and the two bytes
            // of é give %C3%A9.
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            codificado += escape;
        }
    }
    // Readers take the first of the two (some know only the second); the fold keeps each line short.
    return "attachment; filename*=UTF-8''" + codificado + ";\r\n filename=" + Citar(NomeAsciiAnexo(nome));
}

std::string DataEmail(std::time_t _AMomento) {
    static constexpr const char* cDias[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* cMeses[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const plataforma::THoraLocal local = plataforma::HoraLocal(_AMomento);
    // The offset is in seconds: -10800 gives -180 minutes, printed as -0300.
    const int deslocamento = local.DeslocamentoUtc / 60;
    const int absoluto = deslocamento < 0 ? -deslocamento : deslocamento;
    const int mes = std::clamp(local.Mes, 1, 12); // 0 when the system could not tell the date
    char texto[64];
    std::snprintf(texto, sizeof texto, "%s, %02d %s %04d %02d:%02d:%02d %c%02d%02d", cDias[local.DiaSemana], local.Dia,
                  cMeses[mes - 1], local.Ano, local.Hora, local.Minuto, local.Segundo, deslocamento < 0 ? '-' : '+',
                  absoluto / 60, absoluto % 60);
    return texto;
}

std::string IdMensagem(const std::string& _ARemetente) {
    // Seeded once per process from std::random_device; being static, it is shared by every call.
    static std::mt19937_64 gerador{std::random_device{}()};
    const std::string endereco = EnderecoEmail(_ARemetente);
    const size_t arroba = endereco.rfind('@');
    std::string dominio = arroba == std::string::npos ? "" : endereco.substr(arroba + 1);
    // The domain is what follows the last "@" of the sender's address. One that is empty, not
    // ASCII, or holds brackets, quotes, a backslash or a blank falls back to localhost.
    if (dominio.empty() || !Ascii(dominio) || dominio.find_first_of("<>\"\\ ") != std::string::npos)
        dominio = "localhost";
    char texto[64];
    // The id is 16 hex digits of a random 64-bit value, a dot, and the current time in seconds.
    std::snprintf(texto, sizeof texto, "%016llx.%lld", static_cast<unsigned long long>(gerador()),
                  static_cast<long long>(std::time(nullptr)));
    return std::string("<") + texto + "@" + dominio + ">";
}
