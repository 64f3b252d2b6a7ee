#include "platform/ArquivoDuravel.h"

#include "platform/posix/Descritor.h"
#include "platform/GravacaoSegura.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace plataforma {

namespace {

std::string PastaDe(const std::string& _ACaminho) {
    const size_t barra = _ACaminho.rfind('/');
    if (barra == std::string::npos)
        return ".";
    return barra == 0 ? "/" : _ACaminho.substr(0, barra);
}

// A name that was created, removed or renamed is on the disk once its folder is flushed.
int SincronizarPasta(const std::string& _ACaminho) {
    TDescritor pasta(::open(PastaDe(_ACaminho).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!pasta.Aberto())
        return errno;
    return ::fsync(pasta.Valor()) == 0 ? 0 : errno;
}

} // namespace

void GravarArquivoDuravel(const std::string& _ACaminho, std::string_view _AConteudo) {
    GravarArquivoSubstituindo(_ACaminho, _AConteudo, true);
    if (const int erro = SincronizarPasta(_ACaminho); erro != 0)
        throw std::system_error(erro, std::generic_category(), _ACaminho);
}

int ApagarArquivoDuravel(const std::string& _ACaminho) {
    if (::unlink(_ACaminho.c_str()) != 0)
        return errno == ENOENT ? 0 : errno;
    return SincronizarPasta(_ACaminho);
}

int TrocarArquivos(const std::string& _AFixo, const std::string& _AOutro) {
    if (::renameat2(AT_FDCWD, _AFixo.c_str(), AT_FDCWD, _AOutro.c_str(), RENAME_EXCHANGE) != 0)
        return errno;
    return SincronizarPasta(_AFixo);
}

std::string IdentidadeArquivo(const std::string& _ACaminho) {
    struct stat info {};
    if (::stat(_ACaminho.c_str(), &info) != 0)
        return {};
    // The device number may change with a restart (a volume of the device mapper); the inode does not.
    return std::to_string(static_cast<unsigned long long>(info.st_ino));
}

} // namespace plataforma
