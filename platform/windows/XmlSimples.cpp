/*
 * Reads a text into a tree of TElementoXml by recursive descent. TLeitor keeps one view of the
 * text and a position that every step moves forward. Documento skips what may come before the
 * root, reads the root with Elemento, which calls itself for each child, and then allows only
 * blanks, comments, declarations and a document type after it. Any error throws std::runtime_error
 * with the position where it happened. Filho and Caminho search the finished tree, and EscaparXml
 * prepares text for writing.
 */
#include "platform/windows/XmlSimples.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace plataforma::windows {
namespace {

// Deep enough for any task definition; a hostile text cannot exhaust the stack.
constexpr int cProfundidadeMaxima = 32;

// The code point's range sets the byte count. For example, U+00E7 is below 0x800, so it takes two
// bytes: 0xC0|(0xE7>>6) = 0xC3 and 0x80|(0xE7&0x3F) = 0xA7. Entidade keeps surrogates and values
// above 0x10FFFF out before calling this.
void AcrescentarUtf8(std::string& _ADestino, uint32_t _ACodigo) {
    if (_ACodigo < 0x80) {
        _ADestino += static_cast<char>(_ACodigo);
    } else if (_ACodigo < 0x800) {
        _ADestino += static_cast<char>(0xC0 | (_ACodigo >> 6));
        _ADestino += static_cast<char>(0x80 | (_ACodigo & 0x3F));
    } else if (_ACodigo < 0x10000) {
        _ADestino += static_cast<char>(0xE0 | (_ACodigo >> 12));
        _ADestino += static_cast<char>(0x80 | ((_ACodigo >> 6) & 0x3F));
        _ADestino += static_cast<char>(0x80 | (_ACodigo & 0x3F));
    } else {
        _ADestino += static_cast<char>(0xF0 | (_ACodigo >> 18));
        _ADestino += static_cast<char>(0x80 | ((_ACodigo >> 12) & 0x3F));
        _ADestino += static_cast<char>(0x80 | ((_ACodigo >> 6) & 0x3F));
        _ADestino += static_cast<char>(0x80 | (_ACodigo & 0x3F));
    }
}

class TLeitor {
public:
    explicit TLeitor(std::string_view _ATexto) : FTexto(_ATexto) {}

    // A text that is empty, or holds only a prolog, fails here with "nenhum elemento".
    TElementoXml Documento() {
        PularMiscelanea();
        if (!Ver("<"))
            Falhar("nenhum elemento");
        TElementoXml raiz = Elemento(0);
        PularMiscelanea();
        if (FPosicao != FTexto.size())
            Falhar("texto após o elemento raiz");
        return raiz;
    }

private:
    // The position in the message is FPosicao at the moment of the failure, not where the faulty
    // construct began.
    [[noreturn]] void Falhar(const std::string& _AMotivo) const {
        throw std::runtime_error("XML inválido (posição " + std::to_string(FPosicao) + "): " + _AMotivo);
    }

    // At the end of the text substr returns a shorter or empty view, so Ver there returns false
    // and reads nothing past the end.
    bool Ver(std::string_view _ATrecho) const { return FTexto.substr(FPosicao, _ATrecho.size()) == _ATrecho; }

    // Leaves the position just after the end marker. A missing marker fails and does not move the
    // position to the end.
    void PularAte(std::string_view _AFim) {
        const size_t fim = FTexto.find(_AFim, FPosicao);
        if (fim == std::string_view::npos)
            Falhar("falta \"" + std::string(_AFim) + "\"");
        FPosicao = fim + _AFim.size();
    }

    void PularBrancos() {
        while (FPosicao < FTexto.size() && (FTexto[FPosicao] == ' ' || FTexto[FPosicao] == '\t' ||
                                            FTexto[FPosicao] == '\r' || FTexto[FPosicao] == '\n'))
            ++FPosicao;
    }

