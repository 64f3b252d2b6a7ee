#pragma once

// The one Base64 (RFC 4648 alphabet, "=" padding) of the programs: the job file's password cipher and the
// mail's header words use it.

#include <string>
#include <string_view>

std::string CodificarBase64(std::string_view _ABytes);

// The job file's reading, which files written by earlier versions rely on: whole groups of four characters
// (an incomplete last group is ignored), a character outside the alphabet counts as zero bits, and one or
// two "=" at the end of the groups shorten the result by one or two bytes. Never fails.
std::string DecodificarBase64Tolerante(std::string_view _ATexto);

// True when the text is Base64 as CodificarBase64 writes it: groups of four characters of the alphabet, the
// last group ending in at most two "=". An empty text is not one.
bool EhBase64(std::string_view _ATexto);
