#pragma once

// The TLS set-up that every secure connection of the programs shares (Resgard's mail, Pontelar's cloud
// request): the peer's certificate and host name are checked against the system's certificate authorities
// plus those of an optional file, for a company's own authority. Each program names that file in its own
// settings ("ArquivoCA": Resgard's mardeno.conf, Pontelar's settings file).

#include <curl/curl.h>

#include <string>

// Sets the handle's certificate checks; _AArquivoCA is a PEM file of further authorities, or empty. Raises
// EErro when the file cannot be read or holds no certificate: a connection must not go ahead with less trust
// than the administrator asked for.
void ConfigurarTlsCurl(CURL* _AHandle, const std::string& _AArquivoCA);
