/*
 * Answers switchboard questions about marker files from a per-name cache under FLock, and checks
 * the disk again once an entry is cValidadeCacheMs old by Ticks. DirUsu picks the marker folder
 * from the cached "tsplus" check next to the program. Marker text comes from LerTextoArquivo.
 * AlterarArquivoMagico changes the file first, then an entry already kept. ConfigGlobal holds the
 * shared instance.
 */
#include "common/nUtilConfig.h"

#include "common/EErro.h"
#include "common/Texto.h"
#include "common/U_Funcoes.h"
#include "platform/Arquivo.h"
#include "platform/Caminhos.h"
#include "platform/CodigoPagina.h"
#include "platform/ErroSistema.h"
#include "platform/OperacoesArquivo.h"
#include "platform/Usuario.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>

namespace {

// A marker already missing counts as deleted; any other failure raises EErro with the system's
// text.
void Apagar(const std::string& caminho) {
    const int erro = plataforma::ApagarArquivo(caminho);
    if (erro != 0 && erro != plataforma::CodigoErro(plataforma::TTipoErro::Inexistente))
        throw EErro("Não foi possível apagar o arquivo \"" + caminho + "\". " + plataforma::TextoErro(erro));
}

// Only existence matters: the file is opened for writing, created when missing, and nothing is
// written.
void CriarVazio(const std::string& caminho) {
    plataforma::TOpcoesArquivo opcoes;
    opcoes.Acesso = plataforma::TAcesso::Escrita;
    opcoes.Criacao = plataforma::TCriacao::AbrirOuCriar;
    plataforma::TArquivo arquivo;
    if (const int erro = arquivo.Abrir(caminho, opcoes))
        throw EErro("Não foi possível criar o arquivo \"" + caminho + "\". " + plataforma::TextoErro(erro));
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
    // Without a terminal server, or without a home folder, markers stay in the program's folder.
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
    // Truncation to 32 bits wraps about every 49.7 days.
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
    // Unsigned subtraction survives the wrap: an entry at 4294967000 checked at 1000 gives 1296
    // ms, still fresh.
    if (achado == FCache.end() || static_cast<uint32_t>(_AAgora - achado->second.Tempo) >= cValidadeCacheMs)
        return nullptr;
    return &achado->second;
}

bool TnConfig::LerArquivoPrograma(const std::string& _AArquivo) {
    // The lookup and the store share one lock, so an entry's value and time always belong
    // together.
    const std::lock_guard trava(FLock);
    const uint32_t agora = Ticks();
    if (const TCache* recente = Recente(_AArquivo, agora))
        return recente->Valor;
    // This uses the program folder directly, because DirUsu itself depends on this answer through
    // GetEhTSPlus.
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
    // Deletion comes before the entry is stored, so when Apagar throws nothing is kept and the
    // next call sees the marker again.
    if (_AApagar && existe)
        Apagar(caminho);
    TCache& entrada = FCache[_AArquivo];
    entrada.Valor = existe;
    entrada.Tempo = agora;
    return existe;
}

bool TnConfig::LerConteudoArquivoMagico(const std::string& _AArquivo, std::string& _AConteudo, bool _AApagar) {
    // Cleared before anything can throw, so a caller that catches EErro finds no stale text.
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
    // Nothing is kept here, so the next call reads the disk again and finds the marker gone unless
    // it was recreated.
    if (!_AApagar)
        FCache[_AArquivo] = {existe, agora, conteudo};
    _AConteudo = conteudo;
    return existe;
}

void TnConfig::AlterarArquivoMagico(const std::string& _AArquivo, bool _AValor) {
    // An empty name would point at the folder itself.
    if (_AArquivo.empty())
        return;
    const std::string caminho = DirUsu() + _AArquivo;
    // The file changes outside the lock. Only an entry already present is updated, and its
    // Conteudo stays as it was.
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
    plataforma::TOpcoesArquivo opcoes;
    opcoes.NaoBloquear = true;
    plataforma::TArquivo arquivo;
    if (const int erro = arquivo.Abrir(_ACaminho, opcoes)) {
        // A missing file is no error: "" with _AExiste false.
        if (plataforma::EhErro(erro, plataforma::TTipoErro::Inexistente))
            return {};
        throw EErro("Não foi possível abrir o arquivo \"" + _ACaminho + "\". " + plataforma::TextoErro(erro));
    }
    plataforma::TInfoArquivo info;
    // A folder with the marker's name counts as absent. When Informacoes fails, the type is
    // unknown and reading goes on.
    if (arquivo.Informacoes(info) == 0 && info.Tipo == plataforma::TTipoEntrada::Pasta)
        return {};
    _AExiste = true;
    std::string bytes;
    char bloco[8192];
    // Reads 8 KiB blocks until a read returns zero bytes.
    for (;;) {
        size_t lidos = 0;
        if (const int erro = arquivo.Ler(bloco, sizeof(bloco), lidos))
            throw EErro("Não foi possível ler o arquivo \"" + _ACaminho + "\". " + plataforma::TextoErro(erro));
        if (lidos == 0)
            break;
        bytes.append(bloco, lidos);
    }
    return plataforma::TextoPelaMarca(bytes);
}

TnConfig& ConfigGlobal() {
    // A function-local static is built on the first call, and C++ makes that initialisation
    // thread-safe.
    static TnConfig instancia;
    return instancia;
}
