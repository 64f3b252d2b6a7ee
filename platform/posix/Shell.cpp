/*
 * Registers a file type with the user's freedesktop desktop. A shared-mime-info package maps the
 * extension to a MIME type built from the key, and a hidden desktop entry opens files of that type
 * with the given program, with an optional print action. A default in mimeapps.list that names
 * another entry is dropped. RegistrarTipoArquivo writes only what differs and returns true when
 * the caches still need rebuilding; AvisarMudancaConfiguracao rebuilds them with the update tools
 * that are installed. Both work in the same data folder, and the names they use all come from the
 * lowercased key and extension.
 */
#include "platform/Shell.h"

#include "platform/ArquivosTexto.h"
#include "platform/Citacao.h"
#include "platform/ExecucaoSimples.h"
#include "platform/GravacaoSegura.h"
#include "platform/Processo.h"

#include <stdexcept>
#include <system_error>
#include <vector>

namespace plataforma {
namespace {

// ASCII-only and locale-free: only A-Z change and every other byte, UTF-8 included, is kept, so
// "MyApp" becomes "myapp".
std::string Minusculas(std::string texto) {
    for (char& c : texto)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return texto;
}

// The key and extension end up in file names, the MIME type and the glob, so only letters, digits,
// '_', '-' and '.' pass; an empty text or "a b" throws.
void ExigirNomeSimples(const std::string& _ATexto, const char* _AQual) {
    if (_ATexto.empty() ||
        _ATexto.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-.") !=
            std::string::npos)
        throw std::runtime_error(std::string(_AQual) + " inválido(a) para o registro do tipo de arquivo: " + _ATexto);
}

std::string PastaDados() {
    return PastaXdg("XDG_DATA_HOME", ".local/share");
}

// For example, "Relatorio" and "REL" give "relatorio-rel.desktop", the same id that
// RemoverPadraoDiferente and CachesEmDia look for.
std::string IdDesktop(const std::string& _AChave, const std::string& _AExtensao) {
    return Minusculas(_AChave) + "-" + Minusculas(_AExtensao) + ".desktop";
}

// A text inside XML markup.
std::string TextoXml(const std::string& _ATexto) {
    std::string texto;
    for (char c : _ATexto) {
        switch (c) {
        case '&':
            texto += "&amp;";
            break;
        case '<':
            texto += "&lt;";
            break;
        case '>':
            texto += "&gt;";
            break;
        // The quote is escaped too, since the extension is written inside a double-quoted
        // attribute.
        case '"':
            texto += "&quot;";
            break;
        default:
            texto += c;
        }
    }
    return texto;
}

// The program as the first word of an Exec= line: in double quotes with '"', '`', '$' and '\' escaped, then
// the value's own escapes ('\' doubled) and '%' doubled, as the desktop entry rules ask.
std::string ProgramaExec(const std::string& _APrograma) {
    // The order matters: the backslashes added by the first pass are doubled by the second.
    // "/opt/a$b" becomes "/opt/a\$b" in quotes and then "/opt/a\\$b"; "/x%y" becomes "/x%%y".
    std::string citado = "\"";
    for (char c : _APrograma) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            citado += '\\';
        citado += c;
    }
    citado += '"';
    std::string valor;
    for (char c : citado)
        valor += c == '\\' ? std::string("\\\\") : c == '%' ? std::string("%%") : std::string(1, c);
    return valor;
}

// A value of a desktop entry: line breaks and tabs written as escapes.
std::string ValorDesktop(const std::string& _AValor) {
    std::string valor;
    for (char c : _AValor) {
        switch (c) {
        case '\n':
            valor += "\\n";
            break;
        case '\r':
            valor += "\\r";
            break;
        case '\t':
            valor += "\\t";
            break;
        default:
            valor += c;
        }
    }
    return valor;
}

// Writes the file when its bytes differ; true when it wrote.
bool GravarSeDiferente(const std::string& _ACaminho, const std::string& _AConteudo) {
    std::string atual;
    // An identical file is left untouched, so it keeps its time and the caller sees no change.
    if (LerArquivoSeExiste(_ACaminho, atual) && atual == _AConteudo)
        return false;
    const size_t barra = _ACaminho.rfind('/');
    // Creates the folders above the file before the write.
    CriarPastas(_ACaminho.substr(0, barra));
    try {
        GravarArquivoSubstituindo(_ACaminho, _AConteudo, false);
    } catch (const std::system_error& e) {
        // Callers get a plain runtime_error carrying the same message.
        throw std::runtime_error(e.what());
    }
    return true;
}

// The user's default for the type in mimeapps.list, removed when it names another program. Every other
// line stays as it was.
bool RemoverPadraoDiferente(const std::string& _ATipo, const std::string& _AId) {
    const std::string caminho = PastaXdg("XDG_CONFIG_HOME", ".config") + "mimeapps.list";
    std::string texto;
    if (!LerArquivoSeExiste(caminho, texto))
        return false;
    std::string resultado;
    bool naSecao = false;
    bool removido = false;
    size_t inicio = 0;
    while (inicio < texto.size()) {
        size_t fim = texto.find('\n', inicio);
        // Each line keeps its '\n', so the lines that stay are copied byte for byte. A last line
        // without a newline runs to the end of the text.
        fim = fim == std::string::npos ? texto.size() : fim + 1;
        const std::string linha = texto.substr(inicio, fim - inicio);
        inicio = fim;
        // Only a section header changes the state, so a type line counts only under [Default
        // Applications].
        if (!linha.empty() && linha[0] == '[')
            naSecao = linha.rfind("[Default Applications]", 0) == 0;
        if (naSecao && linha.rfind(_ATipo + "=", 0) == 0) {
            std::string valor = linha.substr(_ATipo.size() + 1);
            // "application/x-rel=relatorio-rel.desktop;\r\n" yields "relatorio-rel.desktop" and is
            // kept. A list such as "a.desktop;b.desktop;" never equals the id, so it is removed.
            while (!valor.empty() && (valor.back() == '\n' || valor.back() == '\r' || valor.back() == ';'))
                valor.pop_back();
            if (valor != _AId) {
                removido = true;
                continue;
            }
        }
        resultado += linha;
    }
    if (removido)
        GravarSeDiferente(caminho, resultado);
    return removido;
}

bool ContemTexto(const std::string& _ACaminho, const std::string& _ATrecho) {
    std::string texto;
    return LerArquivoSeExiste(_ACaminho, texto) && texto.find(_ATrecho) != std::string::npos;
}

// The caches already know the type and the entry: nothing to tell the desktop.
bool CachesEmDia(const std::string& _ATipo, const std::string& _AExtensao, const std::string& _AId) {
    const std::string dados = PastaDados();
    // The glob has to be in globs2 as ":type:*.ext" at the end of a line.
    if (!ContemTexto(dados + "mime/globs2", ":" + _ATipo + ":*." + _AExtensao + "\n"))
        return false;
    // Without update-desktop-database no mimeinfo.cache gets rebuilt, so the glob alone is enough.
    if (LocalizarPrograma("update-desktop-database").empty())
        return true;
    std::string cache;
    if (!LerArquivoSeExiste(dados + "applications/mimeinfo.cache", cache))
        return false;
    const size_t linha = cache.find("\n" + _ATipo + "=");
    // The id is searched for only within the type's own line of the cache.
    return linha != std::string::npos &&
           cache.substr(linha, cache.find('\n', linha + 1) - linha).find(_AId) != std::string::npos;
}

} // namespace

