/*
 * Lists the places to look for 7z.exe, in this order: the 64-bit Program Files folder the registry
 * names, the folder the current user's 7-Zip settings give, and the running program's folder.
 * ValorTexto reads registry text in two calls, sizing then filling, and SemBarraFinal and
 * TrocarTudo tidy each folder before "\7z.exe" is added.
 */
#include "platform/LugaresProgramas.h"

#include "platform/Caminhos.h"
#include "platform/windows/Largo.h"

#include <windows.h>

namespace plataforma {

namespace {
// A text value of the registry, "" when the key or the value is missing or is not text.
std::string ValorTexto(HKEY _ARaiz, const wchar_t* _AChave, const wchar_t* _AValor, DWORD _AVisao) {
    DWORD tamanho = 0;
    const DWORD tipos = RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | _AVisao;
    // The first call only asks the size, in bytes; a missing key or value, or one that is not
    // text, gives an empty text.
    if (::RegGetValueW(_ARaiz, _AChave, _AValor, tipos, nullptr, nullptr, &tamanho) != ERROR_SUCCESS || tamanho == 0)
        return {};
    std::wstring valor(tamanho / sizeof(wchar_t), L'\0');
    if (::RegGetValueW(_ARaiz, _AChave, _AValor, tipos, nullptr, valor.data(), &tamanho) != ERROR_SUCCESS)
        return {};
    // The size read counts the closing null, so the string is cut at the first null.
    valor.resize(::wcsnlen(valor.c_str(), valor.size()));
    return windows::Estreito(valor);
}

std::string SemBarraFinal(std::string _APasta) {
    while (!_APasta.empty() && (_APasta.back() == '\\' || _APasta.back() == '/'))
        _APasta.pop_back();
    return _APasta;
}

std::string TrocarTudo(std::string _ATexto, const std::string& _ADe, const std::string& _APara) {
    // The search resumes past the inserted text, so "a///b" with "//" to "/" gives "a//b".
    for (size_t i = _ATexto.find(_ADe); i != std::string::npos; i = _ATexto.find(_ADe, i + _APara.size()))
        _ATexto.replace(i, _ADe.size(), _APara);
    return _ATexto;
}
} // namespace

std::vector<std::string> LugaresSeteZip() {
    // The 64-bit view: a 64-bit 7-Zip goes to the 64-bit Program Files.
    std::string programas =
        SemBarraFinal(ValorTexto(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion",
                                 L"ProgramFilesDir", RRF_SUBKEY_WOW6464KEY));
    if (programas.empty())
        programas = "c:\\arquiv~1";
    std::vector<std::string> lugares = {programas + "\\7-Zip\\7z.exe"};
    const std::string pasta = ValorTexto(HKEY_CURRENT_USER, L"Software\\7-Zip", L"Path", 0);
    if (!pasta.empty())
        lugares.push_back(SemBarraFinal(TrocarTudo(pasta, "//", "/")) + "\\7z.exe");
    // PastaPrograma already ends in a separator, so the name is joined to it directly.
    lugares.push_back(PastaPrograma() + "7z.exe");
    return lugares;
}

} // namespace plataforma
