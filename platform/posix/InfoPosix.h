/*
 * Maps a struct stat onto TInfoArquivo, so the path query, the copy check and folder listing all
 * derive type, size, times, permission bits and device-plus-inode identity the same way.
 */
#pragma once

// What a struct stat says, in the platform's terms.

#include "platform/Arquivo.h"

#include <sys/stat.h>

namespace plataforma {

inline TInfoArquivo InfoDeStat(const struct stat& _AStat) {
    TInfoArquivo info;
    info.Tipo = S_ISREG(_AStat.st_mode)   ? TTipoEntrada::Arquivo
                : S_ISDIR(_AStat.st_mode) ? TTipoEntrada::Pasta
                : S_ISLNK(_AStat.st_mode) ? TTipoEntrada::Ligacao
                                          : TTipoEntrada::Outro;
    info.Tamanho = _AStat.st_size > 0 ? static_cast<uint64_t>(_AStat.st_size) : 0;
    info.Modificacao = static_cast<int64_t>(_AStat.st_mtim.tv_sec);
    info.ModificacaoNs = static_cast<uint32_t>(_AStat.st_mtim.tv_nsec);
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type bits.
    info.Permissoes = static_cast<uint32_t>(_AStat.st_mode & 07777);
    info.Identidade = {static_cast<uint64_t>(_AStat.st_dev), static_cast<uint64_t>(_AStat.st_ino)};
    return info;
}

} // namespace plataforma
