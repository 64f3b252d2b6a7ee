#pragma once

// Mail with attachments over SMTP, and the cutting of a big file into numbered parts that fit into mails.

#include "platform/Localidade.h"

#include <cstdint>
#include <string>
#include <vector>

// One attachment: a file the caller gave, or a part file made by DividirArquivo.
struct TAnexoEmail {
    std::string Arquivo;
    int64_t Tamanho = 0;
    // A part file made here: deleted once the last mail has gone.
    bool Parte = false;
};
using TListaAnexos = std::vector<TAnexoEmail>;

// Sends the message through _AHost ("host" or "host:port", port 25 by default), logging in only when _AUsuario
// is not empty. The connection is secured with STARTTLS whenever the server offers it, and always before a
// login; port 465 speaks TLS from the start. The server's certificate must check out (the system's
// authorities and "ArquivoCA"). A server that offers neither STARTTLS nor a login is served in plain text.
// Recipients, copies, blind copies and reply-to are lists of addresses separated by ";"; with
// no recipient the blind copies take their place, then the copies, and with none at all nothing is sent.
// _AAnexos holds the attachment paths separated by ";". A file bigger than _ATamanhoDivisao (when that is above
// 0) travels in parts, made beside it; every mail carries the attachments that fit into _ATamanhoDivisao
// together (at least one), all with the same subject and body, and the body ends with the count of
// attachments and their total size ("#,##0" in _ALocalidade). All mails go through one connection. The part
// files are deleted after the last mail; after a failure they stay. Raises EErro on any failure.
void EnviarEmailDireto(const std::string& _AHost, const std::string& _AUsuario, const std::string& _ASenha,
                       const std::string& _ARemetente, const std::string& _ADestinatarios,
                       const std::string& _ACopiasOcultas, const std::string& _ACopias,
                       const std::string& _AResponderPara, const std::string& _AAssunto, const std::string& _ACorpo,
                       const std::string& _AAnexos, const std::string& _ATipoCorpo, int64_t _ATamanhoDivisao,
                       const plataforma::TLocalidade& _ALocalidade);

// Cuts _AArquivo into parts of _ATamanhoParte bytes (the last one holds the rest) named after it with ".001",
// ".002", ... (at least three digits), in _APastaDestino or, when that is empty, beside the file; a part of
// that name is replaced. Each part is appended to _AAnexos, when given. The file is copied block by block,
// never held in memory. Returns the number of parts. Raises EErro on failure; the parts made so far stay.
int64_t DividirArquivo(const std::string& _AArquivo, int64_t _ATamanhoParte, const std::string& _APastaDestino,
                       TListaAnexos* _AAnexos);
