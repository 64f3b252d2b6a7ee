/*
 * File and path helpers built on the platform layer. GravarArquivo picks a temporary name when
 * none is given, creates the folder and quietly skips read-only files, or existing ones unless
 * told to overwrite. It then writes the text converted from UTF-8 to ANSI. Size lookup accepts
 * wildcards by scanning the folder with ConfereMascara, path splitting works on the last platform
 * separator, and error texts join the platform's code and message.
 */
#include "common/U_Funcoes.h"

#include "common/EErro.h"
#include "common/Texto.h"
#include "common/nMascara.h"
#include "common/nUtilMini.h"
#include "platform/Caminhos.h"
#include "platform/CaminhosUtf8.h"
#include "platform/CodigoPagina.h"
#include "platform/ErroSistema.h"
#include "platform/HoraLocal.h"
#include "platform/OperacoesArquivo.h"
#include "platform/Pasta.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <thread>

namespace {

constexpr char cSep = plataforma::cSeparador;

// The name has one-second fields plus milliseconds, so two calls in the same millisecond get the
// same name, hence the wait and retry in GravarArquivo.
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

} // namespace

void GravarArquivo(const std::string& _ATexto, std::string _AArquivo, bool _ASobrescrever) {
    if (_AArquivo.empty()) {
        // Waits 1 ms between tries so that each new name differs in its milliseconds; stops at the
        // first name that no file has.
        do {
            _AArquivo = NomeTemporario();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (ArquivoExiste(_AArquivo));
    }
    const std::string pasta = PastaDoCaminho(_AArquivo);
    if (!pasta.empty())
        CriarPastas(pasta);
    // Both cases return without raising, so callers cannot tell a skipped write from a done one.
    if ((!_ASobrescrever && ArquivoExiste(_AArquivo)) || SomenteLeitura(_AArquivo))
        return;
    const std::string bytes = plataforma::Utf8ParaAnsi(_ATexto);
    plataforma::TOpcoesArquivo opcoes;
    opcoes.Acesso = plataforma::TAcesso::Escrita;
    // Recriar empties an existing file before the new bytes are written.
    opcoes.Criacao = plataforma::TCriacao::Recriar;
    plataforma::TArquivo arquivo;
    if (const int erro = arquivo.Abrir(_AArquivo, opcoes))
        throw EErro("Não foi possível criar o arquivo \"" + _AArquivo + "\". " + plataforma::TextoErro(erro));
    if (const int erro = arquivo.Gravar(bytes.data(), bytes.size()))
        throw EErro("Erro ao gravar o arquivo \"" + _AArquivo + "\". " + plataforma::TextoErro(erro));
}

bool SomenteLeitura(const std::string& _AArquivo) {
    plataforma::TInfoArquivo info;
    // 0222 holds the write bits of owner, group and others: none set means read-only, and a path
    // that cannot be looked up is not read-only.
    return plataforma::InfoCaminho(_AArquivo, true, info) == 0 && (info.Permissoes & 0222) == 0;
}

bool CopiarArquivo(const std::string& _AOrigem, const std::string& _ADestino, bool _AFalharSeExistir) {
    // The code stays the last error: callers tell it with UltimoErroWindows.
    const int erro = plataforma::CopiarArquivoSistema(_AOrigem, _ADestino, _AFalharSeExistir);
    // On success the last error is left as it was, so UltimoErroWindows only means something after
    // a false return.
    if (erro != 0)
        plataforma::DefinirUltimoErro(erro);
    return erro == 0;
}

namespace {

int64_t TamanhoDeInfo(const plataforma::TInfoArquivo& _AInfo) {
    // A folder counts as size 0, not as a failure.
    return _AInfo.Tipo == plataforma::TTipoEntrada::Pasta ? 0 : static_cast<int64_t>(_AInfo.Tamanho);
}

} // namespace

int64_t TamanhoArquivo(const std::string& _AArquivo) {
    const std::string nome = NomeDoCaminho(_AArquivo);
    plataforma::TInfoArquivo info;
    // Without * or ?, the path is looked up directly, and a failed lookup gives -1.
    if (nome.find_first_of("*?") == std::string::npos)
        return plataforma::InfoCaminho(_AArquivo, true, info) == 0 ? TamanhoDeInfo(info) : -1;
    const std::string pasta = PastaDoCaminho(_AArquivo);
    plataforma::TLeitorPasta leitor;
    if (leitor.Abrir(pasta) != 0)
        return -1;
    plataforma::TEntradaPasta entrada;
    // The first matching entry that the reader yields and that can be looked up decides the size;
    // a match whose lookup fails is passed over.
    while (leitor.Proxima(entrada)) {
        if (!ConfereMascara(entrada.Nome, nome))
            continue;
        if (plataforma::InfoCaminho(pasta + entrada.Nome, false, info) == 0)
            return TamanhoDeInfo(info);
    }
    return -1;
}

std::string TextoErroWindows(int32_t _ACodigo) {
    std::string texto = plataforma::TextoErro(_ACodigo);
    // Trailing blanks, line breaks and periods are dropped so the text ends cleanly: "Access is
    // denied.\r\n" becomes "Access is denied".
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
    // Errors land in erro instead of raising; success is judged by the folder existing afterwards,
    // so a folder already there also gives true.
    std::filesystem::create_directories(pasta, erro);
    return std::filesystem::is_directory(pasta, erro);
}

bool ArquivoExiste(const std::string& _AArquivo) {
    plataforma::TInfoArquivo info;
    // A folder does not count as an existing file.
    return plataforma::InfoCaminho(_AArquivo, true, info) == 0 && info.Tipo != plataforma::TTipoEntrada::Pasta;
}

std::string PastaDoCaminho(const std::string& _ACaminho) {
    const size_t p = _ACaminho.rfind(cSep);
    // The separator stays with the folder, so PastaDoCaminho plus NomeDoCaminho rebuilds the path.
    return p == std::string::npos ? std::string() : _ACaminho.substr(0, p + 1);
}

std::string NomeDoCaminho(const std::string& _ACaminho) {
    const size_t p = _ACaminho.rfind(cSep);
    return p == std::string::npos ? _ACaminho : _ACaminho.substr(p + 1);
}

std::string ExtensaoDoCaminho(const std::string& _ACaminho) {
    const std::string nome = NomeDoCaminho(_ACaminho);
    const size_t p = nome.rfind('.');
    // Only the name part is searched, so a dot in a folder name is no extension; the result keeps
    // its dot.
    return p == std::string::npos ? std::string() : nome.substr(p);
}

std::string TrocarExtensao(const std::string& _ACaminho, const std::string& _AExtensao) {
    const std::string ext = ExtensaoDoCaminho(_ACaminho);
    // The old extension goes with its dot, so the new one is given with a dot: "a.txt" or "a" with
    // ".bak" both give "a.bak".
    return _ACaminho.substr(0, _ACaminho.size() - ext.size()) + _AExtensao;
}

std::string ComSeparadorFinal(const std::string& _APasta) {
    // An empty path becomes the separator alone.
    return !_APasta.empty() && _APasta.back() == cSep ? _APasta : _APasta + cSep;
}
