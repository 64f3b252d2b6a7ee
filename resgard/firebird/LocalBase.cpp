/*
 * Splits an entry's database text into server, port and file. LerPrefixo recognises a server
 * written at the start of the database text. LocalBase uses the server field when it is filled,
 * otherwise the recognised prefix, otherwise treats the text as a local file. Reconhecido carries
 * the forms that are not parsed on to the caller, which refuses the rebuild for them.
 */
#include "resgard/firebird/LocalBase.h"

#include "common/firebird/TextoConexao.h"
#include "resgard/core/fraFbBase_U.h"

#include <cctype>

namespace {

// Tem is true only when both a server and a path were found; Reconhecido is false only for the
// forms refused at the start.
struct TPrefixo {
    bool Tem = false;
    bool Reconhecido = true;
    std::string Servidor, Porta, Resto;
};

// "server/port:path", "server:path", "[v6 address]/port:path" at the start of a database text.
TPrefixo LerPrefixo(const std::string& _ABase) {
    TPrefixo prefixo;
    // "://" anywhere, or a leading "\\", marks a URL or a network name that is not parsed.
    if (_ABase.find("://") != std::string::npos || _ABase.rfind("\\\\", 0) == 0) {
        prefixo.Reconhecido = false;
        return prefixo;
    }
    size_t inicioPorta = std::string::npos, doisPontos;
    // "[::1]/3050:/db.fdb" gives Servidor "[::1]", Porta "3050" and Resto "/db.fdb".
    if (!_ABase.empty() && _ABase[0] == '[') {
        const size_t fecha = _ABase.find(']');
        if (fecha == std::string::npos)
            return prefixo;
        prefixo.Servidor = _ABase.substr(0, fecha + 1);
        doisPontos = _ABase.find(':', fecha);
        if (doisPontos == std::string::npos)
            return prefixo;
        if (_ABase.compare(fecha + 1, 1, "/") == 0)
            inicioPorta = fecha + 2;
        else if (doisPontos != fecha + 1)
            return prefixo;
    } else {
        doisPontos = _ABase.find(':');
        // One letter before the colon is a drive; a path may hold a colon after its first separator.
        if (doisPontos == std::string::npos || doisPontos < 2)
            return prefixo;
        const std::string antes = _ABase.substr(0, doisPontos);
        // A backslash before the colon, or a leading "/", means the text is a path such as
        // "/opt/a:b".
        if (antes.find('\\') != std::string::npos || antes[0] == '/')
            return prefixo;
        const size_t barra = antes.find('/');
        // Two slashes before the colon mean a path, not server/port.
        if (barra != std::string::npos && antes.find('/', barra + 1) != std::string::npos)
            return prefixo;
        // In "srv/3050:C:\db.fdb" the first colon is at 8, so Servidor is "srv", Porta "3050" and
        // Resto "C:\db.fdb".
        prefixo.Servidor = antes.substr(0, barra);
        if (barra != std::string::npos)
            inicioPorta = barra + 1;
    }
    if (inicioPorta != std::string::npos)
        prefixo.Porta = _ABase.substr(inicioPorta, doisPontos - inicioPorta);
    prefixo.Resto = _ABase.substr(doisPontos + 1);
    // "srv:" with nothing after it is not a prefix.
    prefixo.Tem = !prefixo.Servidor.empty() && !prefixo.Resto.empty();
    return prefixo;
}

} // namespace

TLocalBase LocalBase(const TfraFbBase& _AEntrada) {
    TLocalBase local;
    const std::string base = _AEntrada.EditBase.Texto();
    const TPrefixo prefixo = LerPrefixo(base);
    local.Reconhecido = prefixo.Reconhecido;
    if (!_AEntrada.EditServidor.Texto().empty()) {
        local.Servidor = _AEntrada.EditServidor.Texto();
        local.Porta = _AEntrada.EditPorta.Texto();
        local.Arquivo = base;
        // The server field wins and the whole database text is the file; a server written there as
        // well makes the entry unrecognised.
        local.Reconhecido = local.Reconhecido && !prefixo.Tem;
    } else if (prefixo.Tem) {
        local.Servidor = prefixo.Servidor;
        local.Porta = prefixo.Porta;
        local.Arquivo = prefixo.Resto;
    } else {
        local.Arquivo = base;
    }
    return local;
}

std::string ConexaoNoLocal(const TLocalBase& _ALocal, const std::string& _AArquivo) {
    return TextoConexaoFirebird(_ALocal.Servidor, _ALocal.Porta, _AArquivo);
}

bool CaminhoAbsolutoBase(const std::string& _AArquivo) {
    if (!_AArquivo.empty() && (_AArquivo[0] == '/' || _AArquivo.rfind("\\\\", 0) == 0))
        return true;
    // "C:db" fails here because its third character is not a separator.
    return _AArquivo.size() > 2 && std::isalpha(static_cast<unsigned char>(_AArquivo[0])) && _AArquivo[1] == ':' &&
           (_AArquivo[2] == '\\' || _AArquivo[2] == '/');
}
