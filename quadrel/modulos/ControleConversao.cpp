/*
 * Reads the conversion switch into the process-wide controller, which then appends each reported
 * failure to the named file as one escaped, tab-separated line.
 */
#include "quadrel/modulos/ControleConversao.h"

#include "common/EErro.h"
#include "platform/CaminhosUtf8.h"
#include "quadrel/modulos/LinhaComando.h"

#include <cerrno>
#include <cstring>
#include <fstream>

void TnControleConversao::Configurar(const std::vector<std::string>& _AArgumentos) {
    const auto arquivo = AcharSwitch(_AArgumentos, cSwitchConversao);
    // A switch with no value, "/Conversao", leaves the controller inactive, just as an absent one
    // does.
    FAtivo = arquivo && !arquivo->empty();
    FArquivo = FAtivo ? *arquivo : std::string();
}

void TnControleConversao::DoErroConversao(int _ATipo, const std::string& _AMensagem, bool _AAbortar) const {
    // The file is opened anew for each failure, appending in binary mode, so earlier lines stay
    // and '\n' is written unchanged.
    std::ofstream arquivo(plataforma::CaminhoDeUtf8(FArquivo), std::ios::binary | std::ios::app);
    arquivo << LinhaErroConversao(_ATipo, _AMensagem, _AAbortar) << '\n';
    // Flushing first lets the check below see a failed write, not only a failed open.
    arquivo.flush();
    if (!arquivo)
        throw EErro("Não foi possível gravar o erro da conversão em \"" + FArquivo + "\": " + std::strerror(errno));
}

TnControleConversao& ControleConversao() {
    static TnControleConversao controle;
    return controle;
}

std::string LinhaErroConversao(int _ATipo, const std::string& _AMensagem, bool _AAbortar) {
    // Escaping the backslash keeps a literal backslash-t apart from a tab: kind 3, abort set and
    // "a<tab>b" give "3<tab>1<tab>a\tb".
    std::string linha = std::to_string(_ATipo) + (_AAbortar ? "\t1\t" : "\t0\t");
    for (const char c : _AMensagem) {
        switch (c) {
        case '\\':
            linha += "\\\\";
            break;
        case '\t':
            linha += "\\t";
            break;
        case '\r':
            linha += "\\r";
            break;
        case '\n':
            linha += "\\n";
            break;
        default:
            linha += c;
        }
    }
    return linha;
}
