#pragma once

#include <string>
#include <string_view>

// Windows speaks UTF-16; the rest of the code speaks UTF-8. Every call of the system takes the wide form.
namespace plataforma::windows {

std::wstring Largo(std::string_view _ATexto);
std::string Estreito(std::wstring_view _ATexto);

// A path for the wide calls: "/" as "\", and an absolute path past the old 260-character limit with the
// "\\?\" (or "\\?\UNC\") prefix, which every Windows accepts whatever its long-path setting.
std::wstring CaminhoLargo(const std::string& _ACaminho);

} // namespace plataforma::windows
