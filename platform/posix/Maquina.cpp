/*
 * Decides whether a server name denotes this machine. A match with the host name is enough.
 * Otherwise the name is resolved, and every address it yields must be loopback or bound to a local
 * interface. If resolution fails, the answer is false.
 */
#include "platform/Maquina.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace plataforma {

namespace {

bool Laco(const sockaddr* _AEndereco) {
    if (_AEndereco->sa_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(_AEndereco);
        return (ntohl(v4->sin_addr.s_addr) >> 24) == 127;
    }
    if (_AEndereco->sa_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(_AEndereco);
        return IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr);
    }
    return false;
}

bool MesmoEndereco(const sockaddr* _AUm, const sockaddr* _AOutro) {
    // Only address bytes are compared: ports and IPv6 scope IDs are ignored, and families other
    // than IPv4 and IPv6 never match.
    if (_AUm->sa_family != _AOutro->sa_family)
        return false;
    if (_AUm->sa_family == AF_INET)
        return reinterpret_cast<const sockaddr_in*>(_AUm)->sin_addr.s_addr ==
               reinterpret_cast<const sockaddr_in*>(_AOutro)->sin_addr.s_addr;
    if (_AUm->sa_family == AF_INET6)
        return std::memcmp(&reinterpret_cast<const sockaddr_in6*>(_AUm)->sin6_addr,
                           &reinterpret_cast<const sockaddr_in6*>(_AOutro)->sin6_addr, sizeof(in6_addr)) == 0;
    return false;
}

struct TLiberarEnderecos {
    void operator()(addrinfo* _AEnderecos) const { ::freeaddrinfo(_AEnderecos); }
};
struct TLiberarInterfaces {
    void operator()(ifaddrs* _AInterfaces) const { ::freeifaddrs(_AInterfaces); }
};

} // namespace

bool EhEstaMaquina(const std::string& _AServidor) {
    std::string nome = _AServidor;
    // An IPv6 address may come in brackets, as in a Firebird connection text.
    if (nome.size() > 2 && nome.front() == '[' && nome.back() == ']')
        nome = nome.substr(1, nome.size() - 2);
    if (nome.empty())
        return false;
    char proprio[256] = {};
    // Passing the size minus one keeps a final NUL even if gethostname truncates the name.
    if (::gethostname(proprio, sizeof proprio - 1) == 0 && nome == proprio)
        return true;
    addrinfo pedido{};
    pedido.ai_family = AF_UNSPEC;
    // Fixing SOCK_STREAM keeps getaddrinfo from listing each address once per socket type.
    pedido.ai_socktype = SOCK_STREAM;
    addrinfo* encontrados = nullptr;
    if (::getaddrinfo(nome.c_str(), nullptr, &pedido, &encontrados) != 0)
        return false;
    const std::unique_ptr<addrinfo, TLiberarEnderecos> enderecos(encontrados);
    ifaddrs* lista = nullptr;
    const bool comInterfaces = ::getifaddrs(&lista) == 0;
    // When getifaddrs fails the interface list stays empty, so only loopback addresses can still
    // count as ours.
    const std::unique_ptr<ifaddrs, TLiberarInterfaces> interfaces(comInterfaces ? lista : nullptr);
    // A name that also stands for another machine's address might reach that one: every address must be ours.
    for (const addrinfo* e = enderecos.get(); e != nullptr; e = e->ai_next) {
        bool nosso = Laco(e->ai_addr);
        for (const ifaddrs* i = interfaces.get(); i != nullptr && !nosso; i = i->ifa_next)
            nosso = i->ifa_addr != nullptr && MesmoEndereco(e->ai_addr, i->ifa_addr);
        if (!nosso)
            return false;
    }
    return true;
}

} // namespace plataforma
