#include "platform/GravacaoSegura.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace plataforma {
namespace {

[[noreturn]] void Falhar(const std::string& caminho) {
    throw std::system_error(errno, std::generic_category(), caminho);
}

// Follows a chain of symbolic links, even to a target that does not exist yet.
std::string SeguirLinks(std::string caminho) {
    for (int salto = 0; salto < 40; ++salto) {
        std::vector<char> buffer(PATH_MAX + 1);
        const ssize_t n = ::readlink(caminho.c_str(), buffer.data(), buffer.size() - 1);
        if (n < 0)
            return caminho; // not a link (or missing): write here
        std::string alvo(buffer.data(), static_cast<size_t>(n));
        if (alvo.empty() || alvo[0] != '/') {
            const auto barra = caminho.rfind('/');
            alvo = (barra == std::string::npos ? std::string() : caminho.substr(0, barra + 1)) + alvo;
        }
        caminho = alvo;
    }
    errno = ELOOP;
    Falhar(caminho);
}

class TArquivoTemporario {
public:
    explicit TArquivoTemporario(const std::string& alvo) : FCaminho(alvo + ".XXXXXX") {
        FDescritor = ::mkostemp(FCaminho.data(), O_CLOEXEC);
        if (FDescritor < 0)
            Falhar(alvo);
    }
    ~TArquivoTemporario() {
        if (FDescritor >= 0)
            ::close(FDescritor);
        if (!FCaminho.empty())
            ::unlink(FCaminho.c_str());
    }
    TArquivoTemporario(const TArquivoTemporario&) = delete;
    TArquivoTemporario& operator=(const TArquivoTemporario&) = delete;

    int Descritor() const { return FDescritor; }
    const std::string& Caminho() const { return FCaminho; }
    void Fechar(const std::string& alvo) {
        const int d = FDescritor;
        FDescritor = -1;
        if (::close(d) != 0)
            Falhar(alvo);
    }
    void Esquecer() { FCaminho.clear(); }

private:
    std::string FCaminho;
    int FDescritor = -1;
};

} // namespace

namespace {

mode_t Umask() {
    const mode_t m = ::umask(0);
    ::umask(m);
    return m;
}

void GravarTudo(int descritor, std::string_view conteudo, const std::string& alvo) {
    for (size_t feito = 0; feito < conteudo.size();) {
        const ssize_t n = ::write(descritor, conteudo.data() + feito, conteudo.size() - feito);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Falhar(alvo);
        }
        feito += static_cast<size_t>(n);
    }
}

} // namespace

void GravarArquivoSubstituindo(const std::string& caminho, std::string_view conteudo, bool somenteDono) {
    const std::string alvo = SeguirLinks(caminho);
    struct stat atual {};
    const bool existe = ::stat(alvo.c_str(), &atual) == 0;

    TArquivoTemporario temporario(alvo);
    const mode_t modo = existe ? (atual.st_mode & 07777) : (somenteDono ? 0600 : (0666 & ~Umask()));
    if (::fchmod(temporario.Descritor(), modo) != 0)
        Falhar(alvo);
    if (existe && (atual.st_uid != ::geteuid() || atual.st_gid != ::getegid()))
        (void)!::fchown(temporario.Descritor(), atual.st_uid, atual.st_gid); // best effort, as root only

    GravarTudo(temporario.Descritor(), conteudo, alvo);
    if (::fsync(temporario.Descritor()) != 0)
        Falhar(alvo);
    temporario.Fechar(alvo);
    if (::rename(temporario.Caminho().c_str(), alvo.c_str()) != 0)
        Falhar(alvo);
    temporario.Esquecer();
}

bool GravarArquivoNovo(const std::string& caminho, std::string_view conteudo, bool executavel) {
    TArquivoTemporario temporario(caminho);
    if (::fchmod(temporario.Descritor(), (executavel ? 0777 : 0666) & ~Umask()) != 0)
        Falhar(caminho);
    GravarTudo(temporario.Descritor(), conteudo, caminho);
    if (::fsync(temporario.Descritor()) != 0)
        Falhar(caminho);
    temporario.Fechar(caminho);
    // RENAME_NOREPLACE gives the name only when nobody has it, even when another writer comes at the same time.
    if (::renameat2(AT_FDCWD, temporario.Caminho().c_str(), AT_FDCWD, caminho.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno == EEXIST)
            return false;
        Falhar(caminho);
    }
    temporario.Esquecer();
    return true;
}

} // namespace plataforma
