/*
 * Wraps one POSIX file descriptor in TArquivo, stored in FNativo, which is -1 while closed. Abrir
 * turns TOpcoesArquivo into open flags and replaces any descriptor already held. The read, write,
 * size and sync methods return 0 or the errno value instead of throwing, retry calls cut short by
 * a signal, and the write methods loop until every byte is out. Moving hands the descriptor over,
 * so only one object closes it.
 */
#include "platform/Arquivo.h"

#include "platform/posix/InfoPosix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace plataforma {
namespace {

// Each TAcesso sets exactly one access mode and TCriacao adds the creation bits, so Nova fails
// with EEXIST when the name is taken, even by a symbolic link.
int Flags(const TOpcoesArquivo& _AOpcoes) {
    // Never a controlling terminal, never inherited by a program we start.
    int flags = O_CLOEXEC | O_NOCTTY;
    switch (_AOpcoes.Acesso) {
    case TAcesso::Leitura:
        flags |= O_RDONLY;
        break;
    case TAcesso::Escrita:
        flags |= O_WRONLY;
        break;
    case TAcesso::LeituraEscrita:
        flags |= O_RDWR;
        break;
    }
    switch (_AOpcoes.Criacao) {
    case TCriacao::Existente:
        break;
    case TCriacao::AbrirOuCriar:
        flags |= O_CREAT;
        break;
    case TCriacao::Recriar:
        flags |= O_CREAT | O_TRUNC;
        break;
    case TCriacao::Nova:
        flags |= O_CREAT | O_EXCL | O_NOFOLLOW;
        break;
    }
    if (_AOpcoes.Anexar)
        flags |= O_APPEND;
    if (_AOpcoes.NaoBloquear)
        flags |= O_NONBLOCK;
    return flags;
}

int Descritor(intptr_t _ANativo) {
    return static_cast<int>(_ANativo);
}

} // namespace

TArquivo::~TArquivo() {
    Fechar();
}

// The source is left at -1, so its destructor closes nothing.
TArquivo::TArquivo(TArquivo&& _AOutro) noexcept : FNativo(std::exchange(_AOutro.FNativo, -1)) {}

TArquivo& TArquivo::operator=(TArquivo&& _AOutro) noexcept {
    if (this != &_AOutro) {
        Fechar();
        FNativo = std::exchange(_AOutro.FNativo, -1);
    }
    return *this;
}

int TArquivo::Abrir(const std::string& _ACaminho, const TOpcoesArquivo& _AOpcoes) {
    // The old descriptor is closed first; if open then fails, the object stays closed and errno is
    // returned.
    Fechar();
    int descritor;
    // The mode is masked to permission bits and matters only when a creation flag lets open create
    // the file.
    do
        descritor = ::open(_ACaminho.c_str(), Flags(_AOpcoes), static_cast<mode_t>(_AOpcoes.Permissoes & 07777));
    while (descritor < 0 && errno == EINTR);
    if (descritor < 0)
        return errno;
    FNativo = descritor;
    // A hint only: its result is ignored and the open still counts as a success.
    if (_AOpcoes.Sequencial)
        ::posix_fadvise(descritor, 0, 0, POSIX_FADV_SEQUENTIAL);
    return 0;
}

// One read, which may return fewer bytes than asked; a result of 0 with _ALidos 0 means end of
// file.
int TArquivo::Ler(void* _ADestino, size_t _ATamanho, size_t& _ALidos) {
    _ALidos = 0;
    for (;;) {
        const ssize_t n = ::read(Descritor(FNativo), _ADestino, _ATamanho);
        if (n >= 0) {
            _ALidos = static_cast<size_t>(n);
            return 0;
        }
        if (errno != EINTR)
            return errno;
    }
}

// Loops over partial writes: for 10 bytes written as 6 then 4, the pointer moves 6 and the count
// falls to 4. A write of 0 bytes becomes ENOSPC so the loop cannot spin.
int TArquivo::Gravar(const void* _ADados, size_t _ATamanho) {
    const char* dados = static_cast<const char*>(_ADados);
    while (_ATamanho > 0) {
        const ssize_t n = ::write(Descritor(FNativo), dados, _ATamanho);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return ENOSPC;
        dados += n;
        _ATamanho -= static_cast<size_t>(n);
    }
    return 0;
}

// pread leaves the descriptor's own offset alone, which lets this be const and mix with Ler.
int TArquivo::LerEm(void* _ADestino, size_t _ATamanho, uint64_t _APosicao, size_t& _ALidos) const {
    _ALidos = 0;
    for (;;) {
        const ssize_t n = ::pread(Descritor(FNativo), _ADestino, _ATamanho, static_cast<off_t>(_APosicao));
        if (n >= 0) {
            _ALidos = static_cast<size_t>(n);
            return 0;
        }
        if (errno != EINTR)
            return errno;
    }
}

int TArquivo::GravarEm(const void* _ADados, size_t _ATamanho, uint64_t _APosicao) {
    const char* dados = static_cast<const char*>(_ADados);
    while (_ATamanho > 0) {
        const ssize_t n = ::pwrite(Descritor(FNativo), dados, _ATamanho, static_cast<off_t>(_APosicao));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return ENOSPC;
        dados += n;
        _ATamanho -= static_cast<size_t>(n);
        // The offset moves with the data, so the next partial write continues where this one
        // stopped.
        _APosicao += static_cast<uint64_t>(n);
    }
    return 0;
}

int TArquivo::Truncar(uint64_t _ATamanho) {
    int resultado;
    do
        resultado = ::ftruncate(Descritor(FNativo), static_cast<off_t>(_ATamanho));
    while (resultado != 0 && errno == EINTR);
    return resultado == 0 ? 0 : errno;
}

int TArquivo::Descarregar() {
    return ::fsync(Descritor(FNativo)) == 0 ? 0 : errno;
}

int TArquivo::Informacoes(TInfoArquivo& _AInfo) const {
    struct stat info {};
    if (::fstat(Descritor(FNativo), &info) != 0)
        return errno;
    _AInfo = InfoDeStat(info);
    return 0;
}

int TArquivo::Fechar() {
    const intptr_t nativo = std::exchange(FNativo, -1);
    // close is not retried: the descriptor is gone whatever it says, and an interruption reports nothing.
    return nativo == -1 || ::close(Descritor(nativo)) == 0 || errno == EINTR ? 0 : errno;
}

} // namespace plataforma
