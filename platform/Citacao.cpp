/*
 * Quotes and escapes argument text for the places where a scheduled task keeps its command line:
 * Windows parameter text, systemd unit names, ExecStart lines and setting values, and crontab
 * words. Each routine walks its input one byte at a time and builds a new string, with no state
 * kept between calls. DividirParametros reverses JuntarParametros through the shared command-line
 * splitter, and DesescaparNomeSystemd reverses EscaparNomeSystemd.
 */
#include "platform/Citacao.h"

#include "platform/Hexadecimal.h"
#include "platform/Processo.h"

#include <cstdio>
#include <stdexcept>

namespace plataforma {

std::string CitarArgumentoWindows(std::string_view _AArgumento) {
    // An empty argument is quoted too; bare, it would vanish from the joined line.
    if (!_AArgumento.empty() && _AArgumento.find_first_of(" \t\"") == std::string_view::npos)
        return std::string(_AArgumento);
    std::string citado = "\"";
    // Backslashes are held back in barras until the next character shows whether a quote follows.
    // Example: a\"b gives "a\\\"b", with 1*2+1 backslashes before the quote.
    size_t barras = 0;
    for (char c : _AArgumento) {
        if (c == '\\') {
            ++barras;
            continue;
        }
        // Backslashes count only before a quote: there they are doubled, and the quote gets one of its own.
        citado.append(c == '"' ? barras * 2 + 1 : barras, '\\');
        barras = 0;
        citado += c;
    }
    // With "a b\" the trailing backslash is doubled, giving "a b\\", so the closing quote is not
    // read as escaped.
    citado.append(barras * 2, '\\'); // before the closing quote
    return citado + "\"";
}

std::string JuntarParametros(const std::vector<std::string>& _AArgumentos) {
    std::string linha;
    for (const auto& argumento : _AArgumentos) {
        if (!linha.empty())
            linha += ' ';
        linha += CitarArgumentoWindows(argumento);
    }
    return linha;
}

std::vector<std::string> DividirParametros(std::string_view _AParametros) {
    // The first word of a command line follows rules of its own; a placeholder takes its place.
    auto argumentos = DividirLinhaComando("x " + std::string(_AParametros));
    // The "x " prefix always gives at least one word, so erasing the first is never done on an
    // empty list.
    argumentos.erase(argumentos.begin());
    return argumentos;
}

namespace {

// A "." is kept only after the first position; a leading one is escaped.
bool SeguroEmNomeSystemd(char c, bool primeiro) {
    const bool letraOuDigito = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    return letraOuDigito || c == ':' || c == '_' || (c == '.' && !primeiro);
}

} // namespace

std::string EscaparNomeSystemd(std::string_view _ANome) {
    std::string escapado;
    for (size_t i = 0; i < _ANome.size(); ++i) {
        const char c = _ANome[i];
        // Since "/" becomes "-", a literal "-" is not in the safe set and comes out as "\x2d",
        // which keeps the mapping reversible.
        if (c == '/') {
            escapado += '-';
        } else if (SeguroEmNomeSystemd(c, i == 0)) {
            escapado += c;
        } else {
            char hexa[5];
            // Five bytes hold "\x", two hex digits and the terminator; a blank (0x20) gives
            // "\x20".
            std::snprintf(hexa, sizeof hexa, "\\x%02x", static_cast<unsigned char>(c));
            escapado += hexa;
        }
    }
    return escapado;
}

std::string DesescaparNomeSystemd(std::string_view _AEscapado) {
    std::string nome;
    for (size_t i = 0; i < _AEscapado.size(); ++i) {
        const char c = _AEscapado[i];
        if (c == '-') {
            nome += '/';
        } else if (c == '\\') {
            // A backslash must begin a full "\xNN": with fewer than three bytes after it or no
            // "x", alto is -1 and the text is rejected.
            const int alto =
                i + 3 < _AEscapado.size() && _AEscapado[i + 1] == 'x' ? ValorHexadecimal(_AEscapado[i + 2]) : -1;
            const int baixo = alto >= 0 ? ValorHexadecimal(_AEscapado[i + 3]) : -1;
            if (baixo < 0)
                throw std::runtime_error("Nome escapado inválido: " + std::string(_AEscapado));
            nome += static_cast<char>(alto * 16 + baixo);
            // Skips "xNN"; the loop's ++i passes the last digit. Example: "a\x2db" gives "a-b".
            i += 3;
        } else {
            nome += c;
        }
    }
    return nome;
}

std::string LinhaExecSystemd(const std::vector<std::string>& _APalavras) {
    std::string linha;
    for (const auto& palavra : _APalavras) {
        if (!linha.empty())
            linha += ' ';
        // Every word is quoted even when plain, so an empty word survives as "".
        linha += '"';
        for (char c : palavra) {
            switch (c) {
            case '\\':
                linha += "\\\\";
                break;
            case '"':
                linha += "\\\"";
                break;
            // Example: the word 50% $HOME is written "50%% $$HOME".
            case '%':
                linha += "%%";
                break;
            case '$':
                linha += "$$";
                break;
            default:
                linha += c;
            }
        }
        linha += '"';
    }
    return linha;
}

std::string ValorSystemd(std::string_view _AValor) {
    std::string valor;
    for (char c : _AValor)
        valor += c == '%' ? std::string("%%") : std::string(1, c);
    return valor;
}

std::string PalavraCron(std::string_view _APalavra) {
    // Each piece between the "%" signs in single quotes; the "\%" between them follows a closing quote, so
    // no backslash of the text can take cron's escape for itself.
    std::string palavra = "'";
    for (char c : _APalavra) {
        // A single quote cannot stand inside single quotes, so the quote is closed, an escaped
        // quote written and the quote reopened: it's gives 'it'\''s', and a%b gives 'a'\%'b'.
        if (c == '\'')
            palavra += "'\\''";
        else if (c == '%')
            palavra += "'\\%'";
        else
            palavra += c;
    }
    return palavra + "'";
}

bool TemCaractereControle(std::string_view _ATexto) {
    for (char c : _ATexto)
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            return true;
    return false;
}

} // namespace plataforma
