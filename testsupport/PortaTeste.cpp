/*
 * Finds a free TCP port on the loopback address and tells whether a given process is the one
 * listening on a port, using the Linux /proc tables. ProcessoEscutaPorta looks up the inode of the
 * listening socket in /proc/net/tcp through InodeEscuta, then searches the process's descriptors
 * for a link to that same socket.
 */
#include "testsupport/PortaTeste.h"

#include <arpa/inet.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The inode of the socket listening on _AEndereco:_APorta, or empty.
std::string InodeEscuta(int _APorta, const std::string& _AEndereco) {
    in_addr endereco{};
    if (::inet_pton(AF_INET, _AEndereco.c_str(), &endereco) != 1)
        throw std::runtime_error("endereço IPv4 inválido: " + _AEndereco);
    std::ifstream tabela("/proc/net/tcp");
    // The table writes the address as the number that its bytes in network order make on this machine.
    char esperado[32];
    std::snprintf(esperado, sizeof esperado, "%08X:%04X", endereco.s_addr, _APorta);
    std::string linha;
    std::getline(tabela, linha); // header
    while (std::getline(tabela, linha)) {
        std::istringstream campos(linha);
        std::string item, local, remoto, estado, filas, temporizador, repeticoes, usuario, limite, inode;
        campos >> item >> local >> remoto >> estado >> filas >> temporizador >> repeticoes >> usuario >> limite >>
            inode;
        // The local address must match exactly and the state must be the listening one, so
        // connected sockets on the same port are passed over.
        if (local == esperado && estado == "0A")
            return inode;
    }
    return {};
}

} // namespace

int PortaLivreTeste() {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        throw std::runtime_error("socket falhou");
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    // Port 0 stays in sin_port, so bind lets the kernel pick a free port, which getsockname then
    // reads back.
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t tamanho = sizeof endereco;
    const bool ok = ::bind(s, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) == 0 &&
                    ::getsockname(s, reinterpret_cast<sockaddr*>(&endereco), &tamanho) == 0;
    ::close(s);
    if (!ok)
        throw std::runtime_error("nenhuma porta livre");
    // The socket is already closed here, so the port is free but not held for the caller.
    return ntohs(endereco.sin_port);
}

bool ProcessoEscutaPorta(pid_t _APid, int _APorta, const std::string& _AEndereco) {
    const std::string inode = InodeEscuta(_APorta, _AEndereco);
    if (inode.empty())
        return false;
    std::error_code erro;
    // If the folder cannot be read, the error goes into erro and the loop runs zero times, which
    // gives false.
    for (const auto& entrada : std::filesystem::directory_iterator("/proc/" + std::to_string(_APid) + "/fd", erro)) {
        std::error_code erroLink;
        // A failed read_symlink yields an empty path, which never matches.
        if (std::filesystem::read_symlink(entrada.path(), erroLink).string() == "socket:[" + inode + "]")
            return true;
    }
    return false;
}