    // Blanks, the declaration, comments and a document type outside the root element.
    void PularMiscelanea() {
        // The UTF-8 byte order mark, only at the very start.
        if (Ver("\xEF\xBB\xBF"))
            FPosicao += 3;
        // The loop takes these pieces in any number and order, with blanks between them.
        for (;;) {
            PularBrancos();
            if (Ver("<?"))
                PularAte("?>");
            else if (Ver("<!--"))
                PularAte("-->");
            else if (Ver("<!DOCTYPE"))
                PularAte(">");
            else
                return;
        }
    }

    // A name runs up to the first blank or markup character. Only the part after the first colon
    // is kept: "task:Exec" gives "Exec".
    std::string Nome() {
        const size_t inicio = FPosicao;
        while (FPosicao < FTexto.size() &&
               std::string_view(" \t\r\n/>=<&\"'").find(FTexto[FPosicao]) == std::string_view::npos)
            ++FPosicao;
        if (FPosicao == inicio)
            Falhar("nome de elemento vazio");
        const std::string_view nome = FTexto.substr(inicio, FPosicao - inicio);
        const size_t doisPontos = nome.find(':');
        return std::string(doisPontos == std::string_view::npos ? nome : nome.substr(doisPontos + 1));
    }

    // Attributes are read past, their quoted values included, so that a ">" inside one does not end the tag.
    // Returns true for an empty element ("/>").
    bool PularAtributos() {
        for (;;) {
            PularBrancos();
            if (FPosicao >= FTexto.size())
                Falhar("marca sem fim");
            if (Ver("/>")) {
                FPosicao += 2;
                return true;
            }
            if (Ver(">")) {
                ++FPosicao;
                return false;
            }
            // The attribute's name is read and then dropped.
            Nome();
            PularBrancos();
            if (!Ver("="))
                Falhar("atributo sem valor");
            ++FPosicao;
            PularBrancos();
            if (FPosicao >= FTexto.size() || (FTexto[FPosicao] != '"' && FTexto[FPosicao] != '\''))
                Falhar("valor de atributo sem aspas");
            const char aspas = FTexto[FPosicao++];
            // Only the quote that opened the value ends it, so a value in double quotes may hold
            // "'", and the other way round.
            PularAte(std::string_view(&aspas, 1));
        }
    }

    // Called at the "&". The ";" must come within twelve characters, so a bare "&" in the text
    // fails near where it stands instead of reaching a distant ";". For example, "&#x41;" gives
    // the name "#x41", the hexadecimal digits "41", the code 65 and the byte "A".
    void Entidade(std::string& _ADestino) {
        const size_t fim = FTexto.find(';', FPosicao);
        if (fim == std::string_view::npos || fim - FPosicao > 12)
            Falhar("entidade sem fim");
        const std::string nome(FTexto.substr(FPosicao + 1, fim - FPosicao - 1));
        FPosicao = fim + 1;
        if (nome == "amp")
            _ADestino += '&';
        else if (nome == "lt")
            _ADestino += '<';
        else if (nome == "gt")
            _ADestino += '>';
        else if (nome == "quot")
            _ADestino += '"';
        else if (nome == "apos")
            _ADestino += '\'';
        else if (nome.size() > 1 && nome[0] == '#') {
            // Only a lowercase "x" selects base 16. In "&#X41;" the digits are "X41" read in base
            // 10, so resto stops at "X" and the reference fails.
            const bool hexa = nome[1] == 'x';
            const std::string digitos = nome.substr(hexa ? 2 : 1);
            char* resto = nullptr;
            const unsigned long codigo = std::strtoul(digitos.c_str(), &resto, hexa ? 16 : 10);
            // Rejects no digits, digits followed by other text, zero, values above the Unicode
            // range and surrogate halves.
            if (digitos.empty() || *resto != '\0' || codigo == 0 || codigo > 0x10FFFF ||
                (codigo >= 0xD800 && codigo <= 0xDFFF))
                Falhar("referência de caractere inválida: &" + nome + ";");
            AcrescentarUtf8(_ADestino, static_cast<uint32_t>(codigo));
        } else {
            Falhar("entidade desconhecida: &" + nome + ";");
        }
    }

