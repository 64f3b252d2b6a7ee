/*
 * Writes each log line on the given stream, made harmless for a terminal, and passes an address on
 * to the browser when there is one.
 */
#include "pontelar/console/TInterfaceConsole.h"

#include "common/Texto.h"

void TInterfaceConsole::AdicionarLog(const std::string& _ALinha) {
    // The flush puts each line out at once, even when the output is a file or a pipe.
    FSaida << LinhaTerminal(_ALinha) << '\n' << std::flush;
}

void TInterfaceConsole::AbrirEndereco(const std::string& _AEndereco) {
    // With no browser the address is dropped, and the log is the only output.
    if (FNavegador != nullptr)
        FNavegador->AbrirEndereco(_AEndereco);
}

std::string LinhaTerminal(const std::string& _ALinha) {
    // CR LF is replaced before a lone CR, so "a\r\nb" gives one break, not two.
    const std::string linhas = SubstituirTudo(SubstituirTudo(_ALinha, "\r\n", "\n"), "\r", "\n");
    std::string saida;
    saida.reserve(linhas.size());
    for (size_t i = 0; i < linhas.size(); ++i) {
        const auto c = static_cast<unsigned char>(linhas[i]);
        // C1 control characters are U+0080..U+009F: C2 80..C2 9F in UTF-8.
        if (c == 0xC2 && i + 1 < linhas.size() && static_cast<unsigned char>(linhas[i + 1]) < 0xA0 &&
            static_cast<unsigned char>(linhas[i + 1]) >= 0x80) {
            saida += '?';
            ++i;
        } else if ((c < ' ' && c != '\n' && c != '\t') || c == 0x7F) {
            saida += '?';
        } else {
            saida += static_cast<char>(c);
        }
    }
    return saida;
}
