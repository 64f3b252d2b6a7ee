/*
 * Maps each control kind to its file form and back. LerControle and GravarControle switch on the
 * control's kind, cast to the matching class, and read or write its key in the owner's section
 * through TArquivoIni. Text values pass through CodificarQuebras so that each one stays on a
 * single line; masked texts are also converted to ANSI and enciphered. To save, the file is
 * loaded, the owner's section is written into it, and the whole content is saved, so other
 * sections survive. Loading uses the setters where there are any, so each change runs the owner's
 * handler.
 */
#include "common/nComponentesArquivo.h"

#include "common/TArquivoIni.h"
#include "common/Texto.h"
#include "common/nBase64.h"
#include "common/nCifraSenha.h"
#include "common/nComponentes.h"
#include "platform/Caminhos.h"
#include "platform/CodigoPagina.h"

#include <charconv>
#include <limits>
#include <optional>

namespace {

constexpr const char* cQuebra = "{#13#10}";

// An empty path becomes the executable's path with its last extension replaced:
// "/opt/app/prog.bin" gives "/opt/app/prog.ini". A dot that appears only in a folder name is not
// an extension, so "/opt/v1.2/prog" gives "/opt/v1.2/prog.ini".
std::string CaminhoPadrao(const std::string& arquivo) {
    if (!arquivo.empty())
        return arquivo;
    const std::string exe = plataforma::CaminhoExecutavel();
    const size_t barra = exe.rfind(plataforma::cSeparador);
    const size_t ponto = exe.rfind('.');
    return (ponto != std::string::npos && (barra == std::string::npos || ponto > barra) ? exe.substr(0, ponto) : exe) +
           ".ini";
}

// A whole number as the file may hold it: an optional sign, then decimal digits or hexadecimal ones after
// "$" or "0x"; nothing for a value that is not one or does not fit.
std::optional<int> Inteiro(const std::string& valor) {
    const std::string aparado = Aparar(valor);
    std::string_view s = aparado;
    const bool negativo = !s.empty() && s[0] == '-';
    // The sign is removed before from_chars, which then parses only the magnitude in either base;
    // "-$1F" gives -31.
    if (!s.empty() && (s[0] == '-' || s[0] == '+'))
        s.remove_prefix(1);
    int base = 10;
    // A lone "$" or "0x" gets no base switch and then fails to parse as a decimal number.
    if (s.size() > 1 && s[0] == '$') {
        s.remove_prefix(1);
        base = 16;
    } else if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        s.remove_prefix(2);
        base = 16;
    }
    long long magnitude = 0;
    const auto [p, erro] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
    // A second sign, as in "--5" or "+-5", is refused here, because from_chars would itself accept
    // a minus sign.
    if (s.empty() || s[0] == '-' || erro != std::errc() || p != s.data() + s.size())
        return std::nullopt;
    const long long numero = negativo ? -magnitude : magnitude;
    // The value is parsed as long long and then range-checked, so "4294967296" is refused rather
    // than wrapped.
    if (numero < std::numeric_limits<int>::min() || numero > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(numero);
}

// Joins the items one per line and trims the ends, which takes off the CR LF after the last item.
// The breaks then become markers.
std::string Itens(const std::vector<std::string>& itens) {
    return CodificarQuebras(Aparar(JuntarLinhas(itens)));
}

void LerControle(TControle& controle, const TArquivoIni& ini, const std::string& secao) {
    // An absent key yields no value, and the control keeps its current value, usually its default.
    const std::optional<std::string> valor = ini.Ler(secao, controle.Nome());
    switch (controle.Tipo()) {
    case TTipoControle::Texto:
        // A read-only text field keeps its value whatever the file holds.
        if (valor && !controle.SomenteLeitura())
            static_cast<TControleTexto&>(controle).DefinirTexto(DecodificarQuebras(*valor));
        break;
    case TTipoControle::TextoMascarado:
        if (valor && !controle.SomenteLeitura())
            static_cast<TControleTexto&>(controle).DefinirTexto(plataforma::AnsiParaUtf8(DescriptografarSenha(*valor)));
        break;
    case TTipoControle::Linhas:
        // Lines ignore SomenteLeitura. DefinirTexto splits the decoded text into lines.
        if (valor)
            static_cast<TControleLinhas&>(controle).DefinirTexto(DecodificarQuebras(*valor));
        break;
    case TTipoControle::Marca:
        // Any nonzero number checks the box. A value that is not a number leaves the box as it is.
        if (const auto n = valor ? Inteiro(*valor) : std::nullopt)
            static_cast<TControleMarca&>(controle).DefinirMarcado(*n != 0);
        break;
    case TTipoControle::Pagina:
        if (const auto n = valor ? Inteiro(*valor) : std::nullopt)
            static_cast<TControlePagina&>(controle).DefinirIndice(*n);
        break;
    case TTipoControle::ListaSuspensa: {
        // The drop-down, list box and radio group are assigned field by field, without a setter,
        // so the owner's handler does not run for them.
        auto& lista = static_cast<TControleListaSuspensa&>(controle);
        // Items are read before the index, because the index is checked against their count: with
        // three items, a stored 3 or -2 becomes -1.
        if (const auto itens = ini.Ler(secao, controle.Nome() + ".Items"))
            lista.Itens = DividirLinhas(DecodificarQuebras(*itens));
        if (const auto indice = ini.Ler(secao, controle.Nome() + ".ItemIndex"))
            if (const auto n = Inteiro(*indice))
                lista.IndiceItem = *n >= -1 && *n < static_cast<int>(lista.Itens.size()) ? *n : -1;
        // With no item selected, the text comes from the control's own key. Otherwise the text is
        // the selected item, and the key's value is unused.
        if (valor && lista.IndiceItem == -1)
            lista.Texto = DecodificarQuebras(*valor);
        else if (lista.IndiceItem >= 0)
            lista.Texto = lista.Itens[static_cast<size_t>(lista.IndiceItem)];
        break;
    }
    case TTipoControle::CaixaLista:
        if (valor)
            static_cast<TControleCaixaLista&>(controle).Itens = DividirLinhas(DecodificarQuebras(*valor));
        break;
    case TTipoControle::GrupoOpcoes:
        // The index is stored as read, with no range check.
        if (const auto n = valor ? Inteiro(*valor) : std::nullopt)
            static_cast<TControleGrupoOpcoes&>(controle).Indice = *n;
        break;
    }
}

void GravarControle(const TControle& controle, TArquivoIni& ini, const std::string& secao) {
    const std::string& nome = controle.Nome();
    switch (controle.Tipo()) {
    case TTipoControle::Texto:
        ini.Escrever(secao, nome, CodificarQuebras(static_cast<const TControleTexto&>(controle).Texto()));
        break;
    case TTipoControle::TextoMascarado:
        // Breaks are encoded before the conversion to ANSI and the cipher, so the ciphertext holds
        // the markers.
        ini.Escrever(secao, nome,
                     CriptografarSenha(plataforma::Utf8ParaAnsi(
                         CodificarQuebras(static_cast<const TControleTexto&>(controle).Texto()))));
        break;
    case TTipoControle::Linhas:
        ini.Escrever(secao, nome, CodificarQuebras(static_cast<const TControleLinhas&>(controle).Texto()));
        break;
    case TTipoControle::Marca:
        ini.Escrever(secao, nome, static_cast<const TControleMarca&>(controle).Marcado() ? "1" : "0");
        break;
    case TTipoControle::Pagina:
        ini.Escrever(secao, nome, std::to_string(static_cast<const TControlePagina&>(controle).Indice()));
        break;
    case TTipoControle::ListaSuspensa: {
        const auto& lista = static_cast<const TControleListaSuspensa&>(controle);
        // A drop-down without items writes nothing, which leaves any keys the section already has
        // for it.
        if (lista.Itens.empty())
            break;
        ini.Escrever(secao, nome + ".Items", Itens(lista.Itens));
        ini.Escrever(secao, nome + ".ItemIndex", std::to_string(lista.IndiceItem));
        ini.Escrever(secao, nome, CodificarQuebras(lista.Texto));
        break;
    }
    case TTipoControle::CaixaLista:
        // These items are not trimmed, so the final CR LF is stored as a trailing marker. On
        // reading, DividirLinhas drops the empty last line it produces.
        ini.Escrever(secao, nome,
                     CodificarQuebras(JuntarLinhas(static_cast<const TControleCaixaLista&>(controle).Itens)));
        break;
    case TTipoControle::GrupoOpcoes:
        ini.Escrever(secao, nome, std::to_string(static_cast<const TControleGrupoOpcoes&>(controle).Indice));
        break;
    }
}

} // namespace

