#pragma once

// What the file calls of the Windows layer share: a holder that closes a handle, and what
// GetFileInformationByHandle says in the platform's terms. No <windows.h> here: a HANDLE travels as void*.

#include "platform/Arquivo.h"

#include <cstdint>
#include <memory>
#include <string>

namespace plataforma::windows {

struct TFecharManipulador {
    void operator()(void* _AManipulador) const;
};
// Empty for INVALID_HANDLE_VALUE as for a null handle, so that one test says whether the open worked.
using TManipuladorArquivo = std::unique_ptr<void, TFecharManipulador>;
TManipuladorArquivo ManipuladorArquivo(void* _AManipulador);

// Opens a file or a folder only to ask about it (never blocking anyone: every share mode); through a link
// when _ASeguirLigacao is set, else the link itself. Empty on failure, the error in GetLastError.
TManipuladorArquivo AbrirParaConsulta(const std::string& _ACaminho, bool _ASeguirLigacao);

// Type, size, time, read-only bit and identity of an open handle; 0 or GetLastError.
int InfoDeManipulador(void* _AManipulador, TInfoArquivo& _AInfo);

// A Windows time (100 ns steps since 1601) as seconds and nanoseconds since 1970, and back.
void TempoDesde1970(uint64_t _ADesde1601, int64_t& _ASegundos, uint32_t& _ANanossegundos);
uint64_t TempoDesde1601(int64_t _ASegundos, uint32_t _ANanossegundos);

// The attributes and reparse tag that the folder's listing gives for the entry at the path (the entry itself,
// never what a link leads to; under Wine the only place where a link to a folder shows as one). False when
// there is no such entry.
bool AtributosDaEntrada(const std::string& _ACaminho, uint32_t& _AAtributos, uint32_t& _AMarcaReparse);

// A reparse point that stands for another name (a symbolic link, a junction), as opposed to one that only
// keeps a file's data elsewhere (deduplication, cloud placeholders), which is still the file itself.
bool EhLigacao(uint32_t _AAtributos, uint32_t _AMarcaReparse);

} // namespace plataforma::windows
