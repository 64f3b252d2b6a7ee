/*
 * Finds the program's folders from the link /proc/self/exe and returns fixed paths for product and
 * service folders.
 */
#include "platform/Caminhos.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

namespace plataforma {

std::string CaminhoExecutavel() {
    std::vector<char> buffer(4096);
    for (;;) {
        // readlink adds no terminator and truncates without error, so a result that fills the
        // buffer may be cut, and the buffer doubles.
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            throw std::system_error(errno, std::generic_category(), "/proc/self/exe");
        if (static_cast<size_t>(n) < buffer.size())
            return std::string(buffer.data(), static_cast<size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

std::string PastaPrograma() {
    const std::string exe = CaminhoExecutavel();
    return exe.substr(0, exe.rfind(cSeparador) + 1);
}

std::string PastaRaizFirebird() {
    const std::string programa = PastaPrograma();
    // Searches from before the trailing separator: with '/', "/opt/x/bin/" gives "/opt/x/", and a
    // program with no higher folder gives the separator alone.
    const size_t separador = programa.rfind(cSeparador, programa.size() - 2);
    return separador == std::string::npos ? std::string(1, cSeparador) : programa.substr(0, separador + 1);
}

std::string PastaUsuarioProduto() {
    return "/nMardeno/Usuario/";
}
std::string PastaBackupProduto() {
    return "/nMardeno/Backup/";
}

// Variable state of a system service belongs under /var/lib.
std::string ArquivoConfigSyncthing() {
    return "/var/lib/syncthing/config.xml";
}
std::string PastaCompartilhadaSyncthing() {
    return "/Tavo/";
}

} // namespace plataforma
