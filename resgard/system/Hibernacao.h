#pragma once

// Hibernation at the end of a run.

#include "platform/Energia.h"

class TnfrmBackup;

// The last answer of the system to "may the machine hibernate?"; false until asked.
extern bool HibernacaoPermitida;

// Asks the system whether hibernation is allowed and keeps the answer in HibernacaoPermitida.
void LerCapacidadeEnergia(plataforma::TEnergia& _AEnergia);
// Asks the system to hibernate the machine when it allows it; every refusal is silent.
void HibernarComputador(plataforma::TEnergia& _AEnergia);

// The offer at the end of a run: the countdown (Yes by itself after 30 seconds), then hibernation on Yes.
void OferecerHibernacao(TnfrmBackup& _AJob);
