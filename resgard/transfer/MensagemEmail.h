#pragma once

// The pieces of a mail that a mail reader expects: address lists, header values in the encodings of the mail
// standards (RFC 2047 words for non-ASCII text, RFC 2231 for non-ASCII file names), the date and a unique id.

#include <ctime>
#include <string>
#include <vector>

// The entries of a list separated by ";", blanks around them removed, empty ones dropped.
std::vector<std::string> EntradasEmail(const std::string& _ALista);
// The address alone, as the envelope needs it: "Nome <a@b>" gives "a@b".
std::string EnderecoEmail(const std::string& _AEntrada);
// The entries as a header value: "a@b, Nome <c@d>", display names encoded when they are not ASCII.
std::string ListaCabecalho(const std::vector<std::string>& _AEntradas);

// A header value: ASCII text as it is, other text as UTF-8 encoded words folded into lines. Line breaks in
// the text become blanks, so that no value can start a header of its own.
std::string CodificarCabecalho(const std::string& _ATexto);
// The Content-Disposition value of an attachment named _ANome (without folder). A name that is not ASCII goes
// as RFC 2231 "filename*", followed by a plain "filename" with the accents taken off for readers that know
// only that one.
std::string DisposicaoAnexo(const std::string& _ANome);
// The Content-Type value of an attachment: application/octet-stream with the "name" that older readers take
// the file name from (encoded words when the name is not ASCII, as mail programs write it).
std::string TipoAnexo(const std::string& _ANome);
// The name in ASCII: accented Latin letters lose their accents, other characters become "_".
std::string NomeAsciiAnexo(const std::string& _ANome);
// "Sat, 14 Dec 2024 15:30:00 -0300": the local time with its offset, names in English as the standard wants.
std::string DataEmail(std::time_t _AMomento);
// "<random.time@domain>", the domain taken from the sender's address.
std::string IdMensagem(const std::string& _ARemetente);
