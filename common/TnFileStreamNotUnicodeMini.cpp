/*
 * Wraps a platform file for callers that deal in wide text. Read pulls raw bytes and widens each
 * one through the ANSI code page into one UTF-16 unit, while Write sends the caller's text out as
 * ANSI bytes. The constructor opens the file with the access that Opcoes picks for the mode, and
 * raises EErro if the open fails. Any later read or write error also raises EErro, naming the file
 * kept in FArquivo.
 */
#include "common/TnFileStreamNotUnicodeMini.h"

#include "common/EErro.h"
#include "platform/CodigoPagina.h"
#include "platform/ErroSistema.h"

#include <cstring>
#include <string_view>
#include <vector>

namespace {
// Leitura keeps the options' defaults, Criacao recreates the file for reading and writing, and
// LeituraEscrita opens it for both.
plataforma::TOpcoesArquivo Opcoes(TnFileStreamNotUnicodeMini::TModo modo) {
    plataforma::TOpcoesArquivo opcoes;
    switch (modo) {
    case TnFileStreamNotUnicodeMini::TModo::Leitura:
        break;
    case TnFileStreamNotUnicodeMini::TModo::Criacao:
        opcoes.Acesso = plataforma::TAcesso::LeituraEscrita;
        opcoes.Criacao = plataforma::TCriacao::Recriar;
        break;
    case TnFileStreamNotUnicodeMini::TModo::LeituraEscrita:
        opcoes.Acesso = plataforma::TAcesso::LeituraEscrita;
        break;
    }
    return opcoes;
}

void GravarTudo(plataforma::TArquivo& arquivo, const std::string& bytes, const std::string& nome) {
    if (const int erro = arquivo.Gravar(bytes.data(), bytes.size()))
        throw EErro("Erro ao gravar o arquivo \"" + nome + "\". " + plataforma::TextoErro(erro));
}
} // namespace

TnFileStreamNotUnicodeMini::TnFileStreamNotUnicodeMini(const std::string& _AArquivo, TModo _AModo)
    : FArquivo(_AArquivo) {
    if (const int erro = FDados.Abrir(_AArquivo, Opcoes(_AModo)))
        throw EErro("Não foi possível abrir o arquivo \"" + _AArquivo + "\". " + plataforma::TextoErro(erro));
}

TnFileStreamNotUnicodeMini::~TnFileStreamNotUnicodeMini() = default;

size_t TnFileStreamNotUnicodeMini::Read(void* _ABuffer, size_t _AQuantidade) {
    // A separate byte buffer is needed because _ABuffer gets two bytes for each byte read, so it
    // must hold 2 * _AQuantidade bytes.
    std::vector<unsigned char> bytes(_AQuantidade);
    size_t n = 0;
    if (const int erro = FDados.Ler(bytes.data(), bytes.size(), n))
        throw EErro("Erro ao ler o arquivo \"" + FArquivo + "\". " + plataforma::TextoErro(erro));
    auto* saida = static_cast<char16_t*>(_ABuffer);
    for (size_t i = 0; i < n; ++i)
        saida[i] = plataforma::AnsiParaUtf16(bytes[i]);
    return n;
}

size_t TnFileStreamNotUnicodeMini::Write(const void* _ABuffer, size_t _AQuantidade) {
    const auto* texto8 = static_cast<const char*>(_ABuffer);
    // With no zero byte among the first _AQuantidade bytes, the text counts as 8-bit and is
    // written unconverted.
    if (std::memchr(texto8, 0, _AQuantidade) == nullptr) {
        GravarTudo(FDados, std::string(texto8, _AQuantidade), FArquivo);
        return _AQuantidade;
    }
    const auto* texto16 = static_cast<const char16_t*>(_ABuffer);
    size_t n = 0;
    // A 16-bit text is cut at its first zero unit or after _AQuantidade units, whichever comes
    // first, yet the full count is returned.
    while (n < _AQuantidade && texto16[n] != 0)
        ++n;
    GravarTudo(FDados, plataforma::Utf16ParaAnsi(std::u16string_view(texto16, n)), FArquivo);
    return _AQuantidade;
}
