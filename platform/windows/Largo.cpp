/*
 * Converts text between UTF-8 and the UTF-16 of the wide calls. Each direction makes two passes of
 * the same system call: the first, with no buffer, measures, and the second fills a string of that
 * length. CaminhoLargo builds on Largo to shape a path for the file calls.
 */
#include "platform/windows/Largo.h"

#include <windows.h>

namespace plataforma::windows {

std::wstring Largo(std::string_view _ATexto) {
    if (_ATexto.empty())
        return {};
    // With an explicit length no terminator is counted; a failed conversion gives n of 0 and so an
    // empty string.
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, _ATexto.data(), static_cast<int>(_ATexto.size()), nullptr, 0);
    std::wstring largo(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, _ATexto.data(), static_cast<int>(_ATexto.size()), largo.data(), n);
    return largo;
}

std::string Estreito(std::wstring_view _ATexto) {
    if (_ATexto.empty())
        return {};
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, _ATexto.data(), static_cast<int>(_ATexto.size()), nullptr, 0,
                                        nullptr, nullptr);
    std::string estreito(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, _ATexto.data(), static_cast<int>(_ATexto.size()), estreito.data(), n, nullptr,
                          nullptr);
    return estreito;
}

std::wstring CaminhoLargo(const std::string& _ACaminho) {
    std::wstring caminho = Largo(_ACaminho);
    for (wchar_t& c : caminho)
        if (c == L'/')
            c = L'\\';
    constexpr size_t cLimite = 259;
    // Up to 259 characters fits the old limit with its terminator; a path already prefixed is kept
    // as it is.
    if (caminho.size() <= cLimite || caminho.rfind(L"\\\\?\\", 0) == 0)
        return caminho;
    // For example \\server\share\f becomes \\?\UNC\server\share\f.
    if (caminho.rfind(L"\\\\", 0) == 0)
        return L"\\\\?\\UNC\\" + caminho.substr(2);
    if (caminho.size() >= 3 && caminho[1] == L':' && caminho[2] == L'\\')
        return L"\\\\?\\" + caminho;
    return caminho; // relative: the prefix would change its meaning
}

} // namespace plataforma::windows
