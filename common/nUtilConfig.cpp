#include "common/nUtilConfig.h"

#include "common/EErro.h"
#include "common/Texto.h"
#include "common/U_Funcoes.h"
#include "platform/Caminhos.h"
#include "platform/CodigoPagina.h"
#include "platform/ErroSistema.h"
#include "platform/Usuario.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Descritor.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>

namespace {

using plataforma::TDescritor;

void Apagar(const std::string& caminho) {
    if (::unlink(caminho.c_str()) != 0 && errno != ENOENT)
        throw EErro("Não foi possível apagar o arquivo \"" + caminho + "\". " + plataforma::TextoErro(errno));
}

void CriarVazio(const std::string& caminho) {
    const TDescritor arquivo(::open(caminho.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
    if (arquivo.Valor() < 0)
        throw EErro("Não foi possível criar o arquivo \"" + caminho + "\". " + plataforma::TextoErro(errno));
}

} // namespace

TnConfig::TnConfig() : TnConfig(plataforma::LocalidadeDoUsuario()) {}

TnConfig::TnConfig(plataforma::TLocalidade _ALocalidade) : FLocalidade(std::move(_ALocalidade)) {}

TnConfig::~TnConfig() = default;

std::string TnConfig::DirPrograma() {
    return plataforma::PastaPrograma();
}

std::string TnConfig::DirUsu() {
    const std::string programa = DirPrograma();
    if (!GetEhTSPlus())
        return programa;
    const std::string casa = PastaPessoal();
    if (casa.empty())
        return programa;
    return ComSeparadorFinal(casa) + "Mardeno" + plataforma::cSeparador;
}

bool TnConfig::GetEhTSPlus() {
    return LerArquivoPrograma("tsplus");
}

uint32_t TnConfig::Ticks() {
    const auto agora = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(agora).count());
}

std::string TnConfig::PastaPessoal() {
    return plataforma::PastaPessoalUsuario();
}

TDataHora TnConfig::Agora() {
    return DataHoraLocalAtual();
}

const TCache* TnConfig::Recente(const std::string& _AArquivo, uint32_t _AAgora) const {
    const auto achado = FCache.find(_AArquivo);
    if (achado == FCache.end() || static_cast<uint32_t>(_AAgora - achado->second.Tempo) >= cValidadeCacheMs)
        return nullptr;
    return &achado->second;
}

bool TnConfig::LerArquivoPrograma(const std::string& _AArquivo) {
    const std::lock_guard trava(FLock);
    const uint32_t agora = Ticks();
    if (const TCache* recente = Recente(_AArquivo, agora))
        return recente->Valor;
    const bool existe = ArquivoExiste(DirPrograma() + _AArquivo);
    TCache& entrada = FCache[_AArquivo];
    entrada.Valor = existe;
    entrada.Tempo = agora;
    return existe;
}

bool TnConfig::LerArquivoMagico(const std::string& _AArquivo, bool _AApagar) {
    const std::lock_guard trava(FLock);
    const uint32_t agora = Ticks();
    if (const TCache* recente = Recente(_AArquivo, agora))
        return recente->Valor;
    const std::string caminho = DirUsu() + _AArquivo;
    const bool existe = ArquivoExiste(caminho);
    if (_AApagar && existe)
        Apagar(caminho);
    TCache& entrada = FCache[_AArquivo];
    entrada.Valor = existe;
    entrada.Tempo = agora;
    return existe;
}

bool TnConfig::LerConteudoArquivoMagico(const std::string& _AArquivo, std::string& _AConteudo, bool _AApagar) {
    _AConteudo.clear();
    const std::lock_guard trava(FLock);
    const uint32_t agora = Ticks();
    if (const TCache* recente = Recente(_AArquivo, agora)) {
        _AConteudo = recente->Conteudo;
        return recente->Valor;
    }
    const std::string caminho = DirUsu() + _AArquivo;
    bool existe = false;
    const std::string conteudo = Aparar(LerTextoArquivo(caminho, existe));
    if (_AApagar && existe)
        Apagar(caminho);
    if (!_AApagar)
        FCache[_AArquivo] = {existe, agora, conteudo};
    _AConteudo = conteudo;
    return existe;
}

void TnConfig::AlterarArquivoMagico(const std::string& _AArquivo, bool _AValor) {
    if (_AArquivo.empty())
        return;
    const std::string caminho = DirUsu() + _AArquivo;
    if (_AValor)
        CriarVazio(caminho);
    else
        Apagar(caminho);
    const std::lock_guard trava(FLock);
    const auto achado = FCache.find(_AArquivo);
    if (achado != FCache.end()) {
        achado->second.Valor = _AValor;
        achado->second.Tempo = Ticks();
    }
}

bool TnConfig::IntegraFeriasSemprePorDias(const std::string& _AVersao) {
    return LerArquivoMagico("integraferias" + _AVersao + ".txt", false);
}

bool TnConfig::GetMardenoBakcupPausado() {
    return LerArquivoMagico("MardenoBakcup.pausado", false);
}

std::string TnConfig::LerTextoArquivo(const std::string& _ACaminho, bool& _AExiste) {
    _AExiste = false;
    // Not blocking: a marker that is a pipe must not hang the program.
    const TDescritor arquivo(::open(_ACaminho.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (arquivo.Valor() < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return {};
        throw EErro("Não foi possível abrir o arquivo \"" + _ACaminho + "\". " + plataforma::TextoErro(errno));
    }
    struct stat info {};
    if (::fstat(arquivo.Valor(), &info) == 0 && S_ISDIR(info.st_mode))
        return {};
    _AExiste = true;
    std::string bytes;
    char bloco[8192];
    for (;;) {
        const ssize_t n = ::read(arquivo.Valor(), bloco, sizeof(bloco));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw EErro("Não foi possível ler o arquivo \"" + _ACaminho + "\". " + plataforma::TextoErro(errno));
        if (n == 0)
            break;
        bytes.append(bloco, static_cast<size_t>(n));
    }
    return plataforma::TextoPelaMarca(bytes);
}

TnConfig& ConfigGlobal() {
    static TnConfig instancia;
    return instancia;
}