std::string TipoMime(const std::string& _AChave) {
    // For example, "Rel" gives "application/x-rel".
    return "application/x-" + Minusculas(_AChave);
}

std::string PacoteMime(const std::string& _AChave, const std::string& _AExtensao) {
    // The comment keeps the key as given. The type itself is lowercased and declared a subclass of
    // text/plain.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
           "  <mime-type type=\"" +
           TipoMime(_AChave) + "\">\n    <comment>" + TextoXml(_AChave) +
           "</comment>\n    <sub-class-of type=\"text/plain\"/>\n    <glob pattern=\"*." + TextoXml(_AExtensao) +
           "\"/>\n  </mime-type>\n</mime-info>\n";
}

std::string EntradaDesktop(const std::string& _AIcone, const std::string& _AChave, const std::string& _APrograma,
                           const std::string& _AExtensao, const std::string& _AArgumentosImpressao) {
    (void)_AExtensao;
    // %f hands the entry a single file path.
    const std::string abrir = ProgramaExec(_APrograma) + " %f";
    std::string texto = "[Desktop Entry]\nType=Application\nName=" + ValorDesktop(_AChave) + "\nExec=" + abrir +
                        "\nMimeType=" + TipoMime(_AChave) + ";\nNoDisplay=true\nTerminal=false\n";
    if (!_AIcone.empty())
        texto += "Icon=" + ValorDesktop(_AIcone) + "\n";
    // The print action runs the same command followed by the print arguments.
    if (!_AArgumentosImpressao.empty())
        texto += "Actions=Imprimir;\n\n[Desktop Action Imprimir]\nName=Imprimir\nExec=" + abrir + " " +
                 ValorDesktop(_AArgumentosImpressao) + "\n";
    return texto;
}

bool RegistrarTipoArquivo(const std::string& _AIcone, const std::string& _AChave, const std::string& _APrograma,
                          const std::string& _AExtensao, const std::string& _AArgumentosImpressao) {
    ExigirNomeSimples(_AChave, "Chave");
    ExigirNomeSimples(_AExtensao, "Extensão");
    // The program goes into the Exec line, so it must be absolute and contain no control
    // characters.
    if (_APrograma.empty() || _APrograma[0] != '/' || TemCaractereControle(_APrograma))
        throw std::runtime_error("Caminho de programa inválido para o registro do tipo de arquivo: " + _APrograma);
    const std::string dados = PastaDados();
    const std::string tipo = TipoMime(_AChave);
    const std::string id = IdDesktop(_AChave, _AExtensao);
    bool mudou =
        GravarSeDiferente(dados + "mime/packages/" + Minusculas(_AChave) + ".xml", PacoteMime(_AChave, _AExtensao));
    // |= rather than || makes every step run even after an earlier one changed something.
    mudou |= GravarSeDiferente(dados + "applications/" + id,
                               EntradaDesktop(_AIcone, _AChave, _APrograma, _AExtensao, _AArgumentosImpressao));
    mudou |= RemoverPadraoDiferente(tipo, id);
    // True when something was written or the caches don't yet know the type and the entry.
    return mudou || !CachesEmDia(tipo, _AExtensao, id);
}

void AvisarMudancaConfiguracao() {
    const std::string dados = PastaDados();
    for (const auto& [programa, pasta] : {std::pair<std::string, std::string>{"update-mime-database", "mime"},
                                          {"update-desktop-database", "applications"}}) {
        // A tool that isn't installed is skipped.
        if (LocalizarPrograma(programa).empty())
            continue;
        try {
            // The folder is created first, since the tool is given it as its argument.
            CriarPastas(dados + pasta);
            ExecutarAteOFim(programa, {programa, dados + pasta});
        } catch (const std::runtime_error&) {
            // The next start finds the caches stale and tries again.
        }
    }
}

} // namespace plataforma
