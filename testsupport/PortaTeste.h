#pragma once

// Ports on 127.0.0.1 for the servers that tests start.

#include <string>
#include <sys/types.h>

// A port that nobody listens on right now (also a way to reach a server that is down). Another program may
// take it before a server of the test does: check with ProcessoEscutaPorta.
int PortaLivreTeste();

// Whether this very process holds the socket listening on _AEndereco:_APorta (an IPv4 address).
bool ProcessoEscutaPorta(pid_t _APid, int _APorta, const std::string& _AEndereco = "127.0.0.1");
