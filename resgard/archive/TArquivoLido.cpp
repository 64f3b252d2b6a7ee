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
    // A regular file reads short only at its end, so one read that succeeds is the answer.
    for (;;) {
        const ssize_t n = ::pread(FDescritor, _ADestino, _ATamanho, static_cast<off_t>(_APosicao));
        if (n >= 0)
            return static_cast<size_t>(n);
        if (errno != EINTR)
            throw EErroFonteZip("Erro ao ler o arquivo \"" + FCaminho + "\": " + plataforma::TextoErro(errno));
    }
}
