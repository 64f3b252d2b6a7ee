#include "platform/Trava.h"

#include "platform/posix/Descritor.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace plataforma {

TTravaArquivo::~TTravaArquivo() {
    if (FNativo != -1)
        ::close(static_cast<int>(FNativo));
}

int TTravaArquivo::Travar(const std::string& _ACaminho, bool _ACriar) {
    // Close-on-exec: a child that outlives us (a daemon started by a command line) must not keep the lock.
    TDescritor descritor(::open(_ACaminho.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | (_ACriar ? O_CREAT : 0), 0644));
    if (!descritor.Aberto())
        return errno;
    while (::flock(descritor.Valor(), LOCK_EX | LOCK_NB) != 0)
        if (errno != EINTR)
            return errno;
    if (FNativo != -1)
        ::close(static_cast<int>(FNativo));
    FNativo = descritor.Liberar();
    return 0;
}

} // namespace plataforma
