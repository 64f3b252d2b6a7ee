#pragma once

// Files whose every step must outlive a power loss or a killed program: the record a database rebuild keeps
// of its progress, and the swap of a rebuilt database into the place of the live one.

#include <string>
#include <string_view>

namespace plataforma {

// Replaces the file in one step (platform/GravacaoSegura.h), readable by its owner only, and makes the new
// contents and the name durable before it returns. Throws std::system_error with the failing path.
void GravarArquivoDuravel(const std::string& _ACaminho, std::string_view _AConteudo);

// Removes the file and makes the removal durable. Returns 0 (also when there was nothing to remove) or the
// platform's error code.
int ApagarArquivoDuravel(const std::string& _ACaminho);

// Swaps the files that two names of one folder stand for, so that each name then names the other's file, and
// makes the swap durable. _AFixo names a whole file at every moment, before, during and after the call; a
// program killed in the middle leaves either the old or the new file there, never none. (POSIX does the swap
// in one step; a platform without such a call may leave _AOutro missing for a moment, its file then under a
// temporary name beside it.) Returns 0 or the platform's error code; nothing is changed on an error.
int TrocarArquivos(const std::string& _AFixo, const std::string& _AOutro);

// A text that tells one file apart from every other file of its volume while it exists (the same text for
// two names of one file), and that stays the same across a restart of the machine; "" when there is no file
// at the path. A swap is told by it: after the swap each name stands for the file the other stood for.
std::string IdentidadeArquivo(const std::string& _ACaminho);

} // namespace plataforma
