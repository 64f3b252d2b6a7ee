#pragma once

// The system's power requests: may the machine hibernate, and hibernate it. Every refusal is silent.

namespace plataforma {

class TEnergia {
public:
    virtual ~TEnergia() = default;
    // True when the system allows this user to hibernate the machine now.
    virtual bool HibernacaoPermitida() = 0;
    // Asks the system to hibernate; returns after the request (or at once when it is refused).
    virtual void Hibernar() = 0;
};

// The real power requests of this system (the session manager, without asking the user anything).
TEnergia& EnergiaDoSistema();

} // namespace plataforma
