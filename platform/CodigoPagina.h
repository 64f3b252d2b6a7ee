#pragma once

// Text moves between machines in job files, so "the system's ANSI code page" is Windows-1252 on every
// platform. In memory, text is UTF-8; these routines convert at the file boundaries only.

#include <string>
#include <string_view>

namespace plataforma {

// Every byte maps, as Windows maps it (the five unassigned bytes become the matching control characters).
std::string AnsiParaUtf8(std::string_view bytes);
// A character that Windows-1252 cannot hold becomes "?"; so does a malformed UTF-8 sequence.
std::string Utf8ParaAnsi(std::string_view texto);

char16_t AnsiParaUtf16(unsigned char byte);
std::u16string Utf8ParaUtf16(std::string_view texto);
std::string Utf16ParaUtf8(std::u16string_view texto);
std::string Utf16ParaAnsi(std::u16string_view texto);
// UTF-16 text as a file holds it (after its byte-order mark), in either byte order; an odd last byte is dropped.
std::u16string Utf16DeBytes(std::string_view bytes, bool bigEndian);
std::string BytesDeUtf16(std::u16string_view texto, bool bigEndian);
// A text file's bytes as text: by its byte-order mark (UTF-8, UTF-16 in either order), else the ANSI code page.
std::string TextoPelaMarca(std::string_view bytes);

} // namespace plataforma

namespace plataforma {
// Upper case of one Unicode character, the same on every machine (not the user's locale).
char32_t MaiusculaCaractere(char32_t c);
char32_t MinusculaCaractere(char32_t c);
// Decodes UTF-8 into code points; a malformed byte becomes U+FFFD.
std::u32string Utf8ParaUtf32(std::string_view texto);
std::string Utf32ParaUtf8(std::u32string_view texto);
} // namespace plataforma
