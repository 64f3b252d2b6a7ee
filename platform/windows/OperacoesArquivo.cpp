#include "platform/OperacoesArquivo.h"

#include "platform/windows/ArquivoWindows.h"
#include "platform/windows/Largo.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cwctype>
#include <thread>

namespace plataforma {
namespace {

// A folder missing on the way is as missing as the file itself, as on Linux (where both are ENOENT): callers
// that take a missing file for "nothing there yet" compare with the one code.
int Erro() {
    const DWORD erro = ::GetLastError();
    return static_cast<int>(erro == ERROR_PATH_NOT_FOUND ? ERROR_FILE_NOT_FOUND : erro);
}

// A virus scanner or the indexer may hold a file for a moment just after it was written: a rename that meets
// it is tried again for a while before it counts as failed.
bool Passageiro(DWORD _AErro) {
    return _AErro == ERROR_ACCESS_DENIED || _AErro == ERROR_SHARING_VIOLATION;
}

int Renomear(const std::string& _ADe, const std::string& _APara, DWORD _AOpcoes) {
    const std::wstring de = windows::CaminhoLargo(_ADe), para = windows::CaminhoLargo(_APara);
    constexpr int cTentativas = 10;
    for (int tentativa = 1;; ++tentativa) {
        if (::MoveFileExW(de.c_str(), para.c_str(), _AOpcoes | MOVEFILE_WRITE_THROUGH))
            return 0;
        const DWORD erro = ::GetLastError();
        if (!Passageiro(erro) || tentativa == cTentativas)
            return static_cast<int>(erro);
        std::this_thread::sleep_for(std::chrono::milliseconds(20 * tentativa)); // about a second in all
    }
}

// Errors of CopyFileW that come before it has touched the destination.
bool AntesDoDestino(DWORD _AErro) {
    return _AErro == ERROR_FILE_EXISTS || _AErro == ERROR_ALREADY_EXISTS || _AErro == ERROR_ACCESS_DENIED ||
           _AErro == ERROR_SHARING_VIOLATION || _AErro == ERROR_PATH_NOT_FOUND || _AErro == ERROR_FILE_NOT_FOUND ||
           _AErro == ERROR_INVALID_NAME;
}

} // namespace

int InfoCaminho(const std::string& _ACaminho, bool _ASeguirLigacao, TInfoArquivo& _AInfo) {
    const windows::TManipuladorArquivo arquivo = windows::AbrirParaConsulta(_ACaminho, _ASeguirLigacao);
    if (!arquivo)
        return Erro();
    if (const int erro = windows::InfoDeManipulador(arquivo.get(), _AInfo))
        return erro;
    // Wine opens a link to a folder through to the folder even when asked for the link; its listing still
    // tells it.
    uint32_t atributos = 0, marca = 0;
    if (!_ASeguirLigacao && _AInfo.Tipo != TTipoEntrada::Ligacao &&
        windows::AtributosDaEntrada(_ACaminho, atributos, marca) && windows::EhLigacao(atributos, marca))
        _AInfo.Tipo = TTipoEntrada::Ligacao;
    return 0;
}

int ApagarArquivo(const std::string& _ACaminho) {
    return ::DeleteFileW(windows::CaminhoLargo(_ACaminho).c_str()) ? 0 : Erro();
}

int RenomearSubstituindo(const std::string& _ADe, const std::string& _APara) {
    return Renomear(_ADe, _APara, MOVEFILE_REPLACE_EXISTING);
}

int RenomearSemSubstituir(const std::string& _ADe, const std::string& _APara) {
    // Without REPLACE_EXISTING the system refuses a taken name in the same step as the rename.
    return Renomear(_ADe, _APara, 0);
}

int CopiarArquivoSistema(const std::string& _AOrigem, const std::string& _ADestino, bool _AFalharSeExistir) {
    TInfoArquivo origem, destino;
    if (const int erro = InfoCaminho(_AOrigem, true, origem))
        return erro;
    if (origem.Tipo != TTipoEntrada::Arquivo)
        return origem.Tipo == TTipoEntrada::Pasta ? ERROR_DIRECTORY : ERROR_INVALID_PARAMETER;
    if (InfoCaminho(_ADestino, true, destino) == 0 && destino.Identidade == origem.Identidade)
        return ERROR_INVALID_PARAMETER; // a copy onto itself would empty the only copy there is
    // CopyFileW keeps the times and the read-only attribute.
    const std::wstring alvo = windows::CaminhoLargo(_ADestino);
    if (::CopyFileW(windows::CaminhoLargo(_AOrigem).c_str(), alvo.c_str(), _AFalharSeExistir))
        return 0;
    const DWORD erro = ::GetLastError();
    if (!AntesDoDestino(erro))
        ::DeleteFileW(alvo.c_str()); // never leave a partial copy that looks complete
    return static_cast<int>(erro);
}

int LerArquivoInteiro(const std::string& _ACaminho, std::string& _ABytes) {
    _ABytes.clear();
    TArquivo arquivo;
    TOpcoesArquivo opcoes;
    opcoes.Sequencial = true;
    if (const int erro = arquivo.Abrir(_ACaminho, opcoes))
        return erro;
    char buffer[65536];
    for (;;) {
        size_t lidos = 0;
        if (const int erro = arquivo.Ler(buffer, sizeof buffer, lidos))
            return erro;
        if (lidos == 0)
            return 0;
        _ABytes.append(buffer, lidos);
    }
}

// Windows has no execute bit. A file counts when CreateProcessW runs it by its name: a program (.exe, .com) or
// a batch file (.bat, .cmd, which it hands to cmd). The other types of PATHEXT (.vbs, .js, .msc...) open only
// through an association of the shell, which the programs we start never go through.
bool Executavel(const std::string& _ACaminho) {
    const size_t ponto = _ACaminho.find_last_of("./\\");
    if (ponto == std::string::npos || _ACaminho[ponto] != '.')
        return false;
    std::wstring extensao = windows::Largo(_ACaminho.substr(ponto));
    std::transform(extensao.begin(), extensao.end(), extensao.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    if (extensao != L".exe" && extensao != L".com" && extensao != L".bat" && extensao != L".cmd")
        return false;
    TInfoArquivo info;
    if (InfoCaminho(_ACaminho, true, info) != 0 || info.Tipo != TTipoEntrada::Arquivo)
        return false;
    // Whether this user may run it is the file's ACL: ask for the right to execute it.
    return static_cast<bool>(windows::ManipuladorArquivo(::CreateFileW(
        windows::CaminhoLargo(_ACaminho).c_str(), FILE_EXECUTE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)));
}

} // namespace plataforma
