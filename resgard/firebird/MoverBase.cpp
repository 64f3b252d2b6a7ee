/*
 * Moves a file with renameat2 and RENAME_NOREPLACE, so an existing target makes the move fail
 * instead of being overwritten. Only a move across file systems falls back to copying and then
 * deleting, and every failure is thrown as an EErro with the platform's message.
 */
#include "resgard/firebird/MoverBase.h"

#include "common/EErro.h"
#include "common/U_Funcoes.h"
#include "platform/ErroSistema.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>

namespace {
[[noreturn]] void Falhar(const std::string& origem, const std::string& destino, int erro) {
    throw EErro("Não foi possível mover \"" + origem + "\" para \"" + destino + "\". " + plataforma::TextoErro(erro));
}
} // namespace

void MoverBase(const std::string& _AOrigem, const std::string& _ADestino) {
    if (::renameat2(AT_FDCWD, _AOrigem.c_str(), AT_FDCWD, _ADestino.c_str(), RENAME_NOREPLACE) == 0)
        return;
    // errno is saved at once, before any other call can change it.
    const int erro = errno;
    if (erro != EXDEV)
        Falhar(_AOrigem, _ADestino, erro);
    if (!CopiarArquivo(_AOrigem, _ADestino, true))
        Falhar(_AOrigem, _ADestino, errno);
    if (std::remove(_AOrigem.c_str()) != 0) {
        const int erroRemocao = errno;
        // When the source cannot be deleted, the copy is removed, so the file ends up in one place
        // only.
        std::remove(_ADestino.c_str());
        Falhar(_AOrigem, _ADestino, erroRemocao);
    }
}
