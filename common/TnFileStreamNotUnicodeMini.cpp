#include "common/TnFileStreamNotUnicodeMini.h"

#include "common/EErro.h"
#include "platform/CodigoPagina.h"
#include "platform/ErroSistema.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

namespace {
int Flags(TnFileStreamNotUnicodeMini::TModo modo) {
    switch (modo) {
    case TnFileStreamNotUnicodeMini::TModo::Leitura:
        return O_RDONLY;
    case TnFileStreamNotUnicodeMini::TModo::Criacao:
        return O_RDWR | O_CREAT | O_TRUNC;
    case TnFileStreamNotUnicodeMini::TModo::LeituraEscrita:
        break;
    }
    return O_RDWR;
}

void GravarTudo(int d, const std::string& bytes, const std::string& arquivo) {
    for (size_t feito = 0; feito < bytes.size();) {
        const ssize_t n = ::write(d, bytes.data() + feito, bytes.size() - feito);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw EErro("Erro ao gravar o arquivo \"" + arquivo + "\". " + plataforma::TextoErro(errno));
        feito += static_cast<size_t>(n);
    }
}
} // namespace

TnFileStreamNotUnicodeMini::TnFileStreamNotUnicodeMini(const std::string& _AArquivo, TModo _AModo)
    : FArquivo(_AArquivo) {
    FDescritor = ::open(_AArquivo.c_str(), Flags(_AModo) | O_CLOEXEC, 0666);
    if (FDescritor < 0)
        throw EErro("Não foi possível abrir o arquivo \"" + _AArquivo + "\". " + plataforma::TextoErro(errno));
}

TnFileStreamNotUnicodeMini::~TnFileStreamNotUnicodeMini() {
    if (FDescritor >= 0)
        ::close(FDescritor);
}

size_t TnFileStreamNotUnicodeMini::Read(void* _ABuffer, size_t _AQuantidade) {
    std::vector<unsigned char> bytes(_AQuantidade);
    ssize_t n;
    do
        n = ::read(FDescritor, bytes.data(), bytes.size());
    while (n < 0 && errno == EINTR);
    if (n < 0)
        throw EErro("Erro ao ler o arquivo \"" + FArquivo + "\". " + plataforma::TextoErro(errno));
    auto* saida = static_cast<char16_t*>(_ABuffer);
    for (ssize_t i = 0; i < n; ++i)
        saida[i] = plataforma::AnsiParaUtf16(bytes[static_cast<size_t>(i)]);
    return static_cast<size_t>(n);
}

size_t TnFileStreamNotUnicodeMini::Write(const void* _ABuffer, size_t _AQuantidade) {
    const auto* texto8 = static_cast<const char*>(_ABuffer);
    if (::strnlen(texto8, _AQuantidade) == _AQuantidade) {
        GravarTudo(FDescritor, std::string(texto8, _AQuantidade), FArquivo);
        return _AQuantidade;
    }
    const auto* texto16 = static_cast<const char16_t*>(_ABuffer);
    size_t n = 0;
    while (n < _AQuantidade && texto16[n] != 0)
        ++n;
    GravarTudo(FDescritor, plataforma::Utf16ParaAnsi(std::u16string_view(texto16, n)), FArquivo);
    return _AQuantidade;
}