std::string CodificarQuebras(const std::string& _ATexto) {
    // A lone CR or LF (windows on Linux use LF in multi-line fields) is stored as if it were CR LF.
    std::string s = SubstituirTudo(_ATexto, "\r\n", cQuebra);
    // CR LF pairs are replaced first; replacing lone CR or LF first would turn each pair into two
    // markers. For example, "a\r\nb" gives "a{#13#10}b".
    s = SubstituirTudo(s, "\r", cQuebra);
    return SubstituirTudo(s, "\n", cQuebra);
}

std::string DecodificarQuebras(const std::string& _AValor) {
    // Every marker becomes CR LF, so a line break stored from a lone LF comes back as CR LF.
    return SubstituirTudo(_AValor, cQuebra, "\r\n");
}

void LerComponentes(TDonoComponentes& _ADono, const TArquivoIni& _AIni, const std::string& _ASecao) {
    // Without the section nothing is read, so every control keeps its current value.
    if (!_AIni.ExisteSecao(_ASecao))
        return;
    for (TControle* controle : _ADono.Controles())
        LerControle(*controle, _AIni, _ASecao);
}

void GravarComponentes(const TDonoComponentes& _ADono, TArquivoIni& _AIni, const std::string& _ASecao) {
    for (const TControle* controle : _ADono.Controles())
        GravarControle(*controle, _AIni, _ASecao);
}

std::vector<std::string> SenhasIlegiveis(const TDonoComponentes& _ADono, const TArquivoIni& _AIni,
                                         const std::string& _ASecao) {
    std::vector<std::string> nomes;
    for (const TControle* controle : _ADono.Controles()) {
        if (controle->Tipo() != TTipoControle::TextoMascarado)
            continue;
        const std::optional<std::string> valor = _AIni.Ler(_ASecao, controle->Nome());
        // An empty value is skipped because it is how an empty password is written. A value such
        // as "abc", which is not a whole group of four, is reported.
        if (valor && !valor->empty() && !EhBase64(*valor))
            nomes.push_back(controle->Nome());
    }
    return nomes;
}

void LerComponentes(TDonoComponentes& _ADono, const std::string& _AArquivo) {
    // The owner's component name chooses the section.
    LerComponentes(_ADono, TArquivoIni::Carregar(CaminhoPadrao(_AArquivo)), _ADono.NomeComponente());
}

void GravarComponentes(TDonoComponentes& _ADono, const std::string& _AArquivo) {
    const std::string caminho = CaminhoPadrao(_AArquivo);
    // Loading before writing keeps the file's other sections and keys. The whole content is then
    // saved to the same path.
    TArquivoIni ini = TArquivoIni::Carregar(caminho);
    GravarComponentes(_ADono, ini, _ADono.NomeComponente());
    ini.Gravar(caminho, true);
}