    // Called at the "<". The depth cap limits the recursion, so deep nesting fails instead of
    // exhausting the stack. An empty element ("/>") returns with no text and no children.
    TElementoXml Elemento(int _AProfundidade) {
        if (_AProfundidade > cProfundidadeMaxima)
            Falhar("elementos aninhados demais");
        ++FPosicao; // "<"
        TElementoXml elemento;
        elemento.Nome = Nome();
        if (PularAtributos())
            return elemento;
        for (;;) {
            if (FPosicao >= FTexto.size())
                Falhar("elemento <" + elemento.Nome + "> sem fim");
            if (Ver("</")) {
                FPosicao += 2;
                // Both names lose their prefix, so "<a:X>" is closed by "</b:X>".
                if (Nome() != elemento.Nome)
                    Falhar("fim de elemento trocado em <" + elemento.Nome + ">");
                PularBrancos();
                if (!Ver(">"))
                    Falhar("marca de fim sem \">\"");
                ++FPosicao;
                return elemento;
            }
            if (Ver("<!--")) {
                PularAte("-->");
            } else if (Ver("<![CDATA[")) {
                // Nine is the length of "<![CDATA[". CDATA content is added as it stands, with no
                // entities resolved.
                const size_t inicio = FPosicao + 9;
                PularAte("]]>");
                // After PularAte the position is past "]]>", and three back is where it began.
                elemento.Texto += FTexto.substr(inicio, FPosicao - 3 - inicio);
            } else if (Ver("<?")) {
                PularAte("?>");
            } else if (Ver("<")) {
                elemento.Filhos.push_back(Elemento(_AProfundidade + 1));
            } else if (Ver("&")) {
                Entidade(elemento.Texto);
            } else {
                // Any other byte, including blanks and line breaks between children, becomes part
                // of Texto.
                elemento.Texto += FTexto[FPosicao++];
            }
        }
    }

    // A view that does not own the text: the text must outlive the reader, as it does for the one
    // call in LerXml.
    std::string_view FTexto;
    size_t FPosicao = 0;
};

} // namespace

// Returns the first match in document order; children with the same name later in the list are not
// reached.
const TElementoXml* TElementoXml::Filho(std::string_view _ANome) const {
    for (const TElementoXml& filho : Filhos)
        if (filho.Nome == _ANome)
            return &filho;
    return nullptr;
}

// Each part up to a "/" picks the first child of that name. An empty path returns this element,
// and a trailing "/" ends the walk at the last named element. A missing step, or an empty part
// such as "A//B", gives nullptr, because Nome never produces an empty name.
const TElementoXml* TElementoXml::Caminho(std::string_view _ACaminho) const {
    const TElementoXml* atual = this;
    while (atual != nullptr && !_ACaminho.empty()) {
        const size_t barra = _ACaminho.find('/');
        atual = atual->Filho(_ACaminho.substr(0, barra));
        _ACaminho = barra == std::string_view::npos ? std::string_view() : _ACaminho.substr(barra + 1);
    }
    return atual;
}

TElementoXml LerXml(std::string_view _ATexto) {
    return TLeitor(_ATexto).Documento();
}

// Only the five special characters change. Every other byte is copied unchanged, control
// characters included. The reserved size is only a lower bound.
std::string EscaparXml(std::string_view _ATexto) {
    std::string texto;
    texto.reserve(_ATexto.size());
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
        case '"':
            texto += "&quot;";
            break;
        case '\'':
            texto += "&apos;";
            break;
        default:
            texto += c;
        }
    }
    return texto;
}

} // namespace plataforma::windows
