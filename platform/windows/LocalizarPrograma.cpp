#include "platform/Caminhos.h"
#include "platform/CaminhosUtf8.h"
#include "platform/Processo.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "platform/windows/Largo.h"

#include <vector>

// A tool's name is looked for as cmd.exe would, less the current folder: a name without an extension with each
// extension of PATHEXT in turn (".COM;.EXE;.BAT;.CMD" when it is not set), first in the running program's
// folder, then in the absolute folders of PATH (the system folders when PATH is not set). The current folder,
// and the empty or relative PATH entries that would name it, are never searched: a program could be planted
// there.

namespace plataforma {

namespace {

std::wstring Variavel(const wchar_t* _ANome) {
    const DWORD tamanho = ::GetEnvironmentVariableW(_ANome, nullptr, 0);
    if (tamanho == 0)
        return {};
    std::wstring valor(tamanho, L'\0');
    valor.resize(::GetEnvironmentVariableW(_ANome, valor.data(), tamanho));
    return valor;
}

std::vector<std::string> Dividir(const std::string& _ALista) {
    std::vector<std::string> partes;
    for (size_t inicio = 0; inicio <= _ALista.size();) {
        const size_t fim = std::min(_ALista.find(';', inicio), _ALista.size());
        std::string parte = _ALista.substr(inicio, fim - inicio);
        inicio = fim + 1;
        // A PATH entry may be quoted, as where it holds a ";".
        if (parte.size() >= 2 && parte.front() == '"' && parte.back() == '"')
            parte = parte.substr(1, parte.size() - 2);
        if (!parte.empty())
            partes.push_back(parte);
    }
    return partes;
}

std::vector<std::string> PastasBusca() {
    std::vector<std::string> pastas{PastaPrograma()};
    std::string caminho = windows::Estreito(Variavel(L"PATH"));
    if (caminho.empty()) {
        wchar_t sistema[MAX_PATH];
        wchar_t janelas[MAX_PATH];
        const UINT s = ::GetSystemDirectoryW(sistema, MAX_PATH);
        const UINT j = ::GetWindowsDirectoryW(janelas, MAX_PATH);
        caminho = windows::Estreito(std::wstring(sistema, s < MAX_PATH ? s : 0)) + ";" +
                  windows::Estreito(std::wstring(janelas, j < MAX_PATH ? j : 0));
    }
    for (std::string pasta : Dividir(caminho)) {
        if (!CaminhoAbsoluto(pasta))
            continue;
        if (pasta.back() != '\\' && pasta.back() != '/')
            pasta += cSeparador;
        pastas.push_back(pasta);
    }
    return pastas;
}

std::vector<std::string> Extensoes(const std::string& _ANome) {
    if (_ANome.find('.') != std::string::npos)
        return {""};
    const std::string lista = windows::Estreito(Variavel(L"PATHEXT"));
    std::vector<std::string> extensoes = Dividir(lista.empty() ? ".COM;.EXE;.BAT;.CMD" : lista);
    for (std::string& extensao : extensoes) // "7z.exe", as the files are usually named
        for (char& c : extensao)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return extensoes;
}

bool EhArquivo(const std::string& _ACaminho) {
    const DWORD atributos = ::GetFileAttributesW(windows::CaminhoLargo(_ACaminho).c_str());
    return atributos != INVALID_FILE_ATTRIBUTES && (atributos & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

} // namespace

std::string LocalizarPrograma(const std::string& _ANome) {
    if (_ANome.empty() || _ANome.find_first_of("\\/:") != std::string::npos)
        return _ANome;
    const std::vector<std::string> extensoes = Extensoes(_ANome);
    for (const std::string& pasta : PastasBusca())
        for (const std::string& extensao : extensoes)
            if (EhArquivo(pasta + _ANome + extensao))
                return pasta + _ANome + extensao;
    return std::string();
}

} // namespace plataforma
