#pragma once

// The power requests in tests: the machine is never hibernated; the double records what was asked.

#include "platform/Energia.h"

class TEnergiaGravada : public plataforma::TEnergia {
public:
    bool Permitida = true;
    int Consultas = 0;
    int Pedidos = 0;

    bool HibernacaoPermitida() override {
        ++Consultas;
        return Permitida;
    }
    void Hibernar() override { ++Pedidos; }
};
