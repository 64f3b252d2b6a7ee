#pragma once

// Our paths are UTF-8 std::strings. std::filesystem takes and gives them only through these two: a path made
// from a plain std::string is read in the ANSI code page on Windows, and .string() gives that page back.

#include <filesystem>
#include <string>
#include <string_view>

namespace plataforma {

std::filesystem::path CaminhoDeUtf8(std::string_view _ACaminho);
std::string Utf8DeCaminho(const std::filesystem::path& _ACaminho);

// True when the path names its file without the working folder ("/x" here; "C:\x" and "\\srv\x" on Windows).
bool CaminhoAbsoluto(std::string_view _ACaminho);

} // namespace plataforma
