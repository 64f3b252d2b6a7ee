#pragma once

// The TLS set-up that every secure connection of the programs shares (mail, and later FTP over TLS and
// HTTPS): the peer's certificate and host name are checked against the system's certificate authorities
// plus those of the optional file named by "ArquivoCA" in mardeno.conf, for a company's own authority.

#include <curl/curl.h>

// Sets the handle's certificate checks. Raises EErro when "ArquivoCA" names a file that cannot be read or
// holds no certificate: a connection must not go ahead with less trust than the administrator asked for.
void ConfigurarTlsCurl(CURL* _AHandle);
