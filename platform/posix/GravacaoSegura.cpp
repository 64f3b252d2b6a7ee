#include "platform/GravacaoSegura.h"

#include "platform/posix/Descritor.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <system_error>
#include <vector>

namespace plataforma {
namespace {

[[noreturn]] void Falhar(const std::string& caminho, int erro = errno) {
    throw std::system_error(erro, std::generic_category(), caminho);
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
    Falhar(caminho, ELOOP);
}

// The folder of a path, with its trailing separator ("" for the current folder), and the file's name.
std::pair<std::string, std::string> PastaENome(const std::string& caminho) {
    const auto barra = caminho.rfind('/');
    if (barra == std::string::npos)
        return {std::string(), caminho};
    return {caminho.substr(0, barra + 1), caminho.substr(barra + 1)};
}

bool MesmoArquivo(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True when the descriptor still is the file at caminho (nobody removed or replaced it).
bool AindaNoLugar(int descritor, const std::string& caminho) {
    struct stat aberto {
    }, nome{};
    return ::fstat(descritor, &aberto) == 0 && ::lstat(caminho.c_str(), &nome) == 0 && MesmoArquivo(aberto, nome);
}

// A save in progress holds the lock of its temporary file, and the system lets it go when the program dies;
// so an unlocked temporary file was left by a killed save and goes.
void RemoverTemporariosAbandonados(const std::string& alvo) {
    const auto [pasta, nome] = PastaENome(alvo);
    const std::string prefixo = nome + ".gravando-";
    const std::unique_ptr<DIR, int (*)(DIR*)> diretorio(::opendir(pasta.empty() ? "." : pasta.c_str()), &::closedir);
    if (!diretorio)
        return;
    while (const dirent* entrada = ::readdir(diretorio.get())) {
        const std::string achado = entrada->d_name;
        if (achado.size() != prefixo.size() + 6 || achado.compare(0, prefixo.size(), prefixo) != 0)
            continue;
        const std::string caminho = pasta + achado;
        const TDescritor arquivo(::open(caminho.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        if (arquivo.Aberto() && ::flock(arquivo.Valor(), LOCK_EX | LOCK_NB) == 0 &&
            AindaNoLugar(arquivo.Valor(), caminho))
            ::unlink(caminho.c_str());
    }
}

// The temporary file of one save: created readable by its owner only, locked for as long as it exists, and
// removed by the destructor unless it was renamed over the target.
class TTemporarioGravacao {
public:
    explicit TTemporarioGravacao(const std::string& alvo) {
        // A cleaner of another save may take the new file for an abandoned one in the instant before our
        // lock: then the name no longer leads to our file, and we take another.
        for (int tentativa = 0; tentativa < 100; ++tentativa) {
            FCaminho = PrefixoTemporarioGravacao(alvo) + "XXXXXX";
            FDescritor = TDescritor(::mkostemp(FCaminho.data(), O_CLOEXEC));
            if (!FDescritor.Aberto()) {
                FCaminho.clear();
                Falhar(alvo);
            }
            if (::flock(FDescritor.Valor(), LOCK_EX) == 0 && AindaNoLugar(FDescritor.Valor(), FCaminho))
                return;
            FDescritor.Fechar();
        }
        FCaminho.clear();
        Falhar(alvo, EEXIST);
    }
    ~TTemporarioGravacao() {
        if (!FCaminho.empty())
            ::unlink(FCaminho.c_str()); // before closing, so that no cleaner can meet it unlocked
    }
    TTemporarioGravacao(const TTemporarioGravacao&) = delete;
    TTemporarioGravacao& operator=(const TTemporarioGravacao&) = delete;

    int Descritor() const { return FDescritor.Valor(); }
    const std::string& Caminho() const { return FCaminho; }
    // After the rename the name is the target's: nothing to remove.
    void Esquecer() { FCaminho.clear(); }

private:
    std::string FCaminho;
    TDescritor FDescritor;
};

// Writes all bytes from the offset on; false with errno set on failure.
bool GravarTudo(int descritor, std::string_view conteudo, off_t deslocamento) {
    for (size_t feito = 0; feito < conteudo.size();) {
        const ssize_t n = ::pwrite(descritor, conteudo.data() + feito, conteudo.size() - feito,
                                   deslocamento + static_cast<off_t>(feito));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        feito += static_cast<size_t>(n);
    }
    return true;
}

bool LerTudo(int descritor, std::string& conteudo) {
    char bloco[1 << 16];
    for (;;) {
        const ssize_t n = ::read(descritor, bloco, sizeof bloco);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        conteudo.append(bloco, static_cast<size_t>(n));
    }
}

bool Substituir(int descritor, std::string_view conteudo) {
    return GravarTudo(descritor, conteudo, 0) && ::ftruncate(descritor, static_cast<off_t>(conteudo.size())) == 0 &&
           ::fsync(descritor) == 0;
}

// Writes over an existing file that we may write but not replace. The old bytes are read first, so that a
// write that fails (a full disk, a size limit) can put them back.
void GravarNoLugar(const std::string& alvo, std::string_view conteudo) {
    TDescritor arquivo(::open(alvo.c_str(), O_RDWR | O_CLOEXEC));
    std::string antigo;
    const bool guardado = arquivo.Aberto() && LerTudo(arquivo.Valor(), antigo);
    if (!arquivo.Aberto())
        arquivo = TDescritor(::open(alvo.c_str(), O_WRONLY | O_CLOEXEC)); // may write, may not read
    if (!arquivo.Aberto())
        Falhar(alvo);
    if (!Substituir(arquivo.Valor(), conteudo)) {
        const int erro = errno;
        if (guardado)
            (void)Substituir(arquivo.Valor(), antigo);
        Falhar(alvo, erro);
    }
    if (!arquivo.Fechar())
        Falhar(alvo);
}

mode_t Umask() {
    const mode_t mascara = ::umask(0);
    ::umask(mascara);
    return mascara;
}

} // namespace

std::string PrefixoTemporarioGravacao(const std::string& caminho) {
    return caminho + ".gravando-";
}

void GravarArquivoSubstituindo(const std::string& caminho, std::string_view conteudo, bool somenteDono) {
    const std::string alvo = SeguirLinks(caminho);
    struct stat atual {};
    const bool existe = ::stat(alvo.c_str(), &atual) == 0;
    RemoverTemporariosAbandonados(alvo);

    std::unique_ptr<TTemporarioGravacao> temporario;
    try {
        temporario = std::make_unique<TTemporarioGravacao>(alvo);
    } catch (const std::system_error& e) {
        const int erro = e.code().value();
        if (existe && (erro == EACCES || erro == EPERM))
            return GravarNoLugar(alvo, conteudo);
        throw;
    }
    const int descritor = temporario->Descritor();
    if (::fchmod(descritor, existe ? (atual.st_mode & 07777) : (somenteDono ? 0600 : 0666 & ~Umask())) != 0)
        Falhar(alvo);
    if (existe && (atual.st_uid != ::geteuid() || atual.st_gid != ::getegid()))
        (void)!::fchown(descritor, atual.st_uid, atual.st_gid); // best effort, as root only
    if (!GravarTudo(descritor, conteudo, 0) || ::fsync(descritor) != 0)
        Falhar(alvo);
    if (::rename(temporario->Caminho().c_str(), alvo.c_str()) != 0)
        Falhar(alvo);
    temporario->Esquecer();
}

bool GravarArquivoNovo(const std::string& caminho, std::string_view conteudo, bool executavel) {
    RemoverTemporariosAbandonados(caminho);
    TTemporarioGravacao temporario(caminho);
    if (::fchmod(temporario.Descritor(), (executavel ? 0777 : 0666) & ~Umask()) != 0)
        Falhar(caminho);
    if (!GravarTudo(temporario.Descritor(), conteudo, 0) || ::fsync(temporario.Descritor()) != 0)
        Falhar(caminho);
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
