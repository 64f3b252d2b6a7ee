#include "platform/Caminhos.h"

#include "platform/windows/Largo.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <memory>
#include <system_error>

namespace plataforma {

namespace {

std::string ComSeparador(std::string _APasta) {
    if (_APasta.empty() || _APasta.back() != cSeparador)
        _APasta += cSeparador;
    return _APasta;
}

struct TLiberarTextoCom {
    void operator()(wchar_t* _ATexto) const { CoTaskMemFree(_ATexto); }
};

// A folder the shell knows, with its trailing separator; empty when it has none.
std::string PastaConhecida(REFKNOWNFOLDERID _APasta) {
    wchar_t* caminho = nullptr;
    const HRESULT resultado = SHGetKnownFolderPath(_APasta, KF_FLAG_DEFAULT, nullptr, &caminho);
    const std::unique_ptr<wchar_t, TLiberarTextoCom> dono(caminho);
    if (FAILED(resultado) || caminho == nullptr || *caminho == L'\0')
        return {};
    return ComSeparador(windows::Estreito(caminho));
}

// The drive Windows runs from, "C:" as a rule.
std::string UnidadeDoSistema() {
    wchar_t pasta[MAX_PATH] = {};
    const UINT tamanho = GetSystemWindowsDirectoryW(pasta, MAX_PATH);
    if (tamanho >= 2 && tamanho < MAX_PATH && pasta[1] == L':')
        return windows::Estreito(std::wstring_view(pasta, 2));
    return "C:";
}

struct TFecharChave {
    void operator()(HKEY _AChave) const { RegCloseKey(_AChave); }
};

// A text value of HKEY_LOCAL_MACHINE, read only; empty when the key or the value is missing, unreadable or not
// text.
std::string TextoDoRegistro(const wchar_t* _AChave, const wchar_t* _AValor) {
    HKEY aberta = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, _AChave, 0, KEY_READ | KEY_WOW64_64KEY, &aberta) != ERROR_SUCCESS)
        return {};
    const std::unique_ptr<std::remove_pointer_t<HKEY>, TFecharChave> chave(aberta);
    for (int tentativa = 0; tentativa < 3; ++tentativa) { // the value may grow between the two calls
        DWORD bytes = 0;
        if (RegGetValueW(chave.get(), nullptr, _AValor, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) != ERROR_SUCCESS)
            return {};
        std::wstring texto(bytes / sizeof(wchar_t) + 1, L'\0');
        bytes = static_cast<DWORD>(texto.size() * sizeof(wchar_t));
        const LSTATUS estado =
            RegGetValueW(chave.get(), nullptr, _AValor, RRF_RT_REG_SZ, nullptr, texto.data(), &bytes);
        if (estado == ERROR_MORE_DATA)
            continue;
        if (estado != ERROR_SUCCESS)
            return {};
        texto.resize(wcsnlen(texto.c_str(), texto.size()));
        return windows::Estreito(texto);
    }
    return {};
}

} // namespace

std::string CaminhoExecutavel() {
    std::wstring caminho(MAX_PATH, L'\0');
    for (;;) {
        const DWORD tamanho = GetModuleFileNameW(nullptr, caminho.data(), static_cast<DWORD>(caminho.size()));
        if (tamanho == 0)
            throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "GetModuleFileNameW");
        // A name that filled the buffer may have been cut.
        if (tamanho < caminho.size()) {
            caminho.resize(tamanho);
            return windows::Estreito(caminho);
        }
        caminho.resize(caminho.size() * 2);
    }
}

std::string PastaPrograma() {
    const std::string exe = CaminhoExecutavel();
    return exe.substr(0, exe.find_last_of("\\/") + 1);
}

std::string PastaUsuarioProduto() {
    return UnidadeDoSistema() + "\\nMardeno\\Usuario\\";
}

std::string PastaBackupProduto() {
    return UnidadeDoSistema() + "\\nMardeno\\Backup\\";
}

// The Syncthing service that runs for all users keeps its state in the common application data.
std::string ArquivoConfigSyncthing() {
    std::string dados = PastaConhecida(FOLDERID_ProgramData);
    if (dados.empty())
        dados = UnidadeDoSistema() + "\\ProgramData\\";
    return dados + "Syncthing\\config.xml";
}

std::string PastaCompartilhadaSyncthing() {
    return UnidadeDoSistema() + "\\Tavo\\";
}

std::string PastaRaizFirebird() {
    // The installer names its instance here; the value normally ends in a backslash already.
    const std::string instancia =
        TextoDoRegistro(L"SOFTWARE\\Firebird Project\\Firebird Server\\Instances", L"DefaultInstance");
    if (!instancia.empty())
        return instancia;
    const std::string programa = PastaPrograma();
    const size_t separador = programa.find_last_of("\\/", programa.size() - 2);
    return separador == std::string::npos ? std::string(1, cSeparador) : programa.substr(0, separador + 1);
}

} // namespace plataforma
