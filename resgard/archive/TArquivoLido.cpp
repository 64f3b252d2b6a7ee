#include "resgard/archive/TArquivoLido.h"

#include "platform/ErroSistema.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

TArquivoLido::TArquivoLido(const std::string& _ACaminho)
    : FCaminho(_ACaminho), FDescritor(::open(_ACaminho.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)) {
    if (FDescritor < 0)
        throw EErroFonteZip("Não foi possível abrir o arquivo \"" + FCaminho + "\": " + plataforma::TextoErro(errno));
    ::posix_fadvise(FDescritor, 0, 0, POSIX_FADV_SEQUENTIAL);
}

TArquivoLido::~TArquivoLido() {
    ::close(FDescritor);
}

struct stat TArquivoLido::Informacoes() const {
    struct stat info {};
    if (::fstat(FDescritor, &info) != 0)
        throw EErroFonteZip("Não foi possível ler o arquivo \"" + FCaminho + "\": " + plataforma::TextoErro(errno));
    return info;
}

size_t TArquivoLido::Ler(unsigned char* _ADestino, size_t _ATamanho, uint64_t _APosicao) const {
    size_t feito = 0;
    while (feito < _ATamanho) {
        const ssize_t n =
            ::pread(FDescritor, _ADestino + feito, _ATamanho - feito, static_cast<off_t>(_APosicao + feito));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw EErroFonteZip("Erro ao ler o arquivo \"" + FCaminho + "\": " + plataforma::TextoErro(errno));
        if (n == 0)
            break;
        feito += static_cast<size_t>(n);
    }
    return feito;
}
