#include "platform/CaminhosUtf8.h"

namespace plataforma {

std::filesystem::path CaminhoDeUtf8(std::string_view _ACaminho) {
    return std::filesystem::path(
        std::u8string_view(reinterpret_cast<const char8_t*>(_ACaminho.data()), _ACaminho.size()));
}

std::string Utf8DeCaminho(const std::filesystem::path& _ACaminho) {
    const std::u8string texto = _ACaminho.u8string();
    return std::string(reinterpret_cast<const char*>(texto.data()), texto.size());
}

bool CaminhoAbsoluto(std::string_view _ACaminho) {
#ifdef _WIN32
    // A drive and its root ("C:\x"), or a share or device ("\\srv\x", "\\?\C:\x"); MinGW's library does not
    // count the shares.
    const auto separador = [](char c) { return c == '\\' || c == '/'; };
    if (_ACaminho.size() >= 3 && _ACaminho[1] == ':' && separador(_ACaminho[2]))
        return (_ACaminho[0] >= 'A' && _ACaminho[0] <= 'Z') || (_ACaminho[0] >= 'a' && _ACaminho[0] <= 'z');
    return _ACaminho.size() >= 3 && separador(_ACaminho[0]) && separador(_ACaminho[1]) && !separador(_ACaminho[2]);
#else
    return CaminhoDeUtf8(_ACaminho).is_absolute();
#endif
}

} // namespace plataforma
