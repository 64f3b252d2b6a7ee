#include "common/U_Funcoes.h"

#include "common/EErro.h"
#include "common/Texto.h"
#include "common/nMascara.h"
#include "common/nUtilMini.h"
#include "platform/Caminhos.h"
#include "platform/CaminhosUtf8.h"
#include "platform/CodigoPagina.h"
#include "platform/Descritor.h"
#include "platform/ErroSistema.h"
#include "platform/HoraLocal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <thread>

namespace {

constexpr char cSep = plataforma::cSeparador;
using plataforma::TDescritor;

std::string NomeTemporario() {
    const auto agora = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(agora);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(agora.time_since_epoch()).count() % 1000;
    const plataforma::THoraLocal local = plataforma::HoraLocal(t);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "GravarArquivo%02d%02d%02d%02d%02d%02d%03d.txt", local.Ano % 100, local.Mes,
                  local.Dia, local.Hora, local.Minuto, local.Segundo, static_cast<int>(ms));
    return PastaTemp() + buffer;
}

// Moves the bytes inside the kernel; falls back to sendfile where copy_file_range is refused.
bool CopiarConteudo(int origem, int destino, off_t tamanho) {
    off_t restante = tamanho;
    bool usarSendfile = false;
    while (restante > 0) {
        const size_t bloco = static_cast<size_t>(std::min<off_t>(restante, off_t{1} << 30));
        ssize_t n = usarSendfile ? ::sendfile(destino, origem, nullptr, bloco)
                                 : ::copy_file_range(origem, nullptr, destino, nullptr, bloco, 0);
        if (n < 0 && !usarSendfile && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
            usarSendfile = true;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break; // the file shrank while we copied
        restante -= n;
    }
    return true;
}

} // namespace

void GravarArquivo(const std::string& _ATexto, std::string _AArquivo, bool _ASobrescrever) {
    if (_AArquivo.empty()) {
        do {
            _AArquivo = NomeTemporario();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (ArquivoExiste(_AArquivo));
    }
    const std::string pasta = PastaDoCaminho(_AArquivo);
    if (!pasta.empty())
        CriarPastas(pasta);
    if ((!_ASobrescrever && ArquivoExiste(_AArquivo)) || SomenteLeitura(_AArquivo))
        return;
    const std::string bytes = plataforma::Utf8ParaAnsi(_ATexto);
    TDescritor arquivo(::open(_AArquivo.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (arquivo.Valor() < 0)
        throw EErro("Não foi possível criar o arquivo \"" + _AArquivo + "\". " + plataforma::TextoErro(errno));
    for (size_t feito = 0; feito < bytes.size();) {
        const ssize_t n = ::write(arquivo.Valor(), bytes.data() + feito, bytes.size() - feito);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw EErro("Erro ao gravar o arquivo \"" + _AArquivo + "\". " + plataforma::TextoErro(errno));
        feito += static_cast<size_t>(n);
    }
}

bool SomenteLeitura(const std::string& _AArquivo) {
    struct stat info {};
    return ::stat(_AArquivo.c_str(), &info) == 0 && (info.st_mode & 0222) == 0;
}

bool CopiarArquivo(const std::string& _AOrigem, const std::string& _ADestino, bool _AFalharSeExistir) {
    TDescritor origem(::open(_AOrigem.c_str(), O_RDONLY | O_CLOEXEC));
    if (origem.Valor() < 0)
        return false;
    struct stat info {};
    if (::fstat(origem.Valor(), &info) != 0)
        return false;
    if (!S_ISREG(info.st_mode)) {
        errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    struct stat alvo {};
    if (::stat(_ADestino.c_str(), &alvo) == 0 && alvo.st_dev == info.st_dev && alvo.st_ino == info.st_ino) {
        errno = EINVAL; // a copy onto itself would truncate the only copy there is
        return false;
    }
    const int modo = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (_AFalharSeExistir ? O_EXCL : 0);
    TDescritor destino(::open(_ADestino.c_str(), modo, info.st_mode & 07777));
    if (destino.Valor() < 0)
        return false;
    const timespec tempos[2] = {info.st_atim, info.st_mtim};
    const bool ok = CopiarConteudo(origem.Valor(), destino.Valor(), info.st_size) &&
                    ::fchmod(destino.Valor(), info.st_mode & 07777) == 0 && ::futimens(destino.Valor(), tempos) == 0;
    if (!ok) {
        const int erro = errno;
        ::unlink(_ADestino.c_str()); // never leave a partial copy that looks complete
        errno = erro;
    }
    return ok;
}

int64_t TamanhoArquivo(const std::string& _AArquivo) {
    const std::string nome = NomeDoCaminho(_AArquivo);
    struct stat info {};
    if (nome.find_first_of("*?") == std::string::npos)
        return ::stat(_AArquivo.c_str(), &info) == 0 ? static_cast<int64_t>(S_ISDIR(info.st_mode) ? 0 : info.st_size)
                                                     : -1;
    const std::string pasta = PastaDoCaminho(_AArquivo);
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(pasta.empty() ? "." : pasta.c_str()), ::closedir);
    if (!dir)
        return -1;
    while (const dirent* entrada = ::readdir(dir.get())) {
        const std::string item = entrada->d_name;
        if (item == "." || item == ".." || !ConfereMascara(item, nome))
            continue;
        if (::lstat((pasta + item).c_str(), &info) == 0)
            return S_ISDIR(info.st_mode) ? 0 : static_cast<int64_t>(info.st_size);
    }
    return -1;
}

std::string TextoErroWindows(int32_t _ACodigo) {
    std::string texto = plataforma::TextoErro(_ACodigo);
    while (!texto.empty() && (static_cast<unsigned char>(texto.back()) <= ' ' || texto.back() == '.'))
        texto.pop_back();
    return "Windows Erro " + std::to_string(_ACodigo) + " - " + texto;
}

std::string UltimoErroWindows() {
    return TextoErroWindows(plataforma::UltimoErro());
}

bool CriarPastas(const std::string& _APasta) {
    std::error_code erro;
    const std::filesystem::path pasta = plataforma::CaminhoDeUtf8(_APasta);
    std::filesystem::create_directories(pasta, erro);
    return std::filesystem::is_directory(pasta, erro);
}

bool ArquivoExiste(const std::string& _AArquivo) {
    struct stat info {};
    return ::stat(_AArquivo.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

std::string PastaDoCaminho(const std::string& _ACaminho) {
    const size_t p = _ACaminho.rfind(cSep);
    return p == std::string::npos ? std::string() : _ACaminho.substr(0, p + 1);
}

std::string NomeDoCaminho(const std::string& _ACaminho) {
    const size_t p = _ACaminho.rfind(cSep);
    return p == std::string::npos ? _ACaminho : _ACaminho.substr(p + 1);
}

std::string ExtensaoDoCaminho(const std::string& _ACaminho) {
    const std::string nome = NomeDoCaminho(_ACaminho);
    const size_t p = nome.rfind('.');
    return p == std::string::npos ? std::string() : nome.substr(p);
}

std::string TrocarExtensao(const std::string& _ACaminho, const std::string& _AExtensao) {
    const std::string ext = ExtensaoDoCaminho(_ACaminho);
    return _ACaminho.substr(0, _ACaminho.size() - ext.size()) + _AExtensao;
}

std::string ComSeparadorFinal(const std::string& _APasta) {
    return !_APasta.empty() && _APasta.back() == cSep ? _APasta : _APasta + cSep;
}
