/*
 * Decides whether a server name given as text is this machine. EhEstaMaquina first compares it,
 * ignoring case, with the machine's own names. Failing that, it resolves the name through Windows
 * Sockets, which TSoquetes starts and ends around the look-up. It accepts the name only when every
 * address returned is a loopback address or one of the unicast addresses of the local network
 * interfaces. Interfaces reads those addresses once per call into a byte buffer that DaInterface
 * walks, and MesmoEndereco compares two addresses of one family.
 */
#include "platform/Maquina.h"

#include "platform/windows/Largo.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <winsock2.h>
#include <ws2tcpip.h>

#include <iphlpapi.h>
#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace plataforma {

namespace {

bool Laco(const sockaddr* _AEndereco) {
    if (_AEndereco->sa_family == AF_INET)
        return reinterpret_cast<const sockaddr_in*>(_AEndereco)->sin_addr.S_un.S_un_b.s_b1 == 127;
    if (_AEndereco->sa_family == AF_INET6) {
        static const in6_addr cLaco = IN6ADDR_LOOPBACK_INIT;
        return std::memcmp(&reinterpret_cast<const sockaddr_in6*>(_AEndereco)->sin6_addr, &cLaco, sizeof cLaco) == 0;
    }
    return false;
}

// Only the address bytes are compared, never the port; families other than IPv4 and IPv6 never
// match.
bool MesmoEndereco(const sockaddr* _AUm, const sockaddr* _AOutro) {
    if (_AUm->sa_family != _AOutro->sa_family)
        return false;
    if (_AUm->sa_family == AF_INET)
        return reinterpret_cast<const sockaddr_in*>(_AUm)->sin_addr.S_un.S_addr ==
               reinterpret_cast<const sockaddr_in*>(_AOutro)->sin_addr.S_un.S_addr;
    if (_AUm->sa_family == AF_INET6)
        return std::memcmp(&reinterpret_cast<const sockaddr_in6*>(_AUm)->sin6_addr,
                           &reinterpret_cast<const sockaddr_in6*>(_AOutro)->sin6_addr, sizeof(in6_addr)) == 0;
    return false;
}

// The names Windows knows this machine by (the host name, the NetBIOS name, the full DNS name).
bool NomeProprio(const std::string& _ANome) {
    const std::wstring nome = windows::Largo(_ANome);
    for (const COMPUTER_NAME_FORMAT formato :
         {ComputerNameDnsHostname, ComputerNameNetBIOS, ComputerNameDnsFullyQualified}) {
        DWORD tamanho = 0;
        // This call fails for lack of room and sets tamanho to the size needed, terminator
        // included; after the second call it holds the length without it.
        GetComputerNameExW(formato, nullptr, &tamanho);
        if (tamanho == 0)
            continue;
        std::wstring proprio(tamanho, L'\0');
        if (!GetComputerNameExW(formato, proprio.data(), &tamanho))
            continue;
        proprio.resize(tamanho);
        // Windows' names know no letter case.
        if (!proprio.empty() && CompareStringOrdinal(nome.c_str(), static_cast<int>(nome.size()), proprio.c_str(),
                                                     static_cast<int>(proprio.size()), TRUE) == CSTR_EQUAL)
            return true;
    }
    return false;
}

// The unicast addresses of the network interfaces, in a buffer that owns them.
std::vector<unsigned char> Interfaces() {
    // Starts at 16 KB. On ERROR_BUFFER_OVERFLOW the call leaves the size it needs in tamanho and
    // the loop tries again, up to four times in all. Any other error, or four overflows, gives an
    // empty buffer.
    ULONG tamanho = 16 * 1024;
    std::vector<unsigned char> memoria;
    for (int tentativa = 0; tentativa < 4; ++tentativa) {
        memoria.resize(tamanho);
        const ULONG resultado = GetAdaptersAddresses(
            0 /* every family */, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER, nullptr,
            reinterpret_cast<IP_ADAPTER_ADDRESSES*>(memoria.data()), &tamanho);
        if (resultado == ERROR_SUCCESS)
            return memoria;
        if (resultado != ERROR_BUFFER_OVERFLOW)
            break;
    }
    return {};
}

bool DaInterface(const sockaddr* _AEndereco, const std::vector<unsigned char>& _AInterfaces) {
    // With no interfaces read no address matches here, so only loopback addresses can pass.
    if (_AInterfaces.empty())
        return false;
    // The first adapter record lies at the start of the buffer, and Next links it to the others.
    for (auto* a = reinterpret_cast<const IP_ADAPTER_ADDRESSES*>(_AInterfaces.data()); a != nullptr; a = a->Next)
        for (const IP_ADAPTER_UNICAST_ADDRESS* u = a->FirstUnicastAddress; u != nullptr; u = u->Next)
            if (u->Address.lpSockaddr != nullptr && MesmoEndereco(_AEndereco, u->Address.lpSockaddr))
                return true;
    return false;
}

// Windows Sockets, started for the look-up and ended after it.
class TSoquetes {
public:
    TSoquetes() {
        WSADATA dados;
        // Version 2.2 is asked for; when this fails, EhEstaMaquina makes no look-up and answers
        // false.
        FIniciado = WSAStartup(MAKEWORD(2, 2), &dados) == 0;
    }
    ~TSoquetes() {
        if (FIniciado)
            WSACleanup();
    }
    TSoquetes(const TSoquetes&) = delete;
    TSoquetes& operator=(const TSoquetes&) = delete;
    bool Iniciado() const { return FIniciado; }

private:
    bool FIniciado = false;
};

// Lets a unique_ptr hand the list from GetAddrInfoW back to the system.
struct TLiberarEnderecos {
    void operator()(ADDRINFOW* _AEnderecos) const { FreeAddrInfoW(_AEnderecos); }
};

} // namespace

bool EhEstaMaquina(const std::string& _AServidor) {
    std::string nome = _AServidor;
    // An IPv6 address may come in brackets, as in a Firebird connection text.
    if (nome.size() > 2 && nome.front() == '[' && nome.back() == ']')
        nome = nome.substr(1, nome.size() - 2);
    if (nome.empty())
        return false;
    if (NomeProprio(nome))
        return true;
    const TSoquetes soquetes;
    if (!soquetes.Iniciado())
        return false;
    ADDRINFOW pedido{};
    pedido.ai_family = 0; // every family
    pedido.ai_socktype = SOCK_STREAM;
    ADDRINFOW* encontrados = nullptr;
    // A name that fails to resolve is not taken for this machine.
    if (GetAddrInfoW(windows::Largo(nome).c_str(), nullptr, &pedido, &encontrados) != 0)
        return false;
    const std::unique_ptr<ADDRINFOW, TLiberarEnderecos> enderecos(encontrados);
    const std::vector<unsigned char> interfaces = Interfaces();
    // A name that also stands for another machine's address might reach that one: every address must be ours.
    for (const ADDRINFOW* e = enderecos.get(); e != nullptr; e = e->ai_next)
        if (!Laco(e->ai_addr) && !DaInterface(e->ai_addr, interfaces))
            return false;
    return true;
}

} // namespace plataforma
