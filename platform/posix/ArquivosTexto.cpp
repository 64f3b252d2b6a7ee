/*
 * Reads, creates, removes and lists files and folders by path, throwing std::runtime_error with
 * the path and the system's error text. A missing file or folder is answered quietly where a
 * caller can expect it. PastaXdg builds per-user folder paths from an environment variable with a
 * home-folder fallback.
 */
#include "platform/ArquivosTexto.h"

#include "platform/ErroSistema.h"
#include "platform/GravacaoSegura.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace plataforma {
namespace {

[[noreturn]] void Falhar(const std::string& caminho, int erro) {
    throw std::runtime_error(caminho + ": " + TextoErro(erro));
}

} // namespace

// False only when the file does not exist, and then _AConteudo is untouched; any other failure
// throws.
bool LerArquivoSeExiste(const std::string& _ACaminho, std::string& _AConteudo) {
    const int fd = ::open(_ACaminho.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return false;
        Falhar(_ACaminho, errno);
    }
    _AConteudo.clear();
    char buffer[8192];
    for (;;) {
        const ssize_t lidos = ::read(fd, buffer, sizeof buffer);
        if (lidos > 0) {
            _AConteudo.append(buffer, static_cast<size_t>(lidos));
        } else if (lidos == 0) {
            break;
        } else if (errno != EINTR) {
            const int erro = errno;
            ::close(fd);
            Falhar(_ACaminho, erro);
        }
    }
    ::close(fd);
    return true;
}

void CriarPastas(const std::string& _APasta) {
    std::string parcial;
    size_t inicio = 0;
    // Creates each prefix in turn: for "/a/b" the parts are "" (skipped), "/a" and "/a/b"; a part
    // that exists is fine.
    while (inicio <= _APasta.size()) {
        size_t barra = _APasta.find('/', inicio);
        if (barra == std::string::npos)
            barra = _APasta.size();
        parcial = _APasta.substr(0, barra);
        inicio = barra + 1;
        if (parcial.empty())
            continue;
        if (::mkdir(parcial.c_str(), 0755) != 0 && errno != EEXIST)
            Falhar(parcial, errno);
    }
    // EEXIST also covers a plain file of that name, so this checks that the whole path is a
    // folder.
    struct stat dados {};
    if (::stat(_APasta.c_str(), &dados) != 0)
        Falhar(_APasta, errno);
    if (!S_ISDIR(dados.st_mode))
        Falhar(_APasta, ENOTDIR);
}

void ExcluirArquivo(const std::string& _ACaminho, bool _AExigir) {
    // A missing file counts as removed unless _AExigir demands that it exist.
    if (::unlink(_ACaminho.c_str()) != 0 && (_AExigir || errno != ENOENT))
        Falhar(_ACaminho, errno);
}

std::vector<std::string> ListarPasta(const std::string& _APasta) {
    std::vector<std::string> nomes;
    DIR* pasta = ::opendir(_APasta.c_str());
    if (pasta == nullptr) {
        if (errno == ENOENT)
            return nomes;
        Falhar(_APasta, errno);
    }
    while (const dirent* entrada = ::readdir(pasta)) {
        const std::string nome = entrada->d_name;
        if (nome != "." && nome != "..")
            nomes.push_back(nome);
    }
    ::closedir(pasta);
    // Sorted so callers get a fixed order whatever order readdir gives.
    std::sort(nomes.begin(), nomes.end());
    return nomes;
}

std::string PastaXdg(const char* _AVariavel, const std::string& _APadrao) {
    const char* valor = std::getenv(_AVariavel);
    std::string pasta;
    // The variable counts only when it is an absolute path; otherwise HOME, then the password
    // entry, prefixes _APadrao, e.g. HOME=/home/u with ".config" gives "/home/u/.config/".
    if (valor != nullptr && valor[0] == '/') {
        pasta = valor;
    } else {
        const char* casa = std::getenv("HOME");
        std::string inicio = casa != nullptr ? casa : "";
        if (inicio.empty()) {
            if (const passwd* usuario = ::getpwuid(::geteuid()))
                inicio = usuario->pw_dir;
        }
        pasta = inicio + "/" + _APadrao;
    }
    if (pasta.back() != '/')
        pasta += '/';
    return pasta;
}

} // namespace plataforma
