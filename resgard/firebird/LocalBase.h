#pragma once

// Where an entry's database lives: on which machine, and the path of its file there. The rebuild works on the
// file itself (the new database beside it, the swap, the restore's log), so it needs to know both.

#include <string>

class TfraFbBase;

struct TLocalBase {
    // The server's name or address and port; an empty server is a file that the client's embedded engine
    // opens on this machine.
    std::string Servidor;
    std::string Porta;
    // The database's path (or alias) on that machine.
    std::string Arquivo;
    // False when the database field holds a form of connection text that is not read here (a URL such as
    // inet://, a Windows network name, or a server in both the server and the database field).
    bool Reconhecido = true;
};

// The database field may carry the server itself ("server/port:path" or "server:path", typed there instead of
// in the server and port fields); it then stands for them. A drive letter ("C:\...") is no server.
TLocalBase LocalBase(const TfraFbBase& _AEntrada);

// The client's connection text for another file on the same machine (the new database beside the live one).
std::string ConexaoNoLocal(const TLocalBase& _ALocal, const std::string& _AArquivo);

// An absolute path, the only kind whose files beside it can be named: "/...", "X:\...", "X:/..." or "\\...".
bool CaminhoAbsolutoBase(const std::string& _AArquivo);
