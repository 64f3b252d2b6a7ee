#pragma once

// The one UTF-8 codec of the programs: the code page conversions, the decoding of child output, the mail's
// header words and the character counts of the text helpers all read and write UTF-8 through it. It is
// strict: overlong forms, surrogates and code points above U+10FFFF are not valid UTF-8.

#include <string>
#include <string_view>

namespace plataforma {

struct TSequenciaUtf8 {
    enum class TEstado {
        Valida,     // Tamanho bytes form the code point Codigo
        Incompleta, // the data end inside a sequence whose Tamanho bytes are valid so far
        Invalida,   // the first byte begins no valid sequence (Tamanho 1)
    };
    TEstado Estado = TEstado::Invalida;
    size_t Tamanho = 1;
    char32_t Codigo = 0;
};

// The sequence that begins _ADados (which must not be empty).
TSequenciaUtf8 LerSequenciaUtf8(std::string_view _ADados);

// The code point at _APosicao, which moves past it; a byte that begins no valid sequence (an incomplete one
// at the end included) gives U+FFFD and moves one byte.
char32_t ProximoCaractereUtf8(std::string_view _ATexto, size_t& _APosicao);

void AcrescentarUtf8(std::string& _ASaida, char32_t _ACodigo);

// The place of the first byte at or after _AInicio that is not ASCII (the text's size when there is none);
// it looks at eight bytes at a time, since files are mostly ASCII.
size_t FimAscii(std::string_view _ATexto, size_t _AInicio = 0);

// True when the whole text is valid UTF-8 (an empty or ASCII text is).
bool Utf8Valido(std::string_view _ATexto);
bool SomenteAscii(std::string_view _ATexto);

} // namespace plataforma
