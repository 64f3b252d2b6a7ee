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
    return CaminhoDeUtf8(_ACaminho).is_absolute();
}

} // namespace plataforma
