#pragma once

// The MIME parts of a mail on libcurl: the text in quoted-printable, the files in base64, streamed from disk.

#include <curl/curl.h>

#include <memory>
#include <string>
#include <vector>

using TMime = std::unique_ptr<curl_mime, decltype(&curl_mime_free)>;
using TListaCurl = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

TListaCurl NovaListaCurl(const std::vector<std::string>& _AItens);

// A text part of the given content type (charset included), quoted-printable.
void AdicionarTexto(curl_mime* _AMime, const std::string& _ATexto, const std::string& _ATipo);
// An attachment, named after the file without its folder, as application/octet-stream in base64. The file is
// read while the mail goes out, never held in memory.
void AdicionarArquivo(curl_mime* _AMime, const std::string& _AArquivo);
